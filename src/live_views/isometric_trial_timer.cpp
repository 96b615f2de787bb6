/*
 * Shows a trial's time by combining sample time with ticks of the clock. Each change of the trial
 * source runs calcTimerState(), which starts, stops or resets the count from the last trial and
 * the logging state. While running, scheduleTick() re-arms itself and advances elapsed_ between
 * those changes. run_ numbers the tick chains, so a callback still pending from an earlier chain
 * does nothing when it arrives.
 */
#include "live_views/isometric_trial_timer.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "core/number_format.h"
#include "device/force_data_container.h"
#include "live/isometric_trial_source.h"
#include "widgets/app_theme.h"
#include "widgets/ov_box.h"

namespace vg {

namespace {

// Cuts toward zero instead of rounding: 2.3499 s gives 2349 ms.
std::chrono::milliseconds wholeMilliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::trunc(seconds * 1000.0)));
}

}  // namespace

IsometricTrialTimer::IsometricTrialTimer(IsometricTrialSource& source,
                                         ForceDataContainer& container, Clock& clock,
                                         QWidget* parent)
    : QWidget(parent), source_(&source), container_(container), clock_(clock) {
    setObjectName(QStringLiteral("isometric_trial_timer"));
    auto* panel = new OvBox(this);
    label_ = new QLabel(panel);
    label_->setObjectName(QStringLiteral("isometric_trial_timer_text"));
    label_->setAlignment(Qt::AlignCenter);
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(textPixels);
    font.setWeight(QFont::Bold);
    label_->setFont(font);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(20, 6, 20, 6 + panel->contentsMargins().bottom());
    inner->addWidget(label_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    connect(&source, &IsometricTrialSource::changed, this, &IsometricTrialTimer::calcTimerState);
    rebuild();
}

// Makes pending ticks stale and cuts the link to the source before the members go. The source may
// already be gone, in which case the QPointer is null.
IsometricTrialTimer::~IsometricTrialTimer() {
    ++run_;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
}

bool IsometricTrialTimer::isTrialActive() const {
    if (!source_)
        return false;
    const auto last = source_->lastTrial();
    return last && last->stillActive;
}

QString IsometricTrialTimer::formatDuration(std::chrono::milliseconds duration) {
    return QString::fromStdString(formatFixed(static_cast<double>(duration.count()) / 1000.0, 1)) +
           QStringLiteral(" s");
}

QString IsometricTrialTimer::text() const {
    return label_->text();
}

// Counting needs both an active trial and a running recording, so the end of either stops it at
// the next change of the source. Without a last trial the time goes back to zero.
void IsometricTrialTimer::calcTimerState() {
    if (!source_ || !source_->lastTrial()) {
        resetTimer();
        return;
    }
    const bool active = isTrialActive();
    const bool logging = container_.isLogging();
    if (active && logging && !running_)
        startTimer();
    else if (!(active && logging) && running_)
        stopTimer();
    // Also needed when neither branch ran, since the colour follows the trial's state.
    rebuild();
}

// Without a trial or a timed last sample it leaves running_ false, so the next change of the
// source tries again.
void IsometricTrialTimer::startTimer() {
    const auto last = source_ ? source_->lastTrial() : std::nullopt;
    const auto& logged = container_.loggedSamples();
    if (!last || logged.empty() || !logged.back().sampleTimeSec())
        return;
    running_ = true;
    // The trial may have begun before it was reported, so the count starts at its age: a latest
    // sample at 12.5 s and a start at 10.25 s give 2250 ms.
    elapsed_ = wholeMilliseconds(*logged.back().sampleTimeSec() - last->startTime);
    scheduleTick(++run_);
    rebuild();
}

// One call is one tick; the callback schedules the next. It carries the number of its run, so a
// stop followed by a quick start cannot leave two chains both adding time.
void IsometricTrialTimer::scheduleTick(std::uint64_t run) {
    clock_.callAfter(tick, this, [this, run] {
        if (run != run_ || !running_)
            return;
        elapsed_ += tick;
        rebuild();
        scheduleTick(run);
    });
}

// The ticked time gives way to the measured one: start 10.0 s, onset 0.5 s later and end 13.0 s
// give 2500 ms. Without an onset the last ticked value stays.
void IsometricTrialTimer::stopTimer() {
    running_ = false;
    ++run_;
    const auto last = source_ ? source_->lastTrial() : std::nullopt;
    if (last && last->dtOnset)
        elapsed_ = wholeMilliseconds(last->endTime - last->startTime - *last->dtOnset);
    rebuild();
}

void IsometricTrialTimer::resetTimer() {
    running_ = false;
    ++run_;
    elapsed_ = std::chrono::milliseconds(0);
    rebuild();
}

void IsometricTrialTimer::rebuild() {
    label_->setText(formatDuration(elapsed_));
    const QColor color = QColor::fromRgba(isTrialActive() ? activeColor : idleColor);
    label_->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4); background: transparent;")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue())
                              .arg(color.alpha()));
}

}  // namespace vg

#include "moc_isometric_trial_timer.cpp"
