/*
 * Stacks an app bar above a page and, through an event filter on that page, copies each later
 * window title into the bar.
 */
#include "shell/app_bar_page.h"

#include <QEvent>
#include <QVBoxLayout>

#include "shell/ov_app_bar.h"

namespace vg {

AppBarPage::AppBarPage(QWidget* page, ShellServices& services, QWidget* parent)
    : QWidget(parent), page_(page), appBar_(new OvAppBar(page->windowTitle(), services)) {
    setObjectName(QStringLiteral("app_bar_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBar_);
    column->addWidget(page_, 1);
    page_->installEventFilter(this);
}

bool AppBarPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::WindowTitleChange)
        appBar_->setTitle(page_->windowTitle());
    // The filter only listens: the title event still goes on to the page.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vg

#include "moc_app_bar_page.cpp"
