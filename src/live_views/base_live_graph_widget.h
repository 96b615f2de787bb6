#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <utility>

#include "live_views/live_force_chart.h"
#include "widgets/charts/trackball_behavior.h"
#include "widgets/charts/zoom_pan_behavior.h"

class QLabel;
class QToolButton;

namespace vg {

class ChartPanel;
class ForceDataContainer;
class ViewDialogHost;

// The fullscreen dialog of a live chart: a header with the reset button, the title and the
// close button, the zoom hint under it, and the chart in the remaining height. Compact (a
// window at most 600 wide) it has smaller margins, icons and texts and a chart at most 400
// high.
class LiveGraphDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb background = 0xFF252F39;
    static constexpr int compactChartHeight = 400;
    static constexpr const char* resetTooltip = "Reset zoom";
    static constexpr const char* zoomHint = "Click & hold 2 sec to select zoom area";

    // Takes the chart.
    LiveGraphDialog(ChartPanel* chart, const QString& title, bool compact, QSize windowSize,
                    QWidget* parent = nullptr);

    ChartPanel* chart() const { return chart_; }
    bool isCompact() const { return compact_; }
    QToolButton* resetButton() const { return reset_; }
    QToolButton* closeButton() const { return close_; }
    QLabel* titleLabel() const { return title_; }

  signals:
    void closeRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ChartPanel* chart_;
    bool compact_;
    QToolButton* reset_;
    QToolButton* close_;
    QLabel* title_;
};

// The base of the live force charts (jump, isometric, pogo): lays the subclass's chart into
// the page and, while no recording runs, offers a button over its top-right corner that opens
// the chart in a fullscreen dialog with a trackball and zooming along the time axis. The
// dialog's trackball and zoom settings live as long as the dialog.
//
// Subclasses build their page chart once (buildChart) and keep it current in place; the base
// adds only the button layer.
class BaseLiveGraphWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "live_graph_fullscreen";
    static constexpr const char* expandTooltip = "Expand Graph";
    static constexpr int compactWidthLimit = 600;
    // The look the charts share: the force series, the green bands over what the analysis
    // found, and the lines' widths on the page and in the dialog.
    static constexpr QRgb channel1Color = live_force_chart::channel1Color;
    static constexpr QRgb channel2Color = live_force_chart::channel2Color;
    static constexpr QRgb totalColor = live_force_chart::totalColor;
    static constexpr QRgb bandColor = 0xFF8AF28E;
    static constexpr double bandOpacity = 0.15;
    static constexpr double pageLineWidth = 2;
    static constexpr double dialogLineWidth = 3;

    BaseLiveGraphWidget(ForceDataContainer& container, ViewDialogHost& dialogs,
                        QWidget* parent = nullptr);

    ChartPanel* chart() const { return chart_; }
    QToolButton* fullscreenButton() const { return fullscreenButton_; }
    // The open dialog, or none.
    LiveGraphDialog* dialog() const { return dialog_; }
    // The page chart's force range now.
    std::pair<double, double> forceRange() const;

    // Opens the fullscreen dialog; completes when it closes.
    QCoro::Task<> showFullscreenGraph();

    static TrackballBehavior createDefaultTrackballSettings();
    static ZoomPanBehavior createDefaultZoomPanSettings();
    // A window this wide takes the compact dialog (a width that cannot be told counts as wide).
    static bool isCompactWidth(int windowWidth);

  protected:
    // Builds the page chart; called once, by initialize().
    virtual ChartPanel* buildChart() = 0;
    // The dialog's chart with the given trackball and zoom settings.
    virtual ChartPanel* buildFullscreenChart(const TrackballBehavior& trackball,
                                             const ZoomPanBehavior& zoomPan) = 0;
    virtual QString getDialogTitle() const = 0;

    // Subclasses call it at the end of their constructor.
    void initialize();

    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateButton();

    ForceDataContainer& container_;
    ViewDialogHost& dialogs_;
    ChartPanel* chart_ = nullptr;
    QToolButton* fullscreenButton_;
    QPointer<LiveGraphDialog> dialog_;
};

}  // namespace vg
