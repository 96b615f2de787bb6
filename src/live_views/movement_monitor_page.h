#pragma once

#include <qcoro/qcorotask.h>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QWidget>
#include <memory>
#include <span>

#include "core/force_sample.h"

#include "live_views/live_view_services.h"
#include "results/symmetry_plot.h"

class QLineSeries;
class QPushButton;
class QToolButton;

namespace vg {

class AnalyseNowBtn;
class ChartPanel;
class ClearRawDataBtn;
class DisableScreenOverlay;
class LiveGolfResultsRow;
class LiveGolfSwingFeedbackProvider;
class LiveGolfSwingFeedbackWidget;
class LiveGolfSwingProvider;
class LiveMovementSymmetryProvider;
class SaveMovementDataBtn;
class StartRecordingBtn;

// The force chart of the movement monitor: both plates and their total in the user's unit over
// the sample time, a green band over every swing of the live golf analysis, the force axis at
// 10 kg until a load has been seen, box and wheel zoom, and a trackball while not recording.
// While recording it draws the container's last ten seconds, afterwards the thinned recording.
class MovementForceChart : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb channel1Color = 0xFF56CEF0;
    static constexpr QRgb channel2Color = 0xFFF4743B;
    static constexpr QRgb totalColor = 0xFF8AF28E;
    static constexpr QRgb bandColor = 0xFF4CAF50;
    static constexpr double bandOpacity = 0.15;

    MovementForceChart(LiveViewServices services, LiveGolfSwingProvider& golf, bool isFullscreen,
                       QWidget* parent = nullptr);

    ChartPanel* chart() const { return chart_; }
    QLineSeries* channel1() const { return channel1_; }
    QLineSeries* total() const { return total_; }
    // The samples the chart draws now.
    std::span<const ForceSample> getDataForDisplay() const;

    void refresh();
    void resetZoom();

  private:
    LiveViewServices services_;
    LiveGolfSwingProvider& golf_;
    ChartPanel* chart_;
    QLineSeries* channel1_;
    QLineSeries* channel2_;
    QLineSeries* total_;
};

// The chart area of the movement monitor: the force chart and the symmetry plot side by side in
// a split weighted 65 : 35 whose divider can be dragged, a fullscreen button over the top-right
// corner, and, before anything was recorded with no device connected, the dimmed chart with a
// connect button. The zoom goes back to the whole chart at the start of every recording.
class MovementMonitorLivePlot : public QWidget {
    Q_OBJECT

  public:
    static constexpr int minimumHeight = 200;
    static constexpr int maximumHeight = 600;
    static constexpr const char* dialogName = "movement_monitor_fullscreen";

    MovementMonitorLivePlot(LiveViewServices services, LiveGolfSwingProvider& golf,
                            LiveMovementSymmetryProvider& symmetry, QWidget* parent = nullptr);

    QSplitter* splitter() const { return splitter_; }
    MovementForceChart* graph() const { return graph_; }
    SymmetryPlot* symmetryPlot() const { return symmetryPlot_; }
    QToolButton* fullscreenButton() const { return fullscreen_; }
    QPushButton* connectButton() const { return connect_; }
    bool isDimmed() const;
    // The open fullscreen dialog's split, or none.
    QSplitter* fullscreenSplitter() const { return dialogSplitter_; }

    // Opens the fullscreen dialog; completes when it closes.
    QCoro::Task<> showFullscreenGraph();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    QWidget* graphsWithSymmetryFullscreen();

    LiveViewServices services_;
    LiveGolfSwingProvider& golf_;
    LiveMovementSymmetryProvider& symmetry_;
    QSplitter* splitter_;
    MovementForceChart* graph_;
    SymmetryPlot* symmetryPlot_;
    QToolButton* fullscreen_;
    QPushButton* connect_;
    QPointer<QSplitter> dialogSplitter_;
    QPointer<MovementForceChart> dialogGraph_;
    QPointer<SymmetryPlot> dialogSymmetry_;
};

// The movement monitor's instructions, under the chart outside the golf-swing mode.
class MovementMonitorInstructionsBox : public QLabel {
    Q_OBJECT

  public:
    static constexpr int maxWidth = 400;

    explicit MovementMonitorInstructionsBox(QWidget* parent = nullptr);

  private:
    void retext();
};

// The movement monitor's content, top to bottom: the button row (start/stop, delete, in the
// golf-swing mode the readiness gauge, the analyse button), the chart area, the instructions
// or in the golf-swing mode the live swing row, and the zoom hint.
class MovementMonitorContent : public QWidget {
    Q_OBJECT

  public:
    MovementMonitorContent(LiveViewServices services, LiveGolfSwingProvider& golf,
                           LiveMovementSymmetryProvider& symmetry,
                           LiveGolfSwingFeedbackProvider& feedback, QWidget* parent = nullptr);

    bool isGolfMode() const { return golfMode_; }
    StartRecordingBtn* startButton() const { return start_; }
    SaveMovementDataBtn* analyseButton() const { return analyse_; }
    MovementMonitorLivePlot* plot() const { return plot_; }
    LiveGolfSwingFeedbackWidget* gauge() const { return gauge_; }
    LiveGolfResultsRow* swingRow() const { return swingRow_; }
    MovementMonitorInstructionsBox* instructions() const { return instructions_; }

  private:
    void rebuild();

    LiveViewServices services_;
    bool golfMode_ = false;
    StartRecordingBtn* start_;
    ClearRawDataBtn* clear_;
    LiveGolfSwingFeedbackWidget* gauge_;
    SaveMovementDataBtn* analyse_;
    MovementMonitorLivePlot* plot_;
    LiveGolfResultsRow* swingRow_;
    MovementMonitorInstructionsBox* instructions_;
};

// The live page of the movement analysis. It owns the symmetry and golf readiness providers for
// as long as it is shown, and dims its content with a note while a device other than a force
// plate is connected.
class MovementMonitorMainWidget : public QWidget {
    Q_OBJECT

  public:
    MovementMonitorMainWidget(LiveViewServices services, LiveGolfSwingProvider& golf,
                              QWidget* parent = nullptr);
    ~MovementMonitorMainWidget() override;

    MovementMonitorContent* content() const { return content_; }
    DisableScreenOverlay* overlay() const { return overlay_; }
    LiveMovementSymmetryProvider& symmetryProvider() const { return *symmetry_; }
    LiveGolfSwingFeedbackProvider& feedbackProvider() const { return *feedback_; }

  private:
    LiveViewServices services_;
    std::unique_ptr<LiveMovementSymmetryProvider> symmetry_;
    std::unique_ptr<LiveGolfSwingFeedbackProvider> feedback_;
    MovementMonitorContent* content_;
    DisableScreenOverlay* overlay_;
};

}  // namespace vg
