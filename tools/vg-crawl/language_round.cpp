/*
 * Switches the running application through its offered languages with real clicks in the menu and
 * checks after each that nothing was lost. The page on top and the number of logged samples are
 * noted first; each switch is then awaited, leftover popups are closed, and page, samples and the
 * text of the save button are compared. Failures are returned, while what the button read is
 * gathered for the report. It needs a results page on top with a visible menu.
 */
#include "language_round.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QWidgetAction>

#include "account/locale_info.h"
#include "account/locale_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shell/burger_menu.h"
#include "shell/language_picker_button.h"
#include "tour.h"
#include "widgets/widget_dialog_host.h"

namespace vg::crawl {

namespace {

using tour::Tour;
using tour::TourContext;

// The menu of the app bar the window shows now (a results page has its own).
BurgerMenu* shownMenu(TourContext& context) {
    // Pages lower in the stack keep their own menus as hidden children of the window, hence the
    // test for visibility.
    for (BurgerMenu* menu : context.app->window().findChildren<BurgerMenu*>()) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// Opens the menu and picks the language in its own picker, as a user does.
QString chooseFromTheMenu(TourContext& context, int index) {
    BurgerMenu* menu = shownMenu(context);
    if (menu == nullptr)
        return QStringLiteral("no menu on screen");
    // popup() returns at once, unlike exec(), so the code can go on to use the open menu. The
    // events are processed before the picker is looked at, since it becomes visible only with the
    // menu.
    menu->entries()->popup(menu->mapToGlobal(QPoint(0, menu->height())));
    QCoreApplication::processEvents();
    auto* action = qobject_cast<QWidgetAction*>(menu->entry(QStringLiteral("menu_language")));
    auto* picker =
        action != nullptr ? qobject_cast<LanguagePickerButton*>(action->defaultWidget()) : nullptr;
    if (picker == nullptr || !picker->isVisible())
        return QStringLiteral("the menu shows no language picker");
    picker->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* view = picker->view();
    // The index is a position in supportedLocales(), used here as the picker's row, so both must
    // list the languages in the same order.
    const QModelIndex item = picker->model()->index(index, 0);
    if (!view->isVisible())
        return QStringLiteral("the language picker's list did not open");
    // An item outside the visible part of the list has its rectangle outside the viewport, and the
    // click would miss it. The click goes to the viewport because that is where an item view takes
    // its mouse events, and visualRect is given in its coordinates.
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    return QString();
}

}  // namespace

QStringList LanguageRound::run(TourContext& context) {
    QStringList failures;
    QStackedWidget* pages = context.app->window().pageStack();
    // A QPointer turns null when the page is destroyed, so the comparison after a switch does not
    // touch a dead widget.
    const QPointer<QWidget> page = pages->currentWidget();
    const std::size_t samples =
        context.app->root()->providers().forceDataContainer.loggedSamples().size();
    const LocaleProvider& locales = context.app->root()->providers().locale;
    const std::span<const LocaleInfo> offered = supportedLocales();
    if (offered.size() != 12)
        failures.append(QStringLiteral("%1 languages offered, not 12").arg(offered.size()));
    // Each language, then English again.
    std::vector<std::size_t> order;
    // With 12 languages the order is 1 to 11 and then 0, so the round ends in the language it
    // returns the application to.
    for (std::size_t i = 1; i < offered.size(); ++i)
        order.push_back(i);
    order.push_back(0);
    for (std::size_t i : order) {
        const LocaleInfo& language = offered[i];
        const QString name = QString::fromStdString(language.locale.toString());
        if (const QString failure = chooseFromTheMenu(context, static_cast<int>(i));
            !failure.isEmpty()) {
            failures.append(name + ": " + failure);
            break;
        }
        // Both are awaited: the provider holds the choice, the scope holds the texts the widgets
        // read.
        const bool switched = Tour::waitUntil([&] {
            return locales.locale() == language.locale &&
                   LocalizationScope::current().locale() == language.locale;
        });
        // The list and the menu may both still be open and would stand in the way of the next
        // press. The limit of three ends the loop even if a popup refuses to close.
        for (int round = 0; round < 3 && QApplication::activePopupWidget() != nullptr; ++round)
            QApplication::activePopupWidget()->close();
        Tour::waitUntil([] { return false; }, 100);
        if (!switched) {
            failures.append(name + ": the language did not switch");
            continue;
        }
        // Without the page there is nothing left to check, so the round ends; a language that
        // merely failed to switch is skipped and the next one is tried.
        if (page == nullptr || pages->currentWidget() != page) {
            failures.append(name + ": the results page did not survive");
            break;
        }
        if (context.app->root()->providers().forceDataContainer.loggedSamples().size() != samples)
            failures.append(name + ": the recording did not survive");
        // A text of the page in the chosen language.
        auto* save = page->findChild<QPushButton*>(QStringLiteral("save_data_button"));
        const QString expected = QString::fromStdString(AppLocalizations::of()->saveData());
        // The page takes its new texts from the catalogue's change, which may come a turn later.
        Tour::waitUntil([&] { return save != nullptr && save->text() == expected; });
        if (save == nullptr || save->text() != expected)
            failures.append(QStringLiteral("%1: Save data reads \"%2\", not \"%3\"")
                                .arg(name, save != nullptr ? save->text() : QString(), expected));
        // Kept also when the text was wrong, so the report shows what was read. The caller splits
        // the line at its first colon into language and finding.
        results_.append(
            QStringLiteral("%1 (%2): Save data reads \"%3\"")
                .arg(language.nativeName, name, save != nullptr ? save->text() : QString()));
    }
    return failures;
}

}  // namespace vg::crawl
