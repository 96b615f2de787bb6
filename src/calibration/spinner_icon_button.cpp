/*
 * Swaps the button's icon for a turning spinner while it is busy. setBusy, showEvent and hideEvent
 * all end in updateTimer, which runs the timer only while the button is both busy and visible;
 * each tick advances spinStep_ and redraws through refreshIcon.
 */
#include "calibration/spinner_icon_button.h"

#include "calibration/glyph_icon.h"

namespace vg {
namespace {

constexpr std::chrono::milliseconds kSpinStep{80};
// A full turn takes 12 x 80 ms = 960 ms; step 3 is drawn at 3 / 12 = 0.25 of a turn.
constexpr int kStepsPerTurn = 12;

}  // namespace

SpinnerIconButton::SpinnerIconButton(Clock& clock, QWidget* parent)
    : QPushButton(parent), spinTimer_(clock, kSpinStep) {}

void SpinnerIconButton::setRestingIcon(const QIcon& icon) {
    restingIcon_ = icon;
    refreshIcon();
}

void SpinnerIconButton::setBusy(bool busy) {
    // Owners may pass the same value repeatedly; returning here keeps a running spinner from
    // jumping back to step 0.
    if (busy == busy_)
        return;
    busy_ = busy;
    spinStep_ = 0;
    refreshIcon();
    updateTimer();
}

void SpinnerIconButton::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    updateTimer();
}

void SpinnerIconButton::hideEvent(QHideEvent* event) {
    QPushButton::hideEvent(event);
    updateTimer();
}

void SpinnerIconButton::updateTimer() {
    if (busy_ && isVisible()) {
        if (!spinTimer_.isActive())
            spinTimer_.start([this] {
                spinStep_ = (spinStep_ + 1) % kStepsPerTurn;
                refreshIcon();
            });
    } else {
        spinTimer_.stop();
    }
}

void SpinnerIconButton::refreshIcon() {
    if (!busy_) {
        setIcon(restingIcon_);
        return;
    }
    const QColor color = palette().color(QPalette::Disabled, QPalette::ButtonText);
    const int size = iconSize().height();
    setIcon(QIcon(GlyphIcon::pixmap(GlyphIcon::Glyph::spinner, color, size,
                                    static_cast<qreal>(spinStep_) / kStepsPerTurn)));
}

}  // namespace vg

#include "moc_spinner_icon_button.cpp"
