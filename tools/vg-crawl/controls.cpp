/*
 * Lists what can be pressed in a widget tree and gives each thing found a closure that presses it.
 * Finder goes through the root and its descendants, drops widgets that are hidden, disabled,
 * skipped or part of another control, and turns the others into Control values according to their
 * kind. The closures run after the walk has ended, so they hold guarded pointers or persistent
 * indexes and do nothing once their target is gone. An undo closure leads back to the value seen
 * when the list was made, so the list has to be made anew after the screen has changed.
 */
#include "controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

namespace vg::crawl {

namespace {

// Both limits count positions, not controls found: a disabled or current row among the first 12
// uses up a place without yielding a control.
constexpr int kItemsPerView = 12;
constexpr int kEntriesPerCombo = 12;

QString className(const QObject* object) {
    return QString::fromLatin1(object->metaObject()->className());
}

// The widget's place under `root`: object names where there are, else class and index among
// the siblings of that class.
QString pathOf(QWidget* widget, QWidget* root) {
    QStringList parts;
    // The root is left out of the path, so the root's own path is empty and a clickable root gets
    // the key "!card".
    for (QWidget* w = widget; w != nullptr && w != root; w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            parts.prepend(w->objectName());
            continue;
        }
        // Counts the earlier siblings of exactly this class, named ones included: the second
        // QLabel under a parent, if unnamed, becomes "QLabel#1". Inserting a sibling of the same
        // class before it changes the key.
        int index = 0;
        if (QWidget* parent = w->parentWidget()) {
            for (QObject* sibling : parent->children()) {
                if (sibling == w)
                    break;
                if (sibling->metaObject() == w->metaObject())
                    ++index;
            }
        }
        parts.prepend(className(w) + "#" + QString::number(index));
    }
    return parts.join(QLatin1Char('/'));
}

// Fits a text into one report line. Ampersands go because Qt uses them to mark shortcut letters; a
// text of 41 characters or more becomes 37 characters and three dots, 40 in all.
QString flat(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('&'));
    return text.size() > 40 ? text.left(37) + "..." : text;
}

// Gives for example: button QPushButton 'save' "Save". The text has to stay last, after a space
// and a double quote, because Crawler::fitInOtherLanguages() cuts the label there to compare
// controls whatever their language.
QString labelOf(const QString& kind, QWidget* widget, const QString& text) {
    QString label = kind + " " + className(widget);
    if (!widget->objectName().isEmpty())
        label += " '" + widget->objectName() + "'";
    if (!text.isEmpty())
        label += " \"" + flat(text) + "\"";
    return label;
}

void click(QWidget* widget, QPoint at) {
    if (widget != nullptr)
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

// Where a user presses the control: a check box or radio button laid out wider than its
// indicator and text takes presses only on those, not in the empty rest of its width.
QPoint pressPoint(QWidget* widget) {
    const bool check = qobject_cast<QCheckBox*>(widget) != nullptr;
    if (!check && qobject_cast<QRadioButton*>(widget) == nullptr)
        return widget->rect().center();
    // The style measures the click area from the text, icon and icon size, so the option has to
    // carry the button's own.
    QStyleOptionButton option;
    option.initFrom(widget);
    option.text = static_cast<QAbstractButton*>(widget)->text();
    option.iconSize = static_cast<QAbstractButton*>(widget)->iconSize();
    option.icon = static_cast<QAbstractButton*>(widget)->icon();
    const QRect area = widget->style()->subElementRect(
        check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, widget);
    // A style that reports no usable area leaves the middle of the widget as the point to press.
    return area.isValid() ? area.center() : widget->rect().center();
}

void clickCentre(QWidget* widget) {
    if (widget != nullptr)
        click(widget, pressPoint(widget));
}

// Parts of another control (a combo box's button, a spin box's field, a tab bar's arrows) and
// scroll bars are not controls of their own.
bool isPartOfAnother(QWidget* widget) {
    // Starts at the parent, so a combo box or tab bar is not taken for a part of itself, and stops
    // after the first window, so what owns a separate dialog does not count.
    for (QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QTabBar*>(w) || qobject_cast<QScrollBar*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return qobject_cast<QScrollBar*>(widget) != nullptr;
}

// Qt reports a widget as not visible or not enabled when an ancestor is hidden or disabled, so no
// walk up the tree is needed here.
bool usable(QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && widget->width() > 0 &&
           widget->height() > 0;
}

// The checked button that a press of `button` would uncheck: its group's or its exclusive
// siblings'.
QAbstractButton* checkedPartner(QAbstractButton* button) {
    // For a button that is itself the checked one of its group this returns the button; the undo
    // made in addButton() then presses that same button if it has become unchecked.
    if (QButtonGroup* group = button->group())
        return group->checkedButton();
    if (!button->autoExclusive() || button->parentWidget() == nullptr)
        return nullptr;
    for (QAbstractButton* sibling : button->parentWidget()->findChildren<QAbstractButton*>(
             QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling != button && sibling->autoExclusive() && sibling->isChecked())
            return sibling;
    }
    return nullptr;
}

// Collects the controls of one tree. run() moves the result out, so a Finder serves for a single
// run.
class Finder {
  public:
    Finder(QWidget* root, const std::function<bool(QWidget*)>& skip) : root_(root), skip_(skip) {}

    std::vector<Control> run() {
        QList<QWidget*> all = root_->findChildren<QWidget*>();
        // findChildren() returns descendants only; the root is added so that it can be a control
        // too.
        all.prepend(root_);
        for (QWidget* widget : all) {
            if (!usable(widget) || isPartOfAnother(widget) || skipped(widget))
                continue;
            visit(widget);
        }
        return std::move(controls_);
    }

  private:
    // A widget is skipped when it or an ancestor up to the root is refused, so refusing a
    // container leaves out what lies in it. An empty function skips nothing.
    bool skipped(QWidget* widget) const {
        for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
            if (skip_ && skip_(w))
                return true;
            if (w == root_)
                break;
        }
        return false;
    }

    void visit(QWidget* widget) {
        // The first kind that fits wins. The test for a pointing-hand cursor comes last, so a
        // button with such a cursor is still listed as a button, and plain containers yield
        // nothing.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            addButton(button);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            addComboEntries(combo);
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            addTabs(tabs);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            addSpin(spin);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            addItems(view);
        } else if (widget->testAttribute(Qt::WA_SetCursor) &&
                   widget->cursor().shape() == Qt::PointingHandCursor) {
            // A card or label that takes a click of its own.
            add({pathOf(widget, root_) + "!card",
                 labelOf("card", widget, {}),
                 widget,
                 nullptr,
                 [w = QPointer<QWidget>(widget)] { clickCentre(w); },
                 {}});
        }
    }

    void add(Control control) { controls_.push_back(std::move(control)); }

    void addButton(QAbstractButton* button) {
        const QString path = pathOf(button, root_);
        std::function<void()> undo;
        if (button->isCheckable()) {
            // Pressing a checked radio button again does not uncheck it, so undoing a press on B
            // while A was checked means pressing A. Without a partner, or with one still checked,
            // the button is pressed again only if its own state differs from the one noted here.
            QPointer<QAbstractButton> partner = checkedPartner(button);
            QPointer<QAbstractButton> self = button;
            const bool wasChecked = button->isChecked();
            undo = [self, partner, wasChecked] {
                if (partner != nullptr && !partner->isChecked())
                    clickCentre(partner);
                else if (self != nullptr && self->isChecked() != wasChecked)
                    clickCentre(self);
            };
        }
        const QString kind = qobject_cast<QToolButton*>(button) ? "tool button" : "button";
        add({path, labelOf(kind, button, button->text()), button, nullptr,
             [b = QPointer<QAbstractButton>(button)] { clickCentre(b); }, undo});
        // The entries of a button's menu become controls besides the button itself, with the
        // button's path at the start of their keys.
        QMenu* menu = nullptr;
        if (auto* push = qobject_cast<QPushButton*>(button))
            menu = push->menu();
        else if (auto* tool = qobject_cast<QToolButton*>(button))
            menu = tool->menu();
        if (menu != nullptr)
            addMenu(menu, path);
    }

    void addMenu(QMenu* menu, const QString& path) {
        int index = 0;
        for (QAction* action : menu->actions()) {
            // Counted before the tests below, so separators and hidden entries take a number too:
            // an unnamed third action is "path>3" whether or not the second one is shown.
            ++index;
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            // An entry that embeds a widget the caller wants skipped is left out as well.
            if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
                if (widgetAction->defaultWidget() != nullptr &&
                    skipped(widgetAction->defaultWidget()))
                    continue;
            }
            const QString name =
                action->objectName().isEmpty() ? QString::number(index) : action->objectName();
            // The head of a submenu is no control of its own; its entries are listed with the
            // head's name in their keys, as in "path>sub>entry".
            if (action->menu() != nullptr) {
                addMenu(action->menu(), path + ">" + name);
                continue;
            }
            QString label = "menu entry";
            if (!action->objectName().isEmpty())
                label += " '" + action->objectName() + "'";
            label += " \"" + flat(action->text()) + "\"";
            add({path + ">" + name,
                 label,
                 nullptr,
                 action,
                 [a = QPointer<QAction>(action)] {
                     if (a != nullptr)
                         a->trigger();
                 },
                 {}});
        }
    }

    // The range is tested at the time of the press because the combo box may have been filled anew
    // since it was listed. It also makes the undo do nothing where no entry was chosen before, as
    // the index is then -1.
    static void choose(QComboBox* combo, int index) {
        if (combo == nullptr || index < 0 || index >= combo->count())
            return;
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        const QModelIndex item =
            combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
        if (view->isVisible()) {
            view->scrollTo(item);
            click(view->viewport(), view->visualRect(item).center());
        }
        if (combo->currentIndex() != index) {
            // No popup on this platform: as the popup's click would.
            combo->hidePopup();
            // setCurrentIndex() does not emit the signals Qt keeps for a choice by the user, so
            // both are emitted by hand; handlers connected to them would not run otherwise.
            combo->setCurrentIndex(index);
            emit combo->activated(index);
            emit combo->textActivated(combo->itemText(index));
        }
    }

    void addComboEntries(QComboBox* combo) {
        const QString path = pathOf(combo, root_);
        // The current entry is not listed, since choosing it would change nothing, and it is what
        // each entry's undo chooses again.
        const int current = combo->currentIndex();
        for (int i = 0; i < combo->count() && i < kEntriesPerCombo; ++i) {
            const QModelIndex item =
                combo->model()->index(i, combo->modelColumn(), combo->rootModelIndex());
            if (i == current || !(combo->model()->flags(item) & Qt::ItemIsEnabled))
                continue;
            QPointer<QComboBox> c = combo;
            add({path + "!entry" + QString::number(i),
                 labelOf("combo entry", combo, combo->itemText(i)), combo, nullptr,
                 [c, i] { choose(c, i); }, [c, current] { choose(c, current); }});
        }
    }

    void addTabs(QTabBar* tabs) {
        const QString path = pathOf(tabs, root_);
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == current || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            QPointer<QTabBar> t = tabs;
            // Shared by press and undo. Tabs may have been removed in between, so the index is
            // tested against the count of the moment.
            const auto clickTab = [t](int index) {
                if (t != nullptr && index >= 0 && index < t->count())
                    click(t, t->tabRect(index).center());
            };
            add({path + "!tab" + QString::number(i), labelOf("tab", tabs, tabs->tabText(i)), tabs,
                 nullptr, [clickTab, i] { clickTab(i); },
                 [clickTab, current] { clickTab(current); }});
        }
    }

    void addSpin(QAbstractSpinBox* spin) {
        QPointer<QAbstractSpinBox> s = spin;
        // Steps down only from the maximum, where a step up would do nothing: with value and
        // maximum both 10 the press goes to 9 and the undo back to 10. Spin boxes of other kinds
        // are stepped up.
        bool up = true;
        if (auto* whole = qobject_cast<QSpinBox*>(spin))
            up = whole->value() < whole->maximum();
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(spin))
            up = real->value() < real->maximum();
        const auto step = [s](bool upwards) {
            if (s != nullptr)
                QTest::keyClick(s, upwards ? Qt::Key_Up : Qt::Key_Down);
        };
        add({pathOf(spin, root_) + "!step",
             labelOf(up ? "spin up" : "spin down", spin, spin->text()), spin, nullptr,
             [step, up] { step(up); }, [step, up] { step(!up); }});
    }

    void addItems(QAbstractItemView* view) {
        QAbstractItemModel* model = view->model();
        if (model == nullptr)
            return;
        const QString path = pathOf(view, root_);
        const QModelIndex current = view->currentIndex();
        // Persistent indexes follow their row when the model changes and turn invalid when it is
        // removed; a plain QModelIndex must not be kept until the press. With no current item this
        // one is invalid and the undo does nothing.
        const QPersistentModelIndex original(current);
        QPointer<QAbstractItemView> v = view;
        const auto clickItem = [v](const QPersistentModelIndex& item) {
            if (v == nullptr || !item.isValid())
                return;
            v->scrollTo(item);
            click(v->viewport(), v->visualRect(item).center());
        };
        for (int row = 0; row < model->rowCount(view->rootIndex()) && row < kItemsPerView; ++row) {
            const QModelIndex item = model->index(row, 0, view->rootIndex());
            if (item == current || !(model->flags(item) & Qt::ItemIsEnabled))
                continue;
            const QPersistentModelIndex target(item);
            add({path + "!item" + QString::number(row),
                 labelOf("list item", view, model->data(item).toString()), view, nullptr,
                 [clickItem, target] { clickItem(target); },
                 [clickItem, original] { clickItem(original); }});
        }
    }

    QWidget* root_;
    // Refers to the caller's function, so a Finder must not outlive it; findControls() uses it up
    // within one expression.
    const std::function<bool(QWidget*)>& skip_;
    std::vector<Control> controls_;
};

}  // namespace

std::vector<Control> findControls(QWidget* root, const std::function<bool(QWidget*)>& skip) {
    if (root == nullptr)
        return {};
    return Finder(root, skip).run();
}

}  // namespace vg::crawl
