/*
 * Records what the visible widgets of the application show and compares two such records. Starting
 * from each visible top-level window, the recursive walk stores a name, two flags and a state
 * string for each widget, keyed by its address. Both comparisons match entries by that key and
 * read the stored strings and flags, not the widgets, so a snapshot can still be compared after
 * its widgets have been deleted.
 */
#include "widget_facts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>

namespace vg::crawl {

namespace {

// The first matching cast decides, and subclasses match too, so a check box is read as a button:
// text "Zero" gives "Zero" unchecked and "Zero|on" checked.
QString stateOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text() + (button->isCheckable() && button->isChecked() ? "|on" : "");
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    // A hash keeps the state short however long the document is. A report line for such a widget
    // therefore shows two numbers, not the text.
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return QString::number(qHash(edit->toPlainText()));
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return QString::number(qHash(edit->toPlainText()));
    // The index tells apart two entries with equal text; the text catches typing in an editable
    // box, which can leave the index alone.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return QString::number(combo->currentIndex()) + "|" + combo->currentText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget))
        return QString::number(slider->value());
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
        return QString::number(tabs->currentIndex());
    // The page's address is used, so another page at the same index still counts as a change.
    if (const auto* stack = qobject_cast<const QStackedWidget*>(widget))
        return QString::number(quintptr(stack->currentWidget()));
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        const QModelIndex current = view->currentIndex();
        // Current cell in row 2, column 0 with three cells selected gives "2,0|3"; without a
        // current cell it starts "-1,-1".
        return QStringLiteral("%1,%2|%3")
            .arg(current.row())
            .arg(current.column())
            .arg(view->selectionModel() != nullptr
                     ? view->selectionModel()->selectedIndexes().size()
                     : 0);
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title() + (group->isCheckable() && group->isChecked() ? "|on" : "");
    return widget->isWindow() ? widget->windowTitle() : QString();
}

QString nameOf(const QWidget* widget) {
    const QString object = widget->objectName();
    const QString cls = QString::fromLatin1(widget->metaObject()->className());
    return object.isEmpty() ? cls : cls + " '" + object + "'";
}

QString shortText(const QString& text) {
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // 41 characters become 37 plus three dots, which is 40 again.
    return flat.size() > 40 ? flat.left(37) + "..." : flat;
}

}  // namespace

void WidgetSnapshot::add(QWidget* widget) {
    WidgetFacts facts;
    facts.widget = widget;
    facts.name = nameOf(widget);
    facts.visible = widget->isVisible();
    facts.enabled = widget->isEnabled();
    // A hidden widget gets an empty state, so text changed while it is hidden makes no difference
    // between snapshots.
    facts.state = facts.visible ? stateOf(widget) : QString();
    // Copied out because the facts are moved into the hash next.
    const bool visible = facts.visible;
    facts_.insert(quintptr(widget), std::move(facts));
    // What a hidden widget holds cannot be seen: its own facts say it is hidden.
    if (!visible)
        return;
    // Child windows such as dialogs are left out here because take() reaches the visible ones as
    // top-level widgets; visiting them here too would walk them twice.
    for (QObject* child : widget->children()) {
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
            add(static_cast<QWidget*>(child));
    }
}

WidgetSnapshot WidgetSnapshot::take() {
    WidgetSnapshot snapshot;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            snapshot.add(top);
    }
    return snapshot;
}

QStringList WidgetSnapshot::changesSince(const WidgetSnapshot& before,
                                         const QSet<quintptr>& ignored, int limit) const {
    QStringList changes;
    const auto add = [&](const QString& line) {
        // Lines beyond the limit are dropped. The hash has no fixed order, so which ones remain is
        // not predictable.
        if (changes.size() < limit)
            changes.append(line);
    };
    for (auto it = facts_.cbegin(); it != facts_.cend(); ++it) {
        if (ignored.contains(it.key()))
            continue;
        const WidgetFacts& now = it.value();
        const auto earlier = before.facts_.constFind(it.key());
        // Children of a hidden widget are not recorded. When a panel is shown, the panel is
        // reported as "shown" and its visible children as "appeared".
        if (earlier == before.facts_.cend()) {
            if (now.visible)
                add(now.name + " appeared");
            continue;
        }
        if (*earlier == now || (!earlier->visible && !now.visible))
            continue;
        // One line for each widget: visibility outranks the enabled flag, which outranks the
        // state.
        if (earlier->visible != now.visible)
            add(now.name + (now.visible ? " shown" : " hidden"));
        else if (earlier->enabled != now.enabled)
            add(now.name + (now.enabled ? " enabled" : " disabled"));
        else
            add(now.name + " \"" + shortText(earlier->state) + "\" -> \"" + shortText(now.state) +
                "\"");
    }
    // The reverse case: when a panel is hidden, its formerly visible children are missing from
    // this snapshot and count as "gone" although they may still exist.
    for (auto it = before.facts_.cbegin(); it != before.facts_.cend(); ++it) {
        if (!ignored.contains(it.key()) && it->visible && !facts_.contains(it.key()))
            add(it->name + " gone");
    }
    return changes;
}

// Symmetric: keys found on one side only are included as well. The result has the type that
// changesSince() takes as `ignored`.
QSet<quintptr> WidgetSnapshot::differingWidgets(const WidgetSnapshot& other) const {
    QSet<quintptr> keys;
    for (auto it = facts_.cbegin(); it != facts_.cend(); ++it) {
        const auto there = other.facts_.constFind(it.key());
        if (there == other.facts_.cend() || !(*there == it.value()))
            keys.insert(it.key());
    }
    for (auto it = other.facts_.cbegin(); it != other.facts_.cend(); ++it) {
        if (!facts_.contains(it.key()))
            keys.insert(it.key());
    }
    return keys;
}

}  // namespace vg::crawl
