#pragma once

#include <QPointer>
#include <memory>

#include "widgets/charts/chart_panel.h"

namespace vg {

// A handle under which a graph builds its chart, so that whoever holds the same handle (the
// fullscreen dialog's zoom reset and image export) reaches the chart built last. Copies share
// the handle; a new ChartKey is a new handle.
class ChartKey {
  public:
    ChartKey() : slot_(std::make_shared<QPointer<ChartPanel>>()) {}

    // The chart built under this handle, or none (not built yet, or gone).
    ChartPanel* panel() const { return slot_->data(); }
    // Called by the graph that built `panel` under this handle.
    void attach(ChartPanel* panel) const { *slot_ = panel; }

    friend bool operator==(const ChartKey& a, const ChartKey& b) { return a.slot_ == b.slot_; }

  private:
    std::shared_ptr<QPointer<ChartPanel>> slot_;
};

}  // namespace vg
