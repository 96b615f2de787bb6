#include "widgets/layout_items.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace vg {

void dropLayoutItems(QLayout& layout) {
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
        return entry.first->isHidden() == entry.second;
    });
    if (!changed)
        return;
    layout.setEnabled(false);
    for (const auto& [widget, visible] : widgets)
        widget->setVisible(visible);
    layout.setEnabled(true);
    layout.invalidate();
    layout.activate();
}

}  // namespace vg
