/*
 * Stateless helpers for refilling, showing or centring what a Qt layout holds; each touches just
 * the layout and widgets passed to it.
 */
#include "widgets/layout_items.h"

#include <QBoxLayout>
#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace vg {

void dropLayoutItems(QLayout& layout) {
    // Taking index 0 shifts the rest down, and takeAt returns null once the layout is empty, which
    // ends the loop.
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void setLayoutWidgetsVisible(QLayout& layout,
                             const std::vector<std::pair<QWidget*, bool>>& widgets) {
    const bool changed = std::any_of(widgets.begin(), widgets.end(), [](const auto& entry) {
        // isHidden is the widget's own flag, so the test also holds while its parent is not shown.
        return entry.first->isHidden() == entry.second;
    });
    if (!changed)
        return;
    // While disabled, the layout ignores the requests that each setVisible causes.
    layout.setEnabled(false);
    for (const auto& [widget, visible] : widgets)
        widget->setVisible(visible);
    layout.setEnabled(true);
    layout.invalidate();
    layout.activate();
}

void setVisibleOnceLaidOut(QWidget& widget, bool visible) {
    if (!visible || !widget.isWindow())
        widget.setVisible(visible);
}

void addCentredColumn(QBoxLayout& layout, QWidget* column) {
    // Beside two stretches the column gets its own width when the row's height is worked out.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    layout.addLayout(row);
}

}  // namespace vg
