/*
 * Frames a live chart twice: on the page, with a button in the corner, and in a large dialog that
 * holds a second chart of its own. Subclasses supply both charts through virtual builders, which
 * is why the page chart is made in initialize() and not in the base constructor. A click on the
 * button starts a coroutine that describes the dialog to the host, has the dialog's chart built
 * when the host asks for the widget, and waits until the dialog has closed.
 */
#include "live_views/base_live_graph_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "device/force_data_container.h"
#include "platform/run_detached.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_icons.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// The glyph is drawn at the same size as the icon area, so it is not scaled. The object name is
// how the button can be found from outside, and the parent owns it.
QToolButton* iconButton(QWidget* parent, ChartIcon glyph, int size, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(chartIcon(glyph, Qt::white, size));
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"
                       "QToolButton:hover { background: rgba(255,255,255,20);"
                       " border-radius: 4px; }"));
    return button;
}

QFont pixelFont(int pixels, QFont::Weight weight, bool italic = false) {
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

}  // namespace

// --- the dialog ---

LiveGraphDialog::LiveGraphDialog(ChartPanel* chart, const QString& title, bool compact,
                                 QSize windowSize, QWidget* parent)
    : QWidget(parent), chart_(chart), compact_(compact) {
    setObjectName(QStringLiteral("live_graph_dialog"));
    const int margin = compact ? 8 : 20;
    const int icon = compact ? 18 : 24;
    reset_ = iconButton(this, ChartIcon::restore, icon, QStringLiteral("reset_zoom_button"));
    reset_->setToolTip(QString::fromLatin1(resetTooltip));
    close_ = iconButton(this, ChartIcon::close, icon, QStringLiteral("close_dialog_button"));
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("live_graph_dialog_title"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(pixelFont(compact ? 16 : 20, QFont::Medium));
    title_->setStyleSheet(QStringLiteral("color: white;"));
    // Together with the Ignored policy this lets the header squeeze the label below the width of
    // its text. Otherwise a long title would claim its full width from the layout.
    title_->setMinimumWidth(0);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* hint = new QLabel(QString::fromLatin1(zoomHint), this);
    hint->setObjectName(QStringLiteral("live_graph_dialog_hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(pixelFont(compact ? 11 : 13, QFont::Normal, true));
    hint->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 128);"));
    hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* header = new QHBoxLayout;
    header->addWidget(reset_);
    header->addWidget(title_, 1);
    header->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(compact ? 4 : 8);
    column->addLayout(header);
    column->addWidget(hint);
    // From here the dialog owns the chart and deletes it with itself.
    chart_->setParent(this);
    if (compact)
        chart_->setMaximumHeight(compactChartHeight);
    column->addWidget(chart_, 1);
    // A compact chart stops at its limit; the room left stays below it.
    if (compact)
        column->addStretch(0);

    // As large as the window's dialog area allows (the barrier keeps 40 by 24 free around it).
    const QSize room = windowSize - QSize(80, 48);
    // A window of 1200 by 800 leaves room for 1120 by 752, of which the wide dialog takes 95
    // percent, 1064 by 714 in whole pixels; a compact one takes all the room. The size has to be
    // fixed before the title is elided, because that reads width(): here 1064 - 2 * (24 + 40 + 16)
    // leaves 904 pixels for the text.
    setFixedSize(compact ? room : QSize(room.width() * 95 / 100, room.height() * 95 / 100));

    // Elides a title too long for the header.
    title_->setText(QFontMetrics(title_->font())
                        .elidedText(title, Qt::ElideRight,
                                    std::max(40, width() - 2 * (icon + 2 * margin + 16))));
    connect(reset_, &QToolButton::clicked, this, [this] {
        chart_->hideTrackball();
        chart_->resetZoom();
    });
    // The dialog does not close itself. It only asks, and showFullscreenGraph() has the host close
    // it by name.
    connect(close_, &QToolButton::clicked, this, &LiveGraphDialog::closeRequested);
}

// Paints the panel's own background; compact, the corner radius drops from 10 to 0.
void LiveGraphDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(background));
    painter.drawRoundedRect(rect(), compact_ ? 0 : 10, compact_ ? 0 : 10);
}

// --- the base ---

BaseLiveGraphWidget::BaseLiveGraphWidget(ForceDataContainer& container, ViewDialogHost& dialogs,
                                         QWidget* parent)
    : QWidget(parent), container_(container), dialogs_(dialogs) {
    fullscreenButton_ =
        iconButton(this, ChartIcon::fullscreen, 20, QStringLiteral("fullscreen_button"));
    fullscreenButton_->setToolTip(QString::fromLatin1(expandTooltip));
    connect(fullscreenButton_, &QToolButton::clicked, this, [this] {
        runDetached(showFullscreenGraph(), "BaseLiveGraphWidget", "The fullscreen chart");
    });
    // updateButton() touches only the button, so these signals may arrive before initialize(),
    // while chart_ is still null.
    connect(&container_, &ForceDataContainer::changed, this, &BaseLiveGraphWidget::updateButton);
    connect(&container_, &ForceDataContainer::loggingChangedStream, this,
            &BaseLiveGraphWidget::updateButton);
}

// Must run once, from the subclass's constructor: during the base constructor the override of
// buildChart() cannot be reached yet, and a second call would build another chart.
void BaseLiveGraphWidget::initialize() {
    chart_ = buildChart();
    chart_->setParent(this);
    // Live charts get as many ticks as their labels fit, so no label is ever cut short; and
    // checking for it measures every label as rich text again at each change of range, which
    // is most of what a new range costs while a recording comes in.
    chart_->xAxis()->setTruncateLabels(false);
    chart_->yAxis()->setTruncateLabels(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);
    // The button is not part of the layout, and the chart became a child after it, so without this
    // the chart would lie on top and cover it.
    fullscreenButton_->raise();
    updateButton();
}

// Reads the page chart's axis, so it may be called only after initialize().
std::pair<double, double> BaseLiveGraphWidget::forceRange() const {
    return {chart_->yAxis()->min(), chart_->yAxis()->max()};
}

void BaseLiveGraphWidget::updateButton() {
    // No fullscreen chart of a recording still growing.
    fullscreenButton_->setVisible(!container_.isLogging());
    fullscreenButton_->raise();
}

void BaseLiveGraphWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = fullscreenButton_->sizeHint();
    // No layout places the button, so each resize has to: with a width of 500 and a button 28
    // wide, its left edge goes to 500 - 28 - 4 = 468.
    fullscreenButton_->setGeometry(width() - size.width() - 4, 4, size.width(), size.height());
}

TrackballBehavior BaseLiveGraphWidget::createDefaultTrackballSettings() {
    TrackballBehavior trackball;
    trackball.lineColor = 0xFF757575;
    trackball.lineWidth = 0.5;
    trackball.tooltipBackground = 0xDD000000;
    trackball.textColor = 0xFFFFFFFF;
    trackball.textPixelSize = 12;
    trackball.activation = TrackballActivation::tap;
    // A label floats over each line's point, so that left, right and total read where they are.
    trackball.tooltip = TrackballTooltip::eachPoint;
    return trackball;
}

ZoomPanBehavior BaseLiveGraphWidget::createDefaultZoomPanSettings() {
    return ZoomPanBehavior{.mode = ZoomMode::x, .wheelZoom = true};
}

// The limit belongs to the compact side: 600 is compact, 601 is not, and neither is 0 or a
// negative width.
bool BaseLiveGraphWidget::isCompactWidth(int windowWidth) {
    return windowWidth > 0 && windowWidth <= compactWidthLimit;
}

QCoro::Task<> BaseLiveGraphWidget::showFullscreenGraph() {
    // The page can be destroyed while the dialog is open. The coroutine then resumes without its
    // widget, so after the wait it checks this pointer before it touches a member.
    const QPointer<BaseLiveGraphWidget> self(this);
    const QWidget* top = window();
    const QSize windowSize = top != nullptr ? top->size() : QSize(1200, 800);
    // A reference of its own lets the close handler below reach the host without going through
    // this widget.
    ViewDialogHost& dialogs = dialogs_;
    DialogRequest request;
    request.name = QString::fromLatin1(dialogName);
    request.barrierDismissible = true;
    request.build = [this, windowSize, &dialogs]() -> QWidget* {
        // The chart and its trackball and zoom settings are made anew for each dialog, so nothing
        // of an earlier zoom carries over. The page chart stays where it is.
        auto* dialog = new LiveGraphDialog(
            buildFullscreenChart(createDefaultTrackballSettings(), createDefaultZoomPanSettings()),
            getDialogTitle(), isCompactWidth(windowSize.width()), windowSize);
        // With the dialog as context, the connection ends when the dialog is destroyed.
        connect(dialog, &LiveGraphDialog::closeRequested, dialog,
                [&dialogs] { dialogs.closeDialog(QString::fromLatin1(dialogName)); });
        dialog_ = dialog;
        return dialog;
    };
    co_await dialogs.openWidgetDialog(std::move(request));
    if (self)
        dialog_ = nullptr;
}

}  // namespace vg

#include "moc_base_live_graph_widget.cpp"
