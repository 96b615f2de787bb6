#pragma once

#include <QFrame>
#include <functional>
#include <vector>

#include "mfg_services/reference_gain_result.h"

class QGridLayout;
class QLabel;
class QWidget;

namespace vg {

class SpinnerIconButton;
class Clock;

// Card 4 of the reference-plate calibration: one table row per channel of the preview (the
// DUT's reading, the reference force, the current and new gains and their ratio), and "Apply
// to DUT", which turns into "Applied" with "DUT calibrated" once done.
class PreviewAndApplyCard : public QFrame {
  public:
    struct Inputs {
        std::vector<ReferenceGainResult> preview;
        bool applying = false;
        bool applied = false;
        // Off while a capture runs: its preview is about to be replaced.
        bool applyEnabled = true;
    };

    PreviewAndApplyCard(Clock& clock, std::function<void()> apply, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);

  private:
    void fillTable(const std::vector<ReferenceGainResult>& preview);

    QGridLayout* table_;
    std::vector<QLabel*> cells_;
    std::vector<ReferenceGainResult> shown_;
    SpinnerIconButton* apply_;
    QWidget* calibrated_;
};

}  // namespace vg
