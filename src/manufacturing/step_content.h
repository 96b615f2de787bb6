#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "mfg_services/manufacturing_step.h"

namespace vg {

class Clock;

// The panel of the workflow's current step. Each step's screen is built anew whenever its
// step is shown and goes when another step is shown, so nothing of a screen outlives its
// visit. A change of step cross-fades: a picture of the old screen, taken before it goes,
// fades out over the new one for 300 ms on the injected clock.
class StepContent : public QWidget {
    Q_OBJECT

  public:
    using ScreenBuilder = std::function<QWidget*(ManufacturingStep)>;
    static constexpr std::chrono::milliseconds fadeDuration{300};
    static constexpr std::chrono::milliseconds fadeFrame{16};
    // Between the panel's edges and every step's screen.
    static constexpr int margin = 24;

    StepContent(Clock& clock, ScreenBuilder build, QWidget* parent = nullptr);

    // Shows the step's screen; nothing when that step is shown already.
    void showStep(ManufacturingStep step);
    std::optional<ManufacturingStep> step() const { return step_; }
    QWidget* screen() const { return screen_; }
    // The old screen's picture while it fades; its opacity goes from 1 to 0.
    bool isFading() const { return fade_ != nullptr; }
    double fadeOpacity() const;

  private:
    class FadingPicture;
    void tickFade();

    Clock& clock_;
    ScreenBuilder build_;
    std::optional<ManufacturingStep> step_;
    QPointer<QWidget> screen_;
    FadingPicture* fade_ = nullptr;
    std::chrono::milliseconds fadeStart_{0};
};

}  // namespace vg
