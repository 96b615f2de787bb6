/*
 * Lays out one isometric trial in a grid: summary, force graph and, for a trial with a 100 ms
 * force, the metrics table. The graph panel is built once and kept, while summary and table are
 * thrown away and rebuilt for each setTrial. The constructor and setTrial both end in
 * buildTrialParts, which calls placePanels; resizeEvent calls it too, so the grid is filled in one
 * place.
 */
#include "results/isometric_trial_details.h"

#include <QFrame>
#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "core/isometric_trial.h"
#include "results/isometric_trial_plot.h"
#include "widgets/ov_box_decoration.h"

namespace vg {

IsometricTrialDetails::IsometricTrialDetails(IsometricTrialViewServices services,
                                             std::shared_ptr<IsometricTrial> trial, ForceUnit unit,
                                             IsometricTrialCallbacks callbacks, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      trial_(std::move(trial)),
      unit_(unit),
      grid_(new QGridLayout(this)) {
    setObjectName(QStringLiteral("isometric_trial_details"));
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(gap);
    plotPanel_ = new QFrame;
    plotPanel_->setObjectName(QStringLiteral("isometric_plot_panel"));
    ovBoxDecoration().applyTo(*plotPanel_);
    plotPanel_->setFixedHeight(plotHeight);
    auto* plotLayout = new QVBoxLayout(plotPanel_);
    plotLayout->setContentsMargins(10, 12, 12, 0);
    plot_ = new IsometricTrialPlot(services_.graphs, services_.fetchRawCsv, trial_, unit_,
                                   services_.keepRawData);
    plotLayout->addWidget(plot_);
    // Comes last because it places the panels, and placePanels needs plotPanel_ to exist.
    buildTrialParts(std::move(callbacks));
}

// The trial must not be null: the plot copes with that, but buildTrialParts dereferences it.
void IsometricTrialDetails::setTrial(std::shared_ptr<IsometricTrial> trial,
                                     IsometricTrialCallbacks callbacks) {
    trial_ = std::move(trial);
    plot_->setTrial(trial_);
    buildTrialParts(std::move(callbacks));
}

void IsometricTrialDetails::buildTrialParts(IsometricTrialCallbacks callbacks) {
    // Both are null on the first call. Deletion is deferred because this may run inside a callback
    // of the old summary, whose code must still be able to return.
    for (QWidget* old : {static_cast<QWidget*>(summary_), static_cast<QWidget*>(metricsPanel_)}) {
        if (old != nullptr) {
            grid_->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
    }
    summary_ = new IsometricTrialSummaryPanel(unit_, *trial_, services_.tags, std::move(callbacks));
    metricsPanel_ = nullptr;
    table_ = nullptr;
    // Only advanced trials carry the time-window metrics the table is for.
    if (trial_->chosenMetrics().metric("force_100ms").rawValue) {
        metricsPanel_ = new QFrame;
        metricsPanel_->setObjectName(QStringLiteral("isometric_metrics_panel"));
        ovBoxDecoration().applyTo(*metricsPanel_);
        auto* layout = new QVBoxLayout(metricsPanel_);
        layout->setContentsMargins(20, 16, 20, 16);
        table_ = new MetricsTableWidget(services_.table, MetricsSubject{.trial = trial_});
        layout->addWidget(table_);
    }
    // The new widgets are not in the grid yet, so placePanels must run even when wide or stacked
    // stays the same.
    placed_ = false;
    placePanels(width() > 0 ? width() >= wideFrom : wide_);
}

void IsometricTrialDetails::placePanels(bool wide) {
    // A resize from 700 to 650 stays wide and stops here; one from 610 to 590 moves the panels.
    if (placed_ && wide == wide_)
        return;
    placed_ = true;
    wide_ = wide;
    grid_->removeWidget(summary_);
    grid_->removeWidget(plotPanel_);
    if (metricsPanel_ != nullptr)
        grid_->removeWidget(metricsPanel_);
    if (wide) {
        grid_->addWidget(summary_, 0, 0);
        grid_->addWidget(plotPanel_, 0, 1);
        grid_->setColumnStretch(0, 2);
        grid_->setColumnStretch(1, 3);
        // Equal height: both take the taller of the two.
        const int height = std::max(plotHeight, summary_->sizeHint().height());
        // A summary hint of 340 makes both 340 high; one of 260 makes both plotHeight, 300.
        summary_->setFixedHeight(height);
        plotPanel_->setFixedHeight(height);
        if (metricsPanel_ != nullptr)
            grid_->addWidget(metricsPanel_, 1, 0, 1, 2);
    } else {
        // Column 1 may still carry stretch 3 from the wide layout, which would give it width while
        // empty.
        grid_->setColumnStretch(0, 1);
        grid_->setColumnStretch(1, 0);
        // Undoes setFixedHeight, which set both limits, so the stacked summary can take its
        // natural height again.
        summary_->setMinimumHeight(0);
        summary_->setMaximumHeight(QWIDGETSIZE_MAX);
        plotPanel_->setFixedHeight(plotHeight);
        grid_->addWidget(summary_, 0, 0);
        grid_->addWidget(plotPanel_, 1, 0);
        if (metricsPanel_ != nullptr)
            grid_->addWidget(metricsPanel_, 2, 0);
    }
}

void IsometricTrialDetails::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePanels(event->size().width() >= wideFrom);
}

}  // namespace vg

#include "moc_isometric_trial_details.cpp"
