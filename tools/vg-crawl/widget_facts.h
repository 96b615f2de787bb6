#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace vg::crawl {

// What a user can see of one widget: whether it shows and can be used, and its text, check
// state, value or current index.
struct WidgetFacts {
    QPointer<QWidget> widget;
    QString name;  // class and object name, for the report
    bool visible = false;
    bool enabled = false;
    QString state;  // text, check state, value, index

    bool operator==(const WidgetFacts& other) const {
        return visible == other.visible && enabled == other.enabled && state == other.state;
    }
};

// Every widget of the application's top-level windows (the main window, its dialogs,
// popups) by identity, as it is now.
class WidgetSnapshot {
  public:
    static WidgetSnapshot take();

    // What changed from `before` to this one that a user could notice (a widget shown, hidden,
    // made, gone, enabled, disabled, retexted, checked, moved to another value), leaving out
    // the widgets in `ignored`. At most `limit` lines.
    QStringList changesSince(const WidgetSnapshot& before, const QSet<quintptr>& ignored = {},
                             int limit = 4) const;
    // The widgets that differ between the two, whatever their visibility.
    QSet<quintptr> differingWidgets(const WidgetSnapshot& other) const;

  private:
    void add(QWidget* widget);

    QHash<quintptr, WidgetFacts> facts_;
};

}  // namespace vg::crawl
