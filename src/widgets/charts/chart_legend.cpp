/*
 * Shows the legend entries as small child widgets, built anew from entries_ whenever the entries
 * or their look change. A tap travels from the entry's mouse release through its callback to
 * entryToggled, which asks for the opposite state but changes nothing here. The owner answers with
 * setShown, and that rebuild replaces the very widget that was tapped. Entry widgets are therefore
 * deleted later, not at once. The flow layout decides the rows and the height for a given width.
 */
#include "widgets/charts/chart_legend.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

#include "widgets/app_theme.h"
#include "widgets/charts/flow_layout.h"

namespace vg {

namespace {

constexpr int kGap = 4;
constexpr double kHiddenOpacity = 0.35;

QSize swatchSize(LegendSwatch swatch) {
    return swatch == LegendSwatch::bar ? QSize(26, 10) : QSize(24, 2);
}

// One entry: the swatch, a small gap and the label; taps go to the legend when clickable.
class LegendItemView : public QWidget {
  public:
    LegendItemView(const LegendEntry& entry, QFont font, QColor textColor,
                   std::function<void()> onTap, QWidget* parent)
        : QWidget(parent),
          entry_(entry),
          font_(std::move(font)),
          textColor_(textColor),
          onTap_(std::move(onTap)) {
        setAttribute(Qt::WA_Hover);
        if (onTap_)
            setCursor(Qt::PointingHandCursor);
        setToolTip(QString());
        setAccessibleName(entry.label);
    }

    QSize sizeHint() const override {
        // The label as it is laid out: a script drawn from a fallback font (Thai) stands
        // taller than the legend font's own line.
        const QSize label =
            QFontMetrics(font_).boundingRect(QRect(), Qt::AlignLeft, entry_.label).size();
        const QSize swatch = swatchSize(entry_.swatch);
        // A bar swatch beside a label of 50 by 14 pixels gives 26 + 4 + 50 + 2 = 82 by 14 + 2 =
        // 16.
        return {swatch.width() + kGap + label.width() + 2,
                std::max(swatch.height(), label.height()) + 2};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!entry_.shown)
            painter.setOpacity(kHiddenOpacity);
        const QSize swatch = swatchSize(entry_.swatch);
        const QRectF box(0, (height() - swatch.height()) / 2.0, swatch.width(), swatch.height());
        switch (entry_.swatch) {
            case LegendSwatch::bar:
            case LegendSwatch::line:
                painter.fillRect(box, entry_.color);
                break;
            case LegendSwatch::dashed: {
                // Six equal segments, the first transparent: three visible dashes.
                const double segment = box.width() / 6;
                // With the 24-pixel swatch a segment is 4 pixels, so the fills cover 4–8, 12–16
                // and 20–24.
                for (int i = 1; i < 6; i += 2)
                    painter.fillRect(
                        QRectF(box.left() + i * segment, box.top(), segment, box.height()),
                        entry_.color);
                break;
            }
        }
        painter.setFont(font_);
        painter.setPen(textColor_);
        painter.drawText(QRect(swatch.width() + kGap, 0, width() - swatch.width() - kGap, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, entry_.label);
    }

    // A tappable entry takes the press too, so that its release comes back here and not to
    // a parent that would read it as its own tap.
    void mousePressEvent(QMouseEvent* event) override {
        if (onTap_ && event->button() == Qt::LeftButton) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the entry cancels the tap.
        if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
            event->accept();
            // The callback may rebuild the legend and schedule this view for deletion, so nothing
            // here touches its members afterwards.
            onTap_();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

  private:
    LegendEntry entry_;
    QFont font_;
    QColor textColor_;
    std::function<void()> onTap_;
};

}  // namespace

ChartLegend::ChartLegend(QWidget* parent) : QWidget(parent), layout_(new FlowLayout(this, 12, 4)) {
    setObjectName(QStringLiteral("chart_legend"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Fewer pixels across mean more rows, so the surrounding layout has to ask for the height at a
    // given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChartLegend::setEntries(std::vector<LegendEntry> entries) {
    entries_ = std::move(entries);
    rebuild();
}

void ChartLegend::setShown(int index, bool shown) {
    // An unknown index or an unchanged state is ignored, which spares a rebuild.
    if (index < 0 || index >= static_cast<int>(entries_.size()) ||
        entries_[static_cast<std::size_t>(index)].shown == shown)
        return;
    entries_[static_cast<std::size_t>(index)].shown = shown;
    rebuild();
}

void ChartLegend::setClickable(bool clickable) {
    if (clickable_ != clickable) {
        clickable_ = clickable;
        rebuild();
    }
}

void ChartLegend::setTextStyle(QColor color, int pixelSize) {
    textColor_ = color;
    textPixelSize_ = pixelSize;
    rebuild();
}

void ChartLegend::setAlignment(Qt::Alignment alignment) {
    layout_->setAlignment(alignment);
    layout_->invalidate();
}

int ChartLegend::heightForWidth(int width) const {
    return layout_->heightForWidth(width);
}

// Replaces all entry widgets; the indices in their names and callbacks follow the order of
// entries_.
void ChartLegend::rebuild() {
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Possibly the entry whose tap led here: it goes once the tap is handled.
            widget->hide();
            // Without its name the outgoing widget cannot be found in place of the new entry with
            // the same index.
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        // takeAt hands the layout item over to the caller; deleting it leaves the widget alone.
        delete item;
    }
    const QFont font = AppTheme::font(textPixelSize_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int index = static_cast<int>(i);
        // An empty callback leaves the entry inert: no hand cursor, and presses go on to the
        // parent.
        std::function<void()> onTap;
        if (clickable_)
            onTap = [this, index] {
                // Reads the state at the time of the tap.
                emit entryToggled(index, !entries_[static_cast<std::size_t>(index)].shown);
            };
        auto* item = new LegendItemView(entries_[i], font, textColor_, std::move(onTap), this);
        item->setObjectName(QStringLiteral("legend_item_") + QString::number(index));
        layout_->addWidget(item);
        item->show();
    }
    updateGeometry();
}

}  // namespace vg

#include "moc_chart_legend.cpp"
