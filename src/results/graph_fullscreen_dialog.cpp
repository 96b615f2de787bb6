/*
 * Builds the fullscreen dialog from an existing graph and hands it to the dialog host. open() only
 * files a request; the host's factory call later constructs the dialog, which asks the source
 * graph for its header content and a second graph widget. The header's reset and export buttons
 * reach that second graph through chartKey_, and a phase picker reaches it through phaseScope_, so
 * both must exist before the widgets that receive them. Closing goes back through the host, by the
 * same name the request carried.
 */
#include "results/graph_fullscreen_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/cloud_models_localizations.h"
#include "platform/clock.h"
#include "platform/run_detached.h"
#include "results/base_graph_widget.h"
#include "results/chart_export.h"
#include "results/phase_selection_scope.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_icons.h"
#include "widgets/info_icon_button.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

constexpr QRgb kDialogBackground = 0xFF1E293B;
constexpr QRgb kHeaderBackground = 0xFF252F3F;
constexpr int kCompactInset = 8;
constexpr int kInset = 32;
constexpr int kCompactChartHeight = 400;

// The button is made without a parent; the layout it is added to gives it one.
QToolButton* iconButton(const QString& name, ChartIcon icon, int size, const QString& tip) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(chartIcon(icon, Qt::white, size));
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    return button;
}

// A one-line white text cut with an ellipsis where it does not fit, aligned to the end.
class EndElidedTitle : public QWidget {
  public:
    // The Ignored policy lets the layout set the width regardless of the text's length; with the
    // minimum width of 0, a long title is cut instead of widening the dialog.
    explicit EndElidedTitle(QString text) : text_(std::move(text)) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter,
                         fontMetrics().elidedText(text_, Qt::ElideRight, width()));
    }

  private:
    QString text_;
};

}  // namespace

// The last size passed is 8 above the icon's own: the header asks for icons of 18, or 14 when
// compact, which gives 26 and 22.
QWidget* zoomHintButton(const std::string& explanation, int iconSize, Clock& clock) {
    auto* info =
        new InfoIconButton(QString::fromStdString(explanation), clock,
                           QStringLiteral("info_outline"), iconSize, Qt::white, iconSize + 8);
    info->setObjectName(QStringLiteral("graph_zoom_info"));
    return info;
}

void GraphFullscreenDialog::open(const BaseGraphWidget& graph) {
    ViewDialogHost* dialogs = graph.services().dialogs;
    if (dialogs == nullptr)
        return;
    const bool compact = graph.isCompact();
    const int inset = compact ? kCompactInset : kInset;
    // The factory runs when the host calls it, and the graph may be gone by then; the QPointer
    // turns null in that case and no dialog is built. The compact flag is copied now, so a later
    // resize does not change it.
    QPointer<const BaseGraphWidget> source(&graph);
    DialogRequest request{QString::fromLatin1(dialogName),
                          [source, compact]() -> QWidget* {
                              return source ? new GraphFullscreenDialog(*source, compact) : nullptr;
                          },
                          true, QMargins(inset, inset, inset, inset)};
    // Host and request are passed as parameters because a coroutine keeps those in its own frame.
    // Captures would live in the lambda object, which is gone once this statement ends, while the
    // coroutine may still be suspended.
    runDetached(
        [](ViewDialogHost* host, DialogRequest request) -> QCoro::Task<> {
            co_await host->openWidgetDialog(std::move(request));
        }(dialogs, std::move(request)),
        "GraphFullscreenDialog", "Fullscreen graph");
}

GraphFullscreenDialog::GraphFullscreenDialog(const BaseGraphWidget& graph, bool compact,
                                             QWidget* parent)
    : QFrame(parent),
      compact_(compact),
      dialogs_(graph.services().dialogs),
      saveFiles_(graph.services().saveFiles),
      clock_(graph.services().clock) {
    setObjectName(QStringLiteral("graph_fullscreen_dialog"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kDialogBackground));
    setPalette(palette);

    // Must come before buildHeader() and the options below, which both take this pointer. It stays
    // null for a graph without phase keys, and both then receive null.
    if (!graph.getAvailablePhaseKeys().empty())
        phaseScope_ = new PhaseSelectionScope(graph.getDefaultPhaseSelection(), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = buildHeader(graph);
    column->addWidget(header_);
    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("graph_fullscreen_divider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 31);"));
    column->addWidget(divider);

    GraphOptions options;
    // Without this key in the copy's options, resetZoom() and exportImage() would have no way to
    // find the copy's chart.
    options.chartKey = chartKey_;
    options.isFullscreen = true;
    options.trackball = TrackballBehavior{};
    options.zoomPan = ZoomPanBehavior{ZoomMode::x};
    options.selectedAnnotationKeys = {};  // the annotation selection never changes here
    options.phaseScope = phaseScope_;
    graph_ = graph.createFullscreenWidget(options);
    graph_->setObjectName(QStringLiteral("graph_fullscreen_graph"));
    if (compact_)
        graph_->setMaximumHeight(kCompactChartHeight);
    auto* area = new QWidget;
    auto* areaLayout = new QVBoxLayout(area);
    // The compact margin is repeated in sizeHint(), as is the divider's height of 1; change them
    // together or the compact chart loses its full height.
    const int margin = compact_ ? 4 : 12;
    areaLayout->setContentsMargins(margin, margin, margin, margin);
    areaLayout->addWidget(graph_);
    column->addWidget(area, 1);
}

GraphFullscreenDialog::~GraphFullscreenDialog() = default;

// A dialog without a parent falls back to 800 by 600. In a compact window 900 high, a header of 30
// gives 30 + 1 + 8 + 400 = 439; a window only 300 high keeps 300, as the smaller value wins. Needs
// header_, which the constructor sets.
QSize GraphFullscreenDialog::sizeHint() const {
    QSize size = parentWidget() != nullptr ? window()->size() : QSize(800, 600);
    if (compact_) {
        // No taller than the header over a chart area of at most 400.
        const int margin = 4;
        size.setHeight(std::min(
            size.height(), header_->sizeHint().height() + 1 + 2 * margin + kCompactChartHeight));
    }
    return size;
}

QWidget* GraphFullscreenDialog::buildHeader(const BaseGraphWidget& graph) {
    const auto texts = CloudModelsLocalizations::of();
    const int icon = compact_ ? 16 : 20;
    const int textPixels = compact_ ? 12 : 14;
    const int padding = compact_ ? 4 : 8;

    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("graph_fullscreen_header"));
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kHeaderBackground));
    header->setPalette(palette);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(padding);

    auto* reset = new QPushButton(chartIcon(ChartIcon::restore, Qt::white, icon),
                                  QString::fromStdString(texts->resetZoom()));
    reset->setObjectName(QStringLiteral("graph_reset_zoom"));
    reset->setIconSize(QSize(icon, icon));
    reset->setFlat(true);
    reset->setCursor(Qt::PointingHandCursor);
    reset->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 2px "
                                        "4px; font-size: %1px; }")
                             .arg(textPixels));
    connect(reset, &QPushButton::clicked, this, [this] { resetZoom(); });
    row->addWidget(reset);

    auto* separator = new QFrame;
    separator->setFixedSize(1, icon);
    separator->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 61);"));
    row->addWidget(separator);

    // The zoom hint: the shared info button, its explanation 300 wide after half a second.
    QWidget* info = zoomHintButton(texts->clickAndHoldToSelectZoomArea(), icon - 2, *clock_);
    row->addWidget(info);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    // This stretch pushes the content or title to the end, and holds the buttons after it at the
    // right edge when the graph offers neither.
    middle->addStretch(1);
    // The graph's own header content wins; the title is asked for only when there is none.
    if (QWidget* content = graph.buildDialogHeaderContent(phaseScope_, compact_)) {
        middle->addWidget(content);
    } else if (const std::optional<QString> title = graph.getDialogTitle()) {
        // The label and the stretch before it have equal factors, so the title gets about half of
        // the middle part and is cut beyond that; the tooltip keeps the full text.
        auto* label = new EndElidedTitle(*title);
        label->setObjectName(QStringLiteral("graph_fullscreen_title"));
        QFont font = label->font();
        font.setPixelSize(textPixels + 2);
        font.setWeight(QFont::Medium);
        label->setFont(font);
        label->setToolTip(*title);
        middle->addWidget(label, 1);
    }
    row->addLayout(middle, 1);

    auto* download = iconButton(QStringLiteral("graph_export"), ChartIcon::download, icon,
                                QString::fromStdString(texts->exportAsImage()));
    connect(download, &QToolButton::clicked, this, [this] { exportImage(); });
    row->addWidget(download);
    auto* closeButton =
        iconButton(QStringLiteral("graph_close"), ChartIcon::close, icon, QString());
    connect(closeButton, &QToolButton::clicked, this, [this] { close(); });
    row->addWidget(closeButton);
    return header;
}

void GraphFullscreenDialog::resetZoom() {
    // The key yields null while no chart panel is attached to it, and the press then does nothing.
    if (ChartPanel* panel = chartKey_.panel()) {
        panel->hideTrackball();
        panel->resetZoom();
    }
}

void GraphFullscreenDialog::exportImage() {
    // The export takes all three services by reference, so a press without one of them ends here.
    if (saveFiles_ == nullptr || clock_ == nullptr || dialogs_ == nullptr)
        return;
    // Each press exports on its own; nothing keeps a second press from starting another.
    runDetached(ChartExport::exportChart(chartKey_, *saveFiles_, *dialogs_, *clock_),
                "GraphFullscreenDialog", "Chart export");
}

// Hides QWidget::close(), so the close button's handler lands here and the host takes the dialog
// down. The name must match the one open() put in the request.
void GraphFullscreenDialog::close() {
    if (dialogs_ != nullptr)
        dialogs_->closeDialog(QString::fromLatin1(dialogName));
}

}  // namespace vg

#include "moc_graph_fullscreen_dialog.cpp"
