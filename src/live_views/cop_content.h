#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <tuple>

#include "live_views/cop_page_services.h"
#include "widgets/cop_plate/force_plate_painter.h"

namespace vg {

class DualPlateCOPVisualisation;
class MetricsTableWidget;

// The balance page's drawing of the plates with the live or finished traces and ellipses,
// and below it the test's metric table: live while the test runs, the trial's afterwards.
class CopContent : public QWidget {
    Q_OBJECT

  public:
    CopContent(CopPageServices services, QWidget* parent = nullptr);

    // What the drawing shows for the providers' current state.
    CopPlateInputs drawingInputs() const;
    DualPlateCOPVisualisation* drawing() const { return drawing_; }
    // The metric table shown, or none.
    MetricsTableWidget* metricsTable() const { return table_; }

  private:
    // Coalesces the notifications of one delivery into one redraw.
    void scheduleRebuild();
    void rebuild();
    void rebuildTable();

    CopPageServices services_;
    DualPlateCOPVisualisation* drawing_;
    QWidget* tableArea_;
    MetricsTableWidget* table_ = nullptr;
    bool rebuildPending_ = false;
    // Which metrics the table shows: live ones by their analysis time, or the trial's.
    std::optional<std::tuple<bool, double, std::uint64_t>> shownTable_;
};

}  // namespace vg
