/*
 * Takes pages off the end until one is left and selects it; an empty stack stays as it is.
 */
#include "app/page_stack.h"

#include <QStackedWidget>

namespace vg {

void closePagesAboveFirst(QStackedWidget& pages) {
    while (pages.count() > 1) {
        QWidget* top = pages.widget(pages.count() - 1);
        pages.removeWidget(top);
        top->deleteLater();
    }
    if (pages.count() > 0)
        pages.setCurrentIndex(0);
}

}  // namespace vg
