#pragma once

#include <QWidget>
#include <optional>

#include "live_views/live_view_services.h"

namespace vg {

class DisableScreenOverlay;
class LiveJumpPlot;
class LivePogoGraphWidget;
class LivePogoJumpAnalysisProvider;
class LivePogoResultsRow;
class RecordingBtnsRow;

// The content of the pogo live page, top to bottom: the recording buttons, the live chart with
// its legend (dimmed with the connect button before anything is recorded and while no device
// is connected) and the row of hop cards.
class PogosLiveContent : public QWidget {
    Q_OBJECT

  public:
    PogosLiveContent(LiveViewServices services, LivePogoJumpAnalysisProvider& pogo,
                     std::optional<double> textScale = {}, QWidget* parent = nullptr);

    RecordingBtnsRow* buttons() const { return buttons_; }
    // The chart frame (the jump page's frame around the pogo chart).
    LiveJumpPlot* plot() const { return plot_; }
    LivePogoGraphWidget* graph() const;
    LivePogoResultsRow* results() const { return results_; }

  private:
    RecordingBtnsRow* buttons_;
    LiveJumpPlot* plot_;
    LivePogoResultsRow* results_;
};

// The live page of the pogo analysis. Dimmed, with a note, while a device other than a force
// plate is connected.
class PogosLiveWidget : public QWidget {
    Q_OBJECT

  public:
    PogosLiveWidget(LiveViewServices services, LivePogoJumpAnalysisProvider& pogo,
                    std::optional<double> textScale = {}, QWidget* parent = nullptr);

    PogosLiveContent* content() const { return content_; }
    DisableScreenOverlay* overlay() const { return overlay_; }

  private:
    LiveViewServices services_;
    PogosLiveContent* content_;
    DisableScreenOverlay* overlay_;
};

}  // namespace vg
