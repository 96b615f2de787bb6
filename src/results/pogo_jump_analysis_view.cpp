/*
 * Stacks the blocks of the pogo results page and replaces them as a whole when something they show
 * has changed. Edits in a block change the shared result or go to the tags callback, then ask for
 * a rebuild; changed settings ask for one too. These requests are deferred and merged through
 * scheduleRebuild(), while a language change rebuilds directly. The block pointers refer to the
 * latest build, so they must be fetched again after a rebuild. Only the padding of the graph card
 * is adjusted without rebuilding, on resize.
 */
#include "results/pogo_jump_analysis_view.h"

#include <QTimer>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "core/pogo_analysis_results.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/localization_scope.h"
#include "results/no_graph_data_widget.h"
#include "results/pogo_avg_jump_metrics_box.h"
#include "results/pogo_jump_graph.h"
#include "results/pogo_result_summary_box.h"
#include "results/pogo_single_jump_metrics_box.h"
#include "results/results_language.h"

namespace vg {

// The arguments are moved into members, so the body must use services_ and results_ and not the
// parameters. The column layout is created in the initialiser list because rebuild() adds the
// blocks to it.
PogoJumpAnalysisView::PogoJumpAnalysisView(std::shared_ptr<PogoAnalysisResults> results,
                                           PogoResultsServices services,
                                           PogoTagsChanged onTagsChanged, QWidget* parent)
    : QWidget(parent),
      results_(std::move(results)),
      services_(std::move(services)),
      onTagsChanged_(std::move(onTagsChanged)),
      column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("pogo_jump_analysis_view"));
    column_->setContentsMargins(0, 0, 0, 0);
    connect(&services_.settings, &UserSettingsProvider::changed, this,
            &PogoJumpAnalysisView::scheduleRebuild);
    // A new language: the hops take its metric texts, and every block is built again.
    if (LocalizationScope::hasCurrent())
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this, [this] {
            // The metric texts must be switched before the rebuild, or the new blocks would be
            // filled with the old language.
            if (results_)
                adoptLoadedLanguage(*results_);
            rebuild();
        });
    rebuild();
}

// Several requests before the event loop runs again lead to one rebuild: the first sets the flag
// and starts the timer, the later ones return. The timer has this view as its context, so it does
// not fire into a destroyed view.
void PogoJumpAnalysisView::scheduleRebuild() {
    if (rebuildScheduled_)
        return;
    rebuildScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuilding, so that a request made during the rebuild can schedule
        // another one.
        rebuildScheduled_ = false;
        rebuild();
    });
}

void PogoJumpAnalysisView::rebuild() {
    if (blocks_ != nullptr) {
        // deleteLater() leaves the old blocks alive until control returns to the event loop.
        // Hiding them takes them out of the layout at once, so old and new blocks do not share the
        // space meanwhile.
        blocks_->hide();
        blocks_->deleteLater();
    }
    blocks_ = new QWidget;
    column_->addWidget(blocks_);
    auto* layout = new QVBoxLayout(blocks_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(blockSpacing);

    const UserSettingsProvider& settings = services_.settings;
    const ForceUnit unit = settings.selectedUnit();
    const DistanceUnit distance = settings.selectedJumpHeightUnit();
    const bool hideBodyWeight = settings.hideBodyWeight();
    const auto changed = [this] { scheduleRebuild(); };

    // A plain pointer is enough for the armswing callback: the view holds results_ and does not
    // reassign it, so the record lives as long as the view.
    PogoAnalysisResults* record = results_.get();
    // The owner writes the tags into the record; the chooser then shows them as the record has
    // them, as the view is built again.
    summary_ = new PogoResultSummaryBox(
        results_, unit, hideBodyWeight, services_,
        [record, changed](bool withArmswing) {
            record->withArmswing = withArmswing;
            changed();
        },
        [onTags = onTagsChanged_, changed](std::vector<std::string> choice) {
            // Without an owner callback the choice is dropped, but the rebuild still runs and the
            // chooser goes back to the tags in the record.
            if (onTags)
                onTags(std::move(choice));
            changed();
        });
    layout->addWidget(summary_);

    graphCard_ = new QWidget;
    graphCard_->setObjectName(QStringLiteral("pogo_graph_card"));
    graphCard_->setAttribute(Qt::WA_StyledBackground, true);
    graphCard_->setStyleSheet(
        QStringLiteral("#pogo_graph_card { background: #354150; border-radius: 10px; }"));
    graphCard_->setMaximumHeight(graphCardMaximumHeight);
    auto* cardLayout = new QVBoxLayout(graphCard_);
    // Only one of the two is set below. Without this reset the other would keep pointing at a
    // widget from the previous build that is about to be deleted.
    graph_ = nullptr;
    noGraph_ = nullptr;
    if (!results_->rawData()) {
        noGraph_ = new NoGraphDataWidget(
            QString::fromStdString(CloudModelsLocalizations::of()->pogoRawDataNotAvailable()));
        cardLayout->addWidget(noGraph_);
    } else {
        graph_ = new PogoJumpGraph(services_.graphs(), results_, hideBodyWeight, unit);
        // The 40 is the wide padding of 20 above and 20 below: 260 for the graph plus 40 fills the
        // card's maximum of 300.
        graph_->setMinimumHeight(graphCardMaximumHeight - 40);
        cardLayout->addWidget(graph_);
    }
    layout->addWidget(graphCard_);
    // Each build makes a new card with default margins, and no resize event need follow, so the
    // padding is set here as well.
    applyGraphPadding();

    averages_ = new PogoAvgJumpMetricsBox(distance, results_, changed, services_.clock);
    layout->addWidget(averages_);
    hops_ = new PogoSingleJumpMetricsBox(distance, results_, changed, services_.clock);
    layout->addWidget(hops_);
    layout->addStretch(1);
}

// Goes by the width of the top-level window, not of this view, unless the view is itself the
// window. A width of 599 is compact, 600 is not, and a width of 0 counts as wide.
bool PogoJumpAnalysisView::isCompact() const {
    const QWidget* top = window();
    const int width = top != nullptr && top != this ? top->width() : this->width();
    return width > 0 && width < compactBelow;
}

void PogoJumpAnalysisView::applyGraphPadding() {
    if (graphCard_ == nullptr)
        return;
    if (isCompact())
        graphCard_->layout()->setContentsMargins(8, 4, 8, 4);
    else
        graphCard_->layout()->setContentsMargins(20, 20, 20, 20);
}

// The padding is chosen again on each resize, so it switches when the window crosses the compact
// limit.
void PogoJumpAnalysisView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyGraphPadding();
}

}  // namespace vg

#include "moc_pogo_jump_analysis_view.cpp"
