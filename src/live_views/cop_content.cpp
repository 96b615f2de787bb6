/*
 * Feeds the plate drawing and the metric table from the force container and the balance provider.
 * Their signals carry no data into the widget: each one only asks for a queued rebuild, which then
 * reads the providers' current state. The drawing gets new inputs on every rebuild, while the
 * table is replaced only when its key shows that other metrics are due.
 */
#include "live_views/cop_content.h"

#include <QVBoxLayout>

#include "device/force_data_container.h"
#include "live/cop_provider.h"
#include "results/metric_rows.h"
#include "results/metrics_table_widget.h"
#include "widgets/cop_plate/dual_plate_cop_visualisation.h"
#include "widgets/cop_plate/svg_logo_service.h"

namespace vg {

CopContent::CopContent(CopPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("cop_content"));
    // Requested before the drawing is created, because drawingInputs() takes the logo from the
    // same service.
    SvgLogoService::instance().loadOvLogoForPlates(services_.assets);
    drawing_ = new DualPlateCOPVisualisation(drawingInputs(), this);
    tableArea_ = new QWidget(this);
    tableArea_->setObjectName(QStringLiteral("cop_metrics_area"));
    auto* tableLayout = new QVBoxLayout(tableArea_);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(12);
    column->addWidget(drawing_, 1);
    column->addWidget(tableArea_, 0);

    ForceDataContainer& container = services_.live.container;
    connect(&container, &ForceDataContainer::changed, this, &CopContent::scheduleRebuild);
    connect(&container, &ForceDataContainer::last10SamplesUpdated, this,
            &CopContent::scheduleRebuild);
    connect(&services_.cop, &CopProvider::changed, this, &CopContent::scheduleRebuild);
    // The drawing already received its inputs in its constructor, so only the table is left to
    // build.
    rebuildTable();
}

CopPlateInputs CopContent::drawingInputs() const {
    const CopProvider& cop = services_.cop;
    CopPlateInputs inputs;
    const auto newest = services_.live.container.last10Samples();
    if (!newest.empty())
        inputs.sample = newest.back();
    // Before a test there is neither a run nor a trial, and positions and ellipses keep their
    // defaults. Ellipses need a trial, so a first run shows traces alone.
    const bool showTraces = cop.isLogging() || cop.currentTrial().has_value();
    if (showTraces) {
        inputs.leftPositions = cop.leftPlateFilteredPositions();
        inputs.rightPositions = cop.rightPlateFilteredPositions();
        if (const auto& trial = cop.currentTrial()) {
            inputs.leftEllipse = trial->leftPlateEllipseParameters;
            inputs.rightEllipse = trial->rightPlateEllipseParameters;
        }
    }
    inputs.logo = SvgLogoService::instance().logo();
    inputs.leftActive = cop.leftPlateActive();
    inputs.rightActive = cop.rightPlateActive();
    return inputs;
}

void CopContent::scheduleRebuild() {
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    // The queued call runs once control is back in the event loop, so three signals in a row cost
    // one rebuild. Qt drops it if the widget is destroyed first.
    QMetaObject::invokeMethod(this, &CopContent::rebuild, Qt::QueuedConnection);
}

void CopContent::rebuild() {
    // Cleared before the work, so that a notification arriving during the redraw queues another
    // one.
    rebuildPending_ = false;
    drawing_->setInputs(drawingInputs());
    rebuildTable();
}

void CopContent::rebuildTable() {
    const CopProvider& cop = services_.cop;
    std::optional<CopMetricTable> metrics;
    // Live metrics analysed at time 2.5 give (true, 2.5, 0), a trial at revision 3 gives (false,
    // 0.0, 3). The flag keeps the two kinds apart even where their numbers agree. Without metrics
    // the key stays empty.
    std::optional<std::tuple<bool, double, std::uint64_t>> key;
    if (cop.isLogging()) {
        if (cop.liveMetrics()) {
            metrics = *cop.liveMetrics();
            // -1.0 stands in while the analyzer has no analysis time yet.
            key = std::make_tuple(true, cop.liveAnalyzer().lastAnalysisTime().value_or(-1.0),
                                  std::uint64_t{0});
        }
    } else if (const auto& trial = cop.currentTrial()) {
        metrics = trial->metricTable;
        key = std::make_tuple(false, 0.0, cop.trialRevision());
    }
    // The provider notifies on every plot point; the table changes far less often.
    if (key == shownTable_ && (table_ != nullptr) == metrics.has_value())
        return;
    shownTable_ = key;
    // Deleting the widget also takes it out of the layout. The pointer is reset because the
    // function may return without creating a new table.
    delete table_;
    table_ = nullptr;
    if (!metrics)
        return;
    MetricsSubject subject;
    // The table gets its own constant copy of the metrics, so later changes in the provider do not
    // reach it.
    subject.cop = std::make_shared<const CopMetricTable>(std::move(*metrics));
    table_ = new MetricsTableWidget(services_.table, std::move(subject), true, tableArea_);
    table_->setObjectName(QStringLiteral("cop_metrics_table"));
    tableArea_->layout()->addWidget(table_);
}

}  // namespace vg

#include "moc_cop_content.cpp"
