#pragma once

#include <QWidget>

#include "shell/shell_services.h"

namespace vg {

class OvAppBar;

// A page of the window's page stack under the application's app bar, as the results pages
// are shown: the bar on top, the page below. The bar's title is the page's window title, and
// follows it (a page names itself with setWindowTitle(); most leave it empty).
class AppBarPage : public QWidget {
    Q_OBJECT

  public:
    AppBarPage(QWidget* page, ShellServices& services, QWidget* parent = nullptr);

    QWidget* page() const { return page_; }
    OvAppBar* appBar() const { return appBar_; }

    // The page of type T shown in `widget`: the widget itself, or the page under its app bar.
    template <typename T>
    static T* pageIn(QWidget* widget) {
        if (auto* framed = qobject_cast<AppBarPage*>(widget))
            return qobject_cast<T*>(framed->page());
        return qobject_cast<T*>(widget);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* page_;
    OvAppBar* appBar_;
};

}  // namespace vg
