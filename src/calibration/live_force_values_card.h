#pragma once

#include <QFrame>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/periodic_timer.h"

class QLabel;

namespace vg {

class Clock;
class StadexReadSession;

// The live forces of both plates in kilograms, refreshed every 100 ms while shown: the DUT's
// four channels, and the reference plate's in the order 4, 3, 2, 1, so that each column holds
// a DUT channel and the reference channel under it; each row ends with its sum. The values
// are smoothed again here for a calm display.
class LiveForceValuesCard : public QFrame {
  public:
    static constexpr std::chrono::milliseconds refreshInterval{100};
    using Values = std::array<double, 4>;

    struct Inputs {
        std::shared_ptr<StadexReadSession> dutConnection;
        std::shared_ptr<StadexReadSession> refConnection;
        std::optional<Values> dutTareOffsets;
        std::optional<Values> refTareOffsets;
    };

    LiveForceValuesCard(Clock& clock, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    const Values& displayedDut() const { return displayedDut_; }
    const Values& displayedRef() const { return displayedRef_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void refresh();
    void redraw();

    PeriodicTimer timer_;
    std::weak_ptr<StadexReadSession> dut_;
    std::weak_ptr<StadexReadSession> ref_;
    std::optional<Values> dutTare_;
    std::optional<Values> refTare_;
    Values displayedDut_{};
    Values displayedRef_{};
    QLabel* tared_;
    std::array<QLabel*, 5> dutCells_{};
    std::array<QLabel*, 5> refCells_{};
};

}  // namespace vg
