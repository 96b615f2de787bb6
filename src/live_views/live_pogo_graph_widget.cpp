/*
 * Gives the inherited live chart the title and the bands of the pogo analysis, and refreshes it
 * when the pogo provider changes.
 */
#include "live_views/live_pogo_graph_widget.h"

#include "core/pogo_analysis_results.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "results/plot_band_factory.h"

namespace vg {

LivePogoGraphWidget::LivePogoGraphWidget(LiveViewServices services,
                                         LivePogoJumpAnalysisProvider& pogo, QWidget* parent)
    : LiveJumpGraphWidget(services, parent), pogo_(pogo) {
    setObjectName(QStringLiteral("live_pogo_graph"));
    connect(&pogo_, &LivePogoJumpAnalysisProvider::changed, this, &LivePogoGraphWidget::refresh);
    // The base drew the jump bands while it was being built.
    refresh();
}

QString LivePogoGraphWidget::getDialogTitle() const {
    return QString::fromStdString(AppLocalizations::of()->analysisTypePogo());
}

// While the base constructor runs, virtual calls do not reach this override and pogo_ is not yet
// bound, hence the extra refresh at the end of the constructor. Without results the chart gets no
// bands, rather than the jump bands of the base.
std::vector<ChartBand> LivePogoGraphWidget::liveBands() const {
    const auto& results = pogo_.pogoResults();
    if (!results)
        return {};
    return PlotBandFactory::getPogoJumpPlotBands(*results, *CloudModelsLocalizations::of(),
                                                 results->trimStartIndex);
}

}  // namespace vg

#include "moc_live_pogo_graph_widget.cpp"
