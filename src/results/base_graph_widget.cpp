/*
 * Shows a graph as a card that fades in a hover cue and opens a larger view on a click, or as the
 * bare chart when fullscreen. The constructor prepares only the frame; content appears with the
 * first rebuild(), which the concrete graph must call itself, since its buildChart cannot be
 * reached from the base constructor. Enter and leave events pass through setHovered to the
 * animation, which writes hoverProgress_ and repaints the overlay. A left press and release on the
 * card leads through showFullscreen to the generic dialog, unless a graph overrides that step.
 */
#include "results/base_graph_widget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/result_trial.h"
#include "l10n/cloud_models_localizations.h"
#include "results/graph_fullscreen_dialog.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_icons.h"
#include "widgets/charts/chart_legend.h"

namespace vg {

namespace {

// The ceiling for the circle and its icon, reached at full hover; at a progress of 0.5 they are
// drawn at 0.275.
constexpr double kHoveredIconOpacity = 0.55;
constexpr int kBigIconCircle = 64;
constexpr int kBigIcon = 32;
constexpr int kSmallIcon = 16;

}  // namespace

// The hover cue over an inline card: the border, the small corner icon of compact windows and
// the large icon in a dark circle. Lets every pointer event through to the card.
class BaseGraphWidget::CardOverlay : public QWidget {
  public:
    explicit CardOverlay(BaseGraphWidget* card) : QWidget(card), card_(card) {
        setObjectName(QStringLiteral("graph_card_overlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double progress = card_->hoverProgress();
        if (progress > 0) {
            QColor border(255, 255, 255, 61);  // white at 24 %
            border.setAlphaF(border.alphaF() * static_cast<float>(progress));
            painter.setPen(QPen(border, 1));
            painter.setBrush(Qt::NoBrush);
            // The half-pixel inset centres the 1 px pen on the outermost pixels: on a 200 wide
            // card the line runs at 0.5 and 199.5, so none of it is clipped.
            painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

            painter.setOpacity(kHoveredIconOpacity * progress);
            const QRectF circle(width() / 2.0 - kBigIconCircle / 2.0,
                                height() / 2.0 - kBigIconCircle / 2.0, kBigIconCircle,
                                kBigIconCircle);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 178));
            painter.drawEllipse(circle);
            paintChartIcon(painter, ChartIcon::fullscreen,
                           QRectF(circle.center() - QPointF(kBigIcon / 2.0, kBigIcon / 2.0),
                                  QSizeF(kBigIcon, kBigIcon)),
                           Qt::white);
            // Back to full opacity, or the corner icon below would fade along with the hover.
            painter.setOpacity(1);
        }
        if (card_->isCompact()) {
            paintChartIcon(painter, ChartIcon::fullscreen,
                           QRectF(width() - kSmallIcon - 6, 6, kSmallIcon, kSmallIcon),
                           QColor(255, 255, 255, 97));  // faint: white at 38 %
        }
    }

  private:
    BaseGraphWidget* card_;
};

BaseGraphWidget::BaseGraphWidget(GraphServices services, std::shared_ptr<const ResultTrial> trial,
                                 GraphOptions options, QWidget* parent)
    : QWidget(parent), services_(services), trial_(std::move(trial)), options_(std::move(options)) {
    setObjectName(QStringLiteral("graph_card"));
    auto* layout = new QVBoxLayout(this);
    const int border = options_.isFullscreen ? 0 : 1;
    layout->setContentsMargins(border, border, border, border);
    // The overlay and the animation exist only inline and stay null in fullscreen, so code that
    // uses them must check isFullscreen or the pointer first.
    if (!options_.isFullscreen) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // The overlay is not put into the layout, which would place it beside the content;
        // resizeEvent sizes it to cover the card instead.
        overlay_ = new CardOverlay(this);
        hoverAnimation_ = new QVariantAnimation(this);
        hoverAnimation_->setDuration(hoverMilliseconds);
        connect(hoverAnimation_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) {
                    hoverProgress_ = value.toDouble();
                    overlay_->update();
                });
    }
}

BaseGraphWidget::~BaseGraphWidget() = default;

QWidget* BaseGraphWidget::buildDialogHeaderContent(PhaseSelectionScope*, bool) const {
    return nullptr;
}

std::optional<QString> BaseGraphWidget::getDialogTitle() const {
    return std::nullopt;
}

PhaseKeySet BaseGraphWidget::getAvailablePhaseKeys() const {
    return {};
}

PhaseKeySet BaseGraphWidget::getDefaultPhaseSelection() const {
    return {};
}

// An override may open a view of its own and leave the opener uncalled.
void BaseGraphWidget::showFullscreen(const std::function<void()>& opener) {
    opener();
}

ChartKey BaseGraphWidget::effectiveChartKey() const {
    return options_.chartKey.value_or(ownKey_);
}

// Asks the top-level window at each call, so the answer follows a resize. A card without a parent
// is its own window and is judged by its own width.
bool BaseGraphWidget::isCompact() const {
    return window()->width() <= compactWidth;
}

void BaseGraphWidget::openGenericFullscreen() {
    GraphFullscreenDialog::open(*this);
}

// Swaps the content in place. The old widget is hidden at once but deleted only later from the
// event loop, so a rebuild started from one of its own handlers does not destroy it in mid-call.
void BaseGraphWidget::rebuild() {
    if (content_ != nullptr) {
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
    }
    // The order matters: a missing trial ends the test before rawData() is called on it, and shows
    // the text even for graphs whose needsRawData() is false.
    if (trial_ == nullptr || (needsRawData() && trial_->rawData() == nullptr)) {
        auto* text =
            new QLabel(QString::fromStdString(CloudModelsLocalizations::of()->noDataToShow()));
        text->setObjectName(QStringLiteral("graph_no_data"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        content_ = text;
    } else {
        // Must not return null, as the result is used unchecked below. The layout then makes the
        // card its parent and so its owner.
        content_ = buildChart(effectiveChartKey());
    }
    if (!options_.isFullscreen) {
        // The whole card is one button: the chart and its parts take no pointer events.
        content_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The flag on the content alone would already cover its children, but the legend loop
        // below clears it along a path; the other parts then need a flag of their own to stay out
        // of the pointer's way.
        for (QWidget* part : content_->findChildren<QWidget*>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Except a legend whose entries show and hide lines: it keeps its taps, and the path
        // to it takes the pointer again (a press beside it still goes on to the card).
        for (ChartLegend* legend : content_->findChildren<ChartLegend*>()) {
            // Read only here, so a legend that becomes clickable later gets its taps at the next
            // rebuild.
            if (!legend->isClickable())
                continue;
            for (QWidget* part : legend->findChildren<QWidget*>())
                part->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            for (QWidget* part = legend; part != nullptr && part != this;
                 part = part->parentWidget())
                part->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        }
    }
    layout()->addWidget(content_);
    // A child added to a shown widget stays hidden until shown.
    content_->show();
    // The new content was added last and lies on top of the overlay, hiding the hover cue until
    // this raise.
    if (overlay_ != nullptr)
        overlay_->raise();
}

void BaseGraphWidget::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void BaseGraphWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void BaseGraphWidget::setHovered(bool hovered) {
    if (options_.isFullscreen || hovered_ == hovered)
        return;
    hovered_ = hovered;
    hoverAnimation_->stop();
    // Starts from the strength reached so far, so a reversal does not jump: leaving at 0.6 fades
    // from 0.6 to 0, still over the full duration.
    hoverAnimation_->setStartValue(hoverProgress_);
    hoverAnimation_->setEndValue(hovered ? 1.0 : 0.0);
    hoverAnimation_->start();
}

// Accepting the press keeps it from going on to the parent and brings the matching release here. A
// fullscreen copy leaves both to QWidget.
void BaseGraphWidget::mousePressEvent(QMouseEvent* event) {
    if (!options_.isFullscreen && event->button() == Qt::LeftButton) {
        pressed_ = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Opens only if the press was also taken by the card. A release outside clears pressed_ without
// opening, so the user can drag off to cancel.
void BaseGraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!options_.isFullscreen && event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            showFullscreen([this] { openGenericFullscreen(); });
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void BaseGraphWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (overlay_ != nullptr) {
        overlay_->setGeometry(rect());
        overlay_->raise();
    }
}

}  // namespace vg

#include "moc_base_graph_widget.cpp"
