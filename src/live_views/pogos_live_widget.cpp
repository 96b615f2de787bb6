/*
 * Assembles the live pogo page: a column of recording buttons, graph and results row, wrapped in
 * an overlay that fills the page. The code here only builds and connects the parts; the same
 * provider is handed to the graph and the results row, so both draw on one analysis.
 */
#include "live_views/pogos_live_widget.h"

#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "live_views/live_jump_plot.h"
#include "live_views/live_pogo_graph_widget.h"
#include "live_views/live_pogo_results_row.h"
#include "live_views/plate_only_overlay.h"
#include "live_views/recording_btns_row.h"

namespace vg {

PogosLiveContent::PogosLiveContent(LiveViewServices services, LivePogoJumpAnalysisProvider& pogo,
                                   std::optional<double> textScale, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pogos_live_content"));
    buttons_ = new RecordingBtnsRow(services, nullptr, this);
    LivePogoJumpAnalysisProvider* provider = &pogo;
    // The builder keeps its own copy of the services and a pointer to the provider, which must
    // live as long as the builder can be called.
    plot_ = new LiveJumpPlot(services, this, [services, provider](QWidget* parent) {
        return new LivePogoGraphWidget(services, *provider, parent);
    });
    plot_->setObjectName(QStringLiteral("pogo_live_graph"));
    results_ = new LivePogoResultsRow(services, pogo, textScale, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buttons_);
    column->addSpacing(25);
    // Stretch 1 here against 0 at the end gives the spare height to the plot.
    column->addWidget(plot_, 1);
    column->addSpacing(12);
    column->addWidget(results_);
    column->addStretch(0);
}

LivePogoGraphWidget* PogosLiveContent::graph() const {
    // The unchecked cast holds because the builder given to the plot creates only this type.
    return static_cast<LivePogoGraphWidget*>(plot_->graph());
}

PogosLiveWidget::PogosLiveWidget(LiveViewServices services, LivePogoJumpAnalysisProvider& pogo,
                                 std::optional<double> textScale, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("pogos_live_widget"));
    content_ = new PogosLiveContent(services_, pogo, textScale);
    // The note is passed as a function, so the overlay can fetch it again after a language change.
    // The call also installs this widget's layout, so none may be set before it.
    overlay_ = PlateOnlyOverlay::fillPage(*this, content_, services_.devices, [] {
        return AppLocalizations::of()->pogoJumpAnalysisStadexOnly();
    });
}

}  // namespace vg

#include "moc_pogos_live_widget.cpp"
