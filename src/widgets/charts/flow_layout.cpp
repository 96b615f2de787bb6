/*
 * Measures and places items in wrapped rows for Qt's layout system. heightForWidth() and
 * setGeometry() both go through arrange(), one only to measure and the other to move the items, so
 * the height reported for a width follows the same row breaks as the final placement. The layout
 * owns the items in its list until takeAt() hands one out.
 */
#include "widgets/charts/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace vg {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontalSpacing_(horizontalSpacing), verticalSpacing_(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The items must be deleted here, while this class's takeAt() can still be called; the loop ends
// when the empty list gives null.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    // The zero height does no harm: arrange() reads only the top, the left and the width of its
    // area.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    // One row of everything: the width a parent should offer when it can.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        // Spacing goes between items only: widths 50 and 70 with a spacing of 8 give 128.
        if (width > 0)
            width += horizontalSpacing_;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Row {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    // Starting with one empty row keeps rows.back() valid; if no item is placed, the second loop
    // skips that row.
    QList<Row> rows(1);
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        Row* row = &rows.back();
        const int needed = row->items.isEmpty() ? hint.width() : hint.width() + horizontalSpacing_;
        // The first item of a row stays even when it is wider than the area. With a width of 100
        // and a spacing of 8, items of 40 and 50 fill 98, so a third of 10 starts a new row.
        if (!row->items.isEmpty() && row->width + needed > area.width()) {
            rows.append(Row{});
            // Appending may move the rows in memory, so the pointer is fetched again.
            row = &rows.back();
        }
        // Computed afresh because `needed` may include a spacing that the first item of a new row
        // must not get.
        row->width += row->items.isEmpty() ? hint.width() : hint.width() + horizontalSpacing_;
        row->height = std::max(row->height, hint.height());
        row->items.append(item);
    }
    int y = area.top();
    for (const Row& row : rows) {
        if (row.items.isEmpty())
            continue;
        int x = area.left();
        if (alignment() & Qt::AlignHCenter)
            x += std::max(0, (area.width() - row.width) / 2);
        else if (alignment() & Qt::AlignRight)
            x += std::max(0, area.width() - row.width);
        for (QLayoutItem* item : row.items) {
            const QSize hint = item->sizeHint();
            if (apply)
                item->setGeometry(QRect(QPoint(x, y + (row.height - hint.height()) / 2), hint));
            x += hint.width() + horizontalSpacing_;
        }
        y += row.height + verticalSpacing_;
    }
    // Each placed row added a spacing below itself, and the last one is taken off: rows of 20 and
    // 30 with a spacing of 4 advance y by 58 and use 54.
    const int used = y == area.top() ? 0 : y - verticalSpacing_ - area.top();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

}  // namespace vg
