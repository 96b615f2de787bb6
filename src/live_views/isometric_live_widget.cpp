/*
 * Assembles the isometric page from a feedback provider and three views that share one set of
 * services and one analysis provider. The constructor creates the provider and the views, then
 * stacks the views in a single column. The destructor takes them apart in a fixed order, because
 * child widgets would otherwise outlive the members of this class.
 */
#include "live_views/isometric_live_widget.h"

#include <QVBoxLayout>

#include "live/isometric_feedback_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live_views/live_isometric_results_row.h"
#include "live_views/live_isometrics_plot.h"
#include "live_views/recording_btns_row.h"

namespace vg {

IsometricLiveWidget::IsometricLiveWidget(LiveViewServices services,
                                         LiveIsometricAnalysisProvider& analysis,
                                         const AssetLocator* assets,
                                         std::optional<double> textScale, QWidget* parent)
    : QWidget(parent),
      feedback_(std::make_unique<IsometricFeedbackProvider>(services.container, services.choice,
                                                            services.clock)),
      buttons_(new RecordingBtnsRow(services, &analysis, this)),
      plot_(new LiveIsometricsPlot(services, analysis, this)),
      results_(new LiveIsometricResultsRow(services, analysis, assets, textScale, this)) {
    setObjectName(QStringLiteral("isometric_live_widget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buttons_);
    column->addSpacing(20);
    // The only non-zero stretch factor, so the chart takes the spare height.
    column->addWidget(plot_, 1);
    // The row keeps the 20 free above itself.
    column->addWidget(results_);
    column->addStretch(0);
}

// The views go before the feedback provider they could observe.
IsometricLiveWidget::~IsometricLiveWidget() {
    // QWidget's own destructor would delete these children only after feedback_ had been
    // destroyed. Deleting a child also removes it from its parent's list, so it is not deleted
    // twice.
    delete results_;
    delete plot_;
    delete buttons_;
    feedback_->dispose();
}

}  // namespace vg

#include "moc_isometric_live_widget.cpp"
