#include "widgets/layout_items.h"

#include <QLayout>
#include <QWidget>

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

}  // namespace vg
