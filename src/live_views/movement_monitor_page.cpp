/*
 * Builds the movement page: buttons, a force chart split with a symmetry plot, and either golf
 * views or instructions below. The page owns the symmetry and feedback providers and passes them
 * down by reference, while the golf provider comes from outside. The force chart follows the
 * sample container by itself, but the symmetry plots are fed by the surrounding plot widget at
 * each rebuild. The fullscreen dialog gets its own second pair of views on the same data, kept up
 * to date along with the first.
 */
#include "live_views/movement_monitor_page.h"

#include <QChart>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "account/user_settings_provider.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "live/live_golf_swing_feedback_provider.h"
#include "live/live_golf_swing_provider.h"
#include "live/live_movement_symmetry_provider.h"
#include "live_views/clear_raw_data_btn.h"
#include "live_views/live_force_chart.h"
#include "live_views/live_golf_results_row.h"
#include "live_views/live_golf_swing_feedback_widget.h"
#include "live_views/plate_only_overlay.h"
#include "live_views/recording_button_style.h"
#include "live_views/save_movement_data_btn.h"
#include "live_views/start_recording_btn.h"
#include "platform/run_detached.h"
#include "results/symmetry_plot.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/material_icons.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

QString movementText(const std::string& text) {
    return QString::fromStdString(text);
}

// Used for both the page and the fullscreen dialog. The splitter takes over the two widgets but
// has no parent itself, so the caller must put it into a widget or layout.
QSplitter* movementSplit(QWidget* chart, QWidget* symmetry) {
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("movement_monitor_split"));
    splitter->addWidget(chart);
    splitter->addWidget(symmetry);
    // The stretch factors share out later changes of width, while the sizes below set the starting
    // proportion: 1000 pixels start as about 650 and 350.
    splitter->setStretchFactor(0, 65);
    splitter->setStretchFactor(1, 35);
    splitter->setSizes({650, 350});
    // Keeps a drag of the handle from squeezing either side away altogether.
    splitter->setChildrenCollapsible(false);
    return splitter;
}

// The header of the fullscreen dialog and its split below.
class MovementFullscreenDialog : public QWidget {
  public:
    // Adding the split to the layout makes it a child of the dialog, so it is deleted with it. The
    // dialog does not close itself: the button just calls the given function.
    MovementFullscreenDialog(QWidget* split, QSize windowSize, std::function<void()> close) {
        setObjectName(QStringLiteral("movement_monitor_dialog"));
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(0x25, 0x2F, 0x39));
        setPalette(palette);
        // A window of 1200 by 800 gives a dialog of at least 1020 by 680.
        setMinimumSize(windowSize * 0.85);
        auto* header = new QHBoxLayout;
        auto* title =
            new QLabel(movementText(AppLocalizations::of()->analysisTypeMovementMonitor()));
        title->setFont(AppTheme::font(18, 600));
        header->addWidget(title);
        header->addStretch(1);
        auto* closeButton = new QToolButton;
        closeButton->setObjectName(QStringLiteral("movement_dialog_close"));
        closeButton->setIcon(MaterialIcons::icon(QStringLiteral("close"), 22, Qt::white));
        closeButton->setAutoRaise(true);
        QObject::connect(closeButton, &QToolButton::clicked, this, std::move(close));
        header->addWidget(closeButton);
        auto* column = new QVBoxLayout(this);
        column->addLayout(header);
        column->addWidget(split, 1);
    }
};

}  // namespace

// --- the force chart ---

MovementForceChart::MovementForceChart(LiveViewServices services, LiveGolfSwingProvider& golf,
                                       bool isFullscreen, QWidget* parent)
    : QWidget(parent), services_(services), golf_(golf) {
    setObjectName(QStringLiteral("movement_force_chart"));
    chart_ = new ChartPanel(this);
    const double width = isFullscreen ? 3 : 2;
    const auto models = CloudModelsLocalizations::of();
    channel1_ = chart_->addLine(movementText(models->left()), {},
                                {.color = QColor::fromRgba(channel1Color), .width = width});
    channel2_ = chart_->addLine(movementText(models->right()), {},
                                {.color = QColor::fromRgba(channel2Color), .width = width});
    total_ = chart_->addLine(movementText(AppLocalizations::of()->total()), {},
                             {.color = QColor::fromRgba(totalColor), .width = width});
    chart_->setXAxisStyle({.title = movementText(AppLocalizations::of()->seconds()),
                           .decimals = 1,
                           .titlePixelSize = isFullscreen ? 14 : 12});
    chart_->setZoomPan(ZoomPanBehavior{.mode = ZoomMode::xy, .wheelZoom = true});
    ChartLegendStyle legend;
    legend.below = true;
    legend.clickable = false;
    legend.textPixelSize = isFullscreen ? 14 : 12;
    chart_->showLegend(legend);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);

    // The three sources of a redraw are the forces, the devices and the golf swings, whose bands
    // lie over the curves. They share refresh(), which reads everything afresh and needs no
    // knowledge of what changed.
    live_force_chart::refreshOnForceChanges(this, services_, [this] { refresh(); });
    connect(&services_.devices, &DeviceConnectionProvider::changed, this,
            &MovementForceChart::refresh);
    connect(&golf_, &LiveGolfSwingProvider::changed, this, &MovementForceChart::refresh);
    refresh();
}

// The span is a view and owns no samples, so callers fetch it anew for every update instead of
// storing it.
std::span<const ForceSample> MovementForceChart::getDataForDisplay() const {
    return live_force_chart::displayedSamples(services_.container);
}

void MovementForceChart::resetZoom() {
    chart_->resetZoom();
}

// Brings the curves, swing bands, force axis, trackball and ranges up to date, in that order. The
// ranges come last because a zoomed chart ends the method early, and the curves and bands must
// still follow the data then.
void MovementForceChart::refresh() {
    const ForceDataContainer& container = services_.container;
    const ForceUnit unit = services_.settings.selectedUnit();
    const auto samples = getDataForDisplay();
    const live_force_chart::Points points = live_force_chart::forcePoints(samples, unit);
    live_force_chart::replacePoints({channel1_, channel2_, total_}, points);

    // The bands use times within the whole recording, the same time base as the curves, so they
    // need no shift.
    std::vector<ChartBand> bands;
    for (const auto& swing : golf_.swings()) {
        bands.push_back({.start = swing->plotAnnotations.plotStartTimeInWholeRecording,
                         .end = swing->plotAnnotations.plotLastTimeInWholeRecording,
                         .color = bandColor,
                         .opacity = bandOpacity});
    }
    // This runs at every force change while swings are rare, so the bands are handed over only
    // when they differ.
    if (bands != chart_->bands())
        chart_->setBands(std::move(bands));

    const QString unitText = QString::fromStdString(toString(unit));
    // The scale would give the body weight away, so the setting hides the axis and not just its
    // title.
    const bool axisShown = !services_.settings.hideBodyWeight();
    if (chart_->yAxis()->titleText() != unitText || chart_->yAxis()->isVisible() != axisShown)
        chart_->setYAxisStyle({.title = unitText, .decimals = 1, .visible = axisShown});

    // A trackball only over a finished recording.
    if (container.isLogging()) {
        // Checking first avoids setting the chart up again at every sample of a running recording.
        if (chart_->trackball())
            chart_->setTrackball(std::nullopt);
    } else if (!chart_->trackball()) {
        // Placed by a tap and kept after the pointer leaves, one box at every curve's point.
        TrackballBehavior trackball;
        trackball.lineColor = 0xFF757575;
        trackball.lineWidth = 0.5;
        trackball.xDecimals = 2;
        trackball.xPrefix = QStringLiteral("Time: ");
        trackball.xSuffix = QStringLiteral(" s");
        trackball.ySuffix = QStringLiteral(" ") + unitText;
        trackball.activation = TrackballActivation::tap;
        trackball.staysShown = true;
        trackball.tooltip = TrackballTooltip::eachPoint;
        trackball.valueName = movementText(AppLocalizations::of()->force());
        chart_->setTrackball(trackball);
    }
    // Setting the ranges now would throw away the section the user zoomed to. The chart follows
    // the data again after resetZoom().
    if (chart_->isZoomed())
        return;
    const double firstX = samples.empty() ? 0.0 : samples.front().sampleTimeSec().value_or(0.0);
    const double lastX = samples.empty() ? 1.0 : samples.back().sampleTimeSec().value_or(0.0);
    // The axis is at least 0.1 s wide: a single sample at 2.0 s gives 2.0 to 2.1, and no samples
    // give 0 to 1.
    chart_->setXRange(firstX, std::max(lastX, firstX + 0.1));
    // Until a load is seen the top of the axis is fixed for the unit, so that the noise of empty
    // plates does not fill the chart. The bottom is 0, or lower when a force is negative.
    if (!live_force_chart::loadSeen(container)) {
        chart_->setYRange(std::min(0.0, points.minY), minLivePlotRange(unit));
    } else {
        // A margin of 5% of the span on both sides: forces from 10 to 90 give a pad of 4 and an
        // axis from 6 to 94.
        const double pad = (points.maxY - points.minY) * 0.05;
        chart_->setYRange(points.minY - pad, points.maxY + pad);
    }
}

// --- the chart area ---

MovementMonitorLivePlot::MovementMonitorLivePlot(LiveViewServices services,
                                                 LiveGolfSwingProvider& golf,
                                                 LiveMovementSymmetryProvider& symmetry,
                                                 QWidget* parent)
    : QWidget(parent), services_(services), golf_(golf), symmetry_(symmetry) {
    setObjectName(QStringLiteral("movement_monitor_live_plot"));
    setMinimumHeight(minimumHeight);
    setMaximumHeight(maximumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The chart must exist before the symmetry plot, which takes its first samples from it.
    graph_ = new MovementForceChart(services_, golf_, false);
    symmetryPlot_ = new SymmetryPlot(graph_->getDataForDisplay(), symmetry_.threshold(),
                                     services_.container.isLogging());
    splitter_ = movementSplit(graph_, symmetryPlot_);
    splitter_->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    // This button and the connect button are children outside the layout, so they float over the
    // split; resizeEvent() places them.
    fullscreen_ = new QToolButton(this);
    fullscreen_->setObjectName(QStringLiteral("movement_fullscreen_button"));
    fullscreen_->setIcon(MaterialIcons::icon(QStringLiteral("fullscreen"), 22, Qt::white));
    fullscreen_->setAutoRaise(true);
    connect(fullscreen_, &QToolButton::clicked, this, [this] {
        // A click handler cannot await the coroutine, so the task is run detached with a name and
        // a description.
        runDetached(showFullscreenGraph(), "MovementMonitorLivePlot", "The fullscreen chart");
    });
    connect_ = new QPushButton(this);
    connect_->setObjectName(QStringLiteral("connect_device_btn"));
    recording_button_style::apply(*connect_);
    connect(connect_, &QPushButton::clicked, this, [this] { services_.showConnectDeviceDialog(); });
    // The effect must be in place before the first rebuild(), which casts and uses it without a
    // null check. The splitter owns it, and the two buttons, being siblings of the splitter, are
    // not dimmed.
    splitter_->setGraphicsEffect(new QGraphicsOpacityEffect(splitter_));

    connect(&services_.container, &ForceDataContainer::changed, this,
            &MovementMonitorLivePlot::rebuild);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &MovementMonitorLivePlot::rebuild);
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            [this](bool logging) {
                // A zoom left from the previous recording would keep the chart from following the
                // new one, as refresh() leaves a zoomed range alone.
                if (logging)
                    graph_->resetZoom();
                rebuild();
            });
    connect(&services_.devices, &DeviceConnectionProvider::changed, this,
            &MovementMonitorLivePlot::rebuild);
    connect(&symmetry_, &LiveMovementSymmetryProvider::changed, this,
            &MovementMonitorLivePlot::rebuild);
    rebuild();
}

bool MovementMonitorLivePlot::isDimmed() const {
    return splitter_->graphicsEffect()->isEnabled();
}

// Derives the whole state from the container, the devices and the symmetry provider, so the
// signals may arrive in any order or repeat without harm.
void MovementMonitorLivePlot::rebuild() {
    const bool empty =
        services_.container.loggedSamples().empty() && !services_.devices.isConnected();
    auto* dim = static_cast<QGraphicsOpacityEffect*>(splitter_->graphicsEffect());
    dim->setOpacity(0.6);
    dim->setEnabled(empty);
    connect_->setText(movementText(AppLocalizations::of()->connectDeviceButton()));
    // One of the two floating buttons shows at a time: connect over an empty chart, fullscreen as
    // soon as there are samples or a device.
    connect_->setVisible(empty);
    fullscreen_->setVisible(!empty);
    const bool recording = services_.container.isLogging();
    // Unlike the force chart, the symmetry plot is not connected to the container here, so
    // samples, threshold and recording state are pushed to it.
    symmetryPlot_->setData(graph_->getDataForDisplay(), symmetry_.threshold(), recording);
    // Both are set when the fullscreen dialog builds its content, so before that there is nothing
    // to feed. The dialog's force chart refreshes itself.
    if (dialogSymmetry_ && dialogGraph_)
        dialogSymmetry_->setData(dialogGraph_->getDataForDisplay(), symmetry_.threshold(),
                                 recording);
    // Reuses the placing code without a real event, because a new button text can change its size
    // hint.
    resizeEvent(nullptr);
}

void MovementMonitorLivePlot::resizeEvent(QResizeEvent* event) {
    // The call from rebuild() passes null, which must not reach the base class.
    if (event)
        QWidget::resizeEvent(event);
    const QSize button = fullscreen_->sizeHint();
    // Sits 4 pixels from the top and right edges: in a width of 800 a button 30 wide starts at
    // 766.
    fullscreen_->setGeometry(width() - button.width() - 4, 4, button.width(), button.height());
    fullscreen_->raise();
    // The hint grows to at least 160 by 42 in each direction separately: 120 by 50 becomes 160 by
    // 50.
    const QSize connectSize = connect_->sizeHint().expandedTo(QSize(160, 42));
    connect_->setGeometry((width() - connectSize.width()) / 2,
                          (height() - connectSize.height()) / 2, connectSize.width(),
                          connectSize.height());
    connect_->raise();
}

// Makes a fresh pair of views with the fullscreen styling and remembers them, so that rebuild()
// can feed the symmetry plot. The returned splitter has no parent; the dialog built around it
// takes it over.
QWidget* MovementMonitorLivePlot::graphsWithSymmetryFullscreen() {
    dialogGraph_ = new MovementForceChart(services_, golf_, true);
    dialogSymmetry_ = new SymmetryPlot(dialogGraph_->getDataForDisplay(), symmetry_.threshold(),
                                       services_.container.isLogging());
    dialogSplitter_ = movementSplit(dialogGraph_, dialogSymmetry_);
    return dialogSplitter_;
}

QCoro::Task<> MovementMonitorLivePlot::showFullscreenGraph() {
    const QWidget* top = window();
    const QSize windowSize = top != nullptr ? top->size() : QSize(1200, 800);
    // The close button captures this reference to the host instead of the widget, so closing does
    // not depend on this plot. The capture refers to the host itself and stays valid after the
    // coroutine's frame is gone.
    ViewDialogHost& dialogs = services_.dialogs;
    DialogRequest request;
    request.name = QString::fromLatin1(dialogName);
    request.barrierDismissible = true;
    // The views are created when the host calls this function, not when the request is put
    // together, so they start with the samples of that moment.
    request.build = [this, windowSize, &dialogs]() -> QWidget* {
        return new MovementFullscreenDialog(graphsWithSymmetryFullscreen(), windowSize, [&dialogs] {
            dialogs.closeDialog(QString::fromLatin1(dialogName));
        });
    };
    // Nothing after this line touches the widget, so the coroutine resumes without needing any of
    // its members.
    co_await dialogs.openWidgetDialog(std::move(request));
}

// --- instructions, content, page ---

MovementMonitorInstructionsBox::MovementMonitorInstructionsBox(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("movement_monitor_instructions"));
    // The font has to be set before retext(), which measures the words with it.
    setFont(AppTheme::font(12));
    setStyleSheet(QStringLiteral("color: rgba(255,255,255,138);"));
    setAlignment(Qt::AlignCenter);
    setFixedWidth(maxWidth);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &MovementMonitorInstructionsBox::retext);
    }
    retext();
}

// Fills the first line word by word up to maxWidth and leaves the remainder to the second. It runs
// again at a change of language, since the break depends on the translated words.
void MovementMonitorInstructionsBox::retext() {
    // At most two lines: the words that fit, the rest of the second line cut with an ellipsis.
    const QString full = movementText(AppLocalizations::of()->movementMonitorInstructions());
    const QFontMetrics metrics(font());
    QString first;
    QString rest = full;
    for (const QString& word : full.split(QLatin1Char(' '))) {
        const QString longer = first.isEmpty() ? word : first + QLatin1Char(' ') + word;
        // The check for an empty line lets a first word wider than the box through, so the first
        // line always gets at least one word.
        if (metrics.horizontalAdvance(longer) > maxWidth && !first.isEmpty())
            break;
        first = longer;
    }
    // The words are joined with the same single spaces they were split at, so the length of the
    // first line is the offset of the rest. After "Stand still on", 14 characters, the rest starts
    // with a space that trimmed() removes.
    rest = full.mid(first.size()).trimmed();
    setText(rest.isEmpty()
                ? first
                : first + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, maxWidth));
    // The tooltip keeps the text readable in full when the second line is cut.
    setToolTip(full);
}

MovementMonitorContent::MovementMonitorContent(LiveViewServices services,
                                               LiveGolfSwingProvider& golf,
                                               LiveMovementSymmetryProvider& symmetry,
                                               LiveGolfSwingFeedbackProvider& feedback,
                                               QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("movement_monitor_content"));
    start_ = new StartRecordingBtn(services_, false, this);
    clear_ = new ClearRawDataBtn(services_, this);
    gauge_ = new LiveGolfSwingFeedbackWidget(services_.container, feedback, services_.clock, this);
    analyse_ = new SaveMovementDataBtn(services_, this);
    plot_ = new MovementMonitorLivePlot(services_, golf, symmetry, this);
    swingRow_ = new LiveGolfResultsRow(golf, services_.clock, std::nullopt, this);
    instructions_ = new MovementMonitorInstructionsBox(this);
    auto* hint = new QLabel(movementText(AppLocalizations::of()->longPressToSelectZoomAreaTip()));
    hint->setObjectName(QStringLiteral("movement_zoom_hint"));
    hint->setFont(AppTheme::font(11));
    hint->setStyleSheet(QStringLiteral("color: #92959C;"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(start_);
    buttons->addWidget(clear_);
    // Equal stretches on both sides hold the gauge midway between the two button groups. With the
    // gauge hidden they still push the last button to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(gauge_);
    buttons->addStretch(1);
    buttons->addWidget(analyse_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(buttons);
    column->addSpacing(16);
    // The one item with a stretch factor: spare height goes to the plot first, up to its maximum.
    column->addWidget(plot_, 1);
    column->addSpacing(8);
    column->addWidget(instructions_, 0, Qt::AlignHCenter);
    column->addWidget(swingRow_);
    column->addSpacing(6);
    column->addWidget(hint, 0, Qt::AlignHCenter);

    connect(&services_.choice, &ChoiceProvider::changed, this, &MovementMonitorContent::rebuild);
    rebuild();
}

// Golf mode shows the gauge and the swing row, the other mode the instructions. Hidden widgets
// take no room in the layouts, so the instructions and the row share one place below the plot.
void MovementMonitorContent::rebuild() {
    golfMode_ = services_.choice.movementAnalysisMode() == MovementAnalysisMode::golfSwing;
    gauge_->setVisible(golfMode_);
    swingRow_->setVisible(golfMode_);
    instructions_->setVisible(!golfMode_);
}

// Both providers are created in the initialiser list because the content built in the body
// receives references to them.
MovementMonitorMainWidget::MovementMonitorMainWidget(LiveViewServices services,
                                                     LiveGolfSwingProvider& golf, QWidget* parent)
    : QWidget(parent),
      services_(services),
      symmetry_(std::make_unique<LiveMovementSymmetryProvider>(services.container, services.choice,
                                                               services.clock)),
      feedback_(std::make_unique<LiveGolfSwingFeedbackProvider>(services.container, services.choice,
                                                                services.clock)) {
    setObjectName(QStringLiteral("movement_monitor_page"));
    content_ = new MovementMonitorContent(services_, golf, *symmetry_, *feedback_);
    // The text is passed as a function and not as a string, so it can be looked up in the language
    // current at the time.
    overlay_ = PlateOnlyOverlay::fillPage(*this, content_, services_.devices, [] {
        return AppLocalizations::of()->movementMonitorStadexOnly();
    });
}

// The views that observe the page's providers go before them.
MovementMonitorMainWidget::~MovementMonitorMainWidget() {
    // Members are destroyed after this body but before the QWidget base deletes its children.
    // Without the delete the views would still exist when symmetry_ and feedback_ are gone.
    delete overlay_;
}

}  // namespace vg

#include "moc_movement_monitor_page.cpp"
