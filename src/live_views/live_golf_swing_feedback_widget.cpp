/*
 * Turns the golf readiness provider's state into an instruction and a gauge reading for the
 * feedback row it derives from. A change of the provider runs refresh(), which asks the container
 * whether a recording is on and hands text, tooltip and percentage to showFeedback() together.
 */
#include "live_views/live_golf_swing_feedback_widget.h"

#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "live/live_golf_swing_feedback_provider.h"
#include "live_views/live_jump_feedback_widget.h"

namespace vg {

LiveGolfSwingFeedbackWidget::LiveGolfSwingFeedbackWidget(ForceDataContainer& container,
                                                         LiveGolfSwingFeedbackProvider& provider,
                                                         Clock& clock, QWidget* parent)
    : LiveFeedbackRow(container, clock, QStringLiteral("live_golf_feedback"), parent),
      provider_(provider) {
    setObjectName(QStringLiteral("live_golf_swing_feedback_widget"));
    gauge()->setObjectName(QStringLiteral("golf_readiness_gauge"));
    connect(&provider_, &LiveGolfSwingFeedbackProvider::changed, this,
            &LiveGolfSwingFeedbackWidget::refresh);
    // Fills the row before the first signal arrives. By now the base and provider_ are both set
    // up, which refresh() relies on.
    refresh();
}

// The texts are looked up at each call, so they follow the localization current at that time. A
// state other than the three handled gives an empty string, the same text refresh() passes when
// nothing is being recorded.
QString LiveGolfSwingFeedbackWidget::getInstructionString(LiveJumpFeedback feedback) {
    const auto texts = AppLocalizations::of();
    switch (feedback) {
        case LiveJumpFeedback::belowWeightThreshold:
            return QString::fromStdString(texts->golfSwingStepOn());
        case LiveJumpFeedback::unstable:
            return QString::fromStdString(texts->golfSwingStandStill());
        case LiveJumpFeedback::readyForJump:
            return QString::fromStdString(texts->golfSwingReady());
        default:
            return {};
    }
}

void LiveGolfSwingFeedbackWidget::refresh() {
    // The gauge keeps its last reading, dimmed, once the recording ends; the words tell the
    // golfer what to do now, and with nothing recorded there is nothing to do.
    const bool recording = container().isLogging();
    showFeedback(recording ? getInstructionString(provider_.feedback()) : QString(),
                 QString::fromStdString(AppLocalizations::of()->golfSwingFeedbackTooltip()),
                 provider_.stablePercentage());
}

}  // namespace vg

#include "moc_live_golf_swing_feedback_widget.cpp"
