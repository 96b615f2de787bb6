#pragma once

#include <QFrame>
#include <functional>

class QLineEdit;

namespace vg {

class SpinnerIconButton;
class Clock;

// Card 3 of the reference-plate calibration: the known weight (for the audit record only) and
// "Capture (1 s)". The weight field is filled from the controller when the card is first
// shown; later it only reports what the user types (text that is no number counts as 0).
class CaptureCard : public QFrame {
  public:
    struct Inputs {
        bool captureEnabled = false;
        bool capturing = false;
        double referenceWeightKg = 0.0;
    };

    CaptureCard(Clock& clock, std::function<void(double)> setWeightKg,
                std::function<void()> capture, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QLineEdit* weight_;
    SpinnerIconButton* capture_;
    double weightKg_ = 0.0;
    bool fieldFilled_ = false;
};

}  // namespace vg
