/*
 * Builds the jump page in two layers: JumpsLiveContent creates and arranges the views, and
 * JumpsLiveWidget puts that content under an overlay tied to the connected device. The outer
 * widget also owns the feedback provider, which the content receives by reference. The provider is
 * therefore created before the content and must be destroyed after the views that use it.
 */
#include "live_views/jumps_live_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "live/live_jump_feedback_provider.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/clear_raw_data_btn.h"
#include "live_views/live_jump_feedback_widget.h"
#include "live_views/live_jump_plot.h"
#include "live_views/live_jump_results_header.h"
#include "live_views/live_jumps_error_text.h"
#include "live_views/plate_only_overlay.h"
#include "live_views/start_recording_btn.h"

namespace vg {

JumpsLiveContent::JumpsLiveContent(LiveViewServices services, LiveJumpFeedbackProvider& feedback,
                                   std::optional<double> textScale, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("jumps_live_content"));
    start_ = new StartRecordingBtn(services, false, this);
    clear_ = new ClearRawDataBtn(services, this);
    feedback_ = new LiveJumpFeedbackWidget(services.container, feedback, services.clock, this);
    analyse_ = new AnalyseNowBtn(services, this);
    plot_ = new LiveJumpPlot(services, this);
    error_ = new LiveJumpsErrorText(services, this);
    results_ = new LiveJumpResultsHeader(services, textScale, this);
    explainer_ = new ExplainerText(services, this);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(start_);
    buttons->addWidget(clear_);
    // Equal stretches on both sides of the gauge share the free width, which keeps it midway
    // between the left pair and the right button.
    buttons->addStretch(1);
    buttons->addWidget(feedback_);
    buttons->addStretch(1);
    buttons->addWidget(analyse_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(buttons);
    column->addSpacing(25);
    // The chart is the only item with a stretch factor above zero, so it is first in line for
    // extra height.
    column->addWidget(plot_, 1);
    column->addSpacing(10);
    column->addWidget(error_);
    column->addWidget(results_);
    column->addSpacing(16);
    column->addWidget(explainer_);
    column->addSpacing(12);
    // The chart takes at most 400 pixels; what is left stays below the page.
    column->addStretch(0);
}

JumpsLiveWidget::JumpsLiveWidget(LiveViewServices services, std::optional<double> textScale,
                                 QWidget* parent)
    : QWidget(parent),
      services_(services),
      feedbackProvider_(std::make_unique<LiveJumpFeedbackProvider>(
          services.container, services.choice, services.clock)) {
    setObjectName(QStringLiteral("jumps_live_widget"));
    // Created without a parent, as fillPage() is what places it in the page.
    content_ = new JumpsLiveContent(services_, *feedbackProvider_, textScale);
    // The note is passed as a function, so its text is looked up in the language current at the
    // time of the call.
    overlay_ = PlateOnlyOverlay::fillPage(*this, content_, services_.devices, [] {
        return AppLocalizations::of()->jumpAnalysisStadexOnly();
    });
}

// The views that observe the feedback provider go before it.
JumpsLiveWidget::~JumpsLiveWidget() {
    // Must happen in this body: the members, feedbackProvider_ among them, are destroyed before
    // QWidget's destructor deletes any remaining children.
    delete overlay_;
}

}  // namespace vg

#include "moc_jumps_live_widget.cpp"
