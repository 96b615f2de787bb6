#pragma once

#include "live_views/live_jump_graph_widget.h"

namespace vg {

class LivePogoJumpAnalysisProvider;

// The live force chart of the pogo page: the jump page's chart (both plates and their total
// over the sample time, the 10 kg force axis until a load is seen, the trackball after the
// recording) with the hop bands of the latest pogo analysis in place of the jump bands. The
// bands of the analysed stretch are shifted by its trim start, as this chart shows the whole
// recording.
class LivePogoGraphWidget : public LiveJumpGraphWidget {
    Q_OBJECT

  public:
    LivePogoGraphWidget(LiveViewServices services, LivePogoJumpAnalysisProvider& pogo,
                        QWidget* parent = nullptr);

  protected:
    QString getDialogTitle() const override;
    std::vector<ChartBand> liveBands() const override;

  private:
    LivePogoJumpAnalysisProvider& pogo_;
};

}  // namespace vg
