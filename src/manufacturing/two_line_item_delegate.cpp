/*
 * Paints an item view entry as a title with an optional smaller line below it, and reports the
 * size that this layout takes. paint lets the widget's style draw the entry without its text and
 * then places both lines itself. sizeHint adds up the same font heights, gap and padding, so a
 * change to the layout in one method has to be made in the other.
 */
#include "manufacturing/two_line_item_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "widgets/material_color.h"

namespace vg {

namespace {

// Applied in full on the left and right but halved at the top and bottom, so an entry grows by 16
// pixels in width and 8 in height.
constexpr int kTwoLineItemDelegatePadding = 8;
constexpr int kLineGap = 2;
constexpr QRgb kSubtitleGrey = 0xFF9E9E9E;

QFont subtitleFont(const QFont& base) {
    QFont font = base;
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() returns
    // -1. A 13 pixel base gives 11; a 10 pixel base stops at 9.
    font.setPixelSize(std::max(9, QFontInfo(base).pixelSize() - 2));
    return font;
}

}  // namespace

void TwoLineItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString title = item.text;
    const QString subtitle = index.data(subtitleRole).toString();
    // The style draws the background and the selection; the texts are drawn here.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    painter->save();
    const QRect area =
        option.rect.adjusted(kTwoLineItemDelegatePadding, kTwoLineItemDelegatePadding / 2,
                             -kTwoLineItemDelegatePadding, -kTwoLineItemDelegatePadding / 2);
    const QFontMetrics titleMetrics(option.font);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(area.left(), area.top(), area.width(), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(title, Qt::ElideRight, area.width()));
    if (!subtitle.isEmpty()) {
        const QFont small = subtitleFont(option.font);
        const QFontMetrics smallMetrics(small);
        painter->setFont(small);
        painter->setPen(QColor::fromRgba(kSubtitleGrey));
        painter->drawText(QRect(area.left(), area.top() + titleMetrics.height() + kLineGap,
                                area.width(), smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(subtitle, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

QSize TwoLineItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const QFontMetrics titleMetrics(option.font);
    const QString subtitle = index.data(subtitleRole).toString();
    const QFontMetrics smallMetrics(subtitleFont(option.font));
    int width = titleMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    int height = titleMetrics.height() + kTwoLineItemDelegatePadding;
    if (!subtitle.isEmpty()) {
        width = std::max(width, smallMetrics.horizontalAdvance(subtitle));
        // With a title height of 16 and a subtitle height of 13 this gives 16 + 8 + 2 + 13 = 39;
        // paint takes off the 8 and fills the remaining 31.
        height += kLineGap + smallMetrics.height();
    }
    return {width + 2 * kTwoLineItemDelegatePadding, height};
}

}  // namespace vg

#include "moc_two_line_item_delegate.cpp"
