/*
 * Checks whether the texts of a widget, a menu or a dialog fit their room in the language now on
 * screen, and hands each misfit to the crawl report. A caller first sets the language with
 * switchTo, then passes in what is showing; the language is not a parameter of the checks but is
 * read from the current localization scope. The checks for states, menus and opened widgets all
 * end in take, which drops repeats and looks up the expected misfits. The sets of reported texts
 * and seen kinds last as long as the object, so they span states.
 */
#include "fit_round.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "account/locale_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "l10n/localization_scope.h"
#include "platform/event_wait.h"
#include "tour.h"
#include "tour_operation.h"

namespace vg::crawl {

namespace {

using tour::TourContext;

// German for its long words, Thai for its tall glyphs, besides English.
const char* const kOtherLanguages[] = {"de", "th"};

QString languageOnScreen() {
    return QString::fromStdString(LocalizationScope::current().locale().language());
}

// The loop tests the time after its body, so even a wait of 0 gives events one turn.
void settle(int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    do {
        processEventsOrWait(std::chrono::milliseconds(10));
    } while (elapsed.elapsed() < milliseconds);
}

}  // namespace

FitRound::FitRound(const ControlList& expected, CrawlReport& report, QString pictureFolder)
    : expected_(expected), report_(report), pictureFolder_(std::move(pictureFolder)) {}

QStringList FitRound::otherLanguages() {
    QStringList languages;
    for (const char* language : kOtherLanguages)
        languages.append(QLatin1String(language));
    return languages;
}

// Widgets of the old language may be deleted before this returns, so a caller should look up its
// widgets again instead of keeping plain pointers across the call.
bool FitRound::switchTo(TourContext& context, const QString& state, const QString& language) {
    const Locale locale{language.toStdString()};
    auto operation = std::make_shared<tour::Operation>();
    tour::track(context.app->root()->providers().locale.setLocale(locale), operation);
    // An empty text from waitFor means success. Only then does the second wait start, because the
    // answer to the operation and the locale taking effect are awaited separately, up to 30 and
    // then 10 seconds.
    const bool switched =
        tour::waitFor(operation, 30'000, QStringLiteral("no answer")).isEmpty() &&
        tour::Tour::waitUntil([&] { return LocalizationScope::current().locale() == locale; },
                              10'000);
    if (!switched) {
        report_.fault(state, "the fit check could not switch to " + language);
        return false;
    }
    // Texts set anew ask their layouts for room, which come a turn of the event loop later;
    // views built anew in the new language leave their old widgets to be deleted, which the
    // crawl's own waits (outside an event loop) do not do by themselves.
    settle(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

void FitRound::checkState(const QString& state, QWidget* root) {
    if (root == nullptr)
        return;
    checkShown(state, root, {});
    checkMenus(state, root);
    const QString language = languageOnScreen();
    // English gets no picture. For a state "home" in German the whole window, not just root, is
    // saved as home-de.png.
    if (language != QLatin1String("en"))
        root->window()->grab().save(
            QDir(pictureFolder_)
                .filePath(state + QLatin1Char('-') + language + QStringLiteral(".png")));
}

// Asking also marks the kind as seen, so a second call with the same kind gives false, whatever
// the state.
bool FitRound::firstOfKind(const QString& kind) {
    if (kindsSeen_.contains(kind))
        return false;
    kindsSeen_.insert(kind);
    return true;
}

void FitRound::checkOpened(const QString& state, QWidget* opened, const QString& pressed) {
    if (opened == nullptr || !opened->isVisible())
        return;
    if (auto* menu = qobject_cast<QMenu*>(opened)) {
        checkMenu(state, *menu, pressed);
        return;
    }
    checkShown(state, opened, pressed);
}

void FitRound::checkOpenedAgain(const QString& state, QWidget* opened, const QString& kind,
                                const QString& pressed) {
    // Unlike in checkOpened, a missing or hidden widget leaves a note here, since a dialog that
    // did not open again would otherwise go unchecked unnoticed.
    if (opened == nullptr || !opened->isVisible()) {
        report_.note("the fit check did not find " + kind + " again in " + languageOnScreen());
        return;
    }
    checkShown(state, opened, pressed);
    opened->window()->grab().save(QDir(pictureFolder_)
                                      .filePath(state + QLatin1Char('-') + kind + QLatin1Char('-') +
                                                languageOnScreen() + QStringLiteral(".png")));
}

void FitRound::checkShown(const QString& state, QWidget* root, const QString& pressed) {
    take(state, findUnfitTexts(root), pressed);
}

void FitRound::checkMenus(const QString& state, QWidget* root) {
    if (root == nullptr)
        return;
    // The waits below run the event loop, which may delete buttons listed here (a live page
    // rebuilding its rows): each is held by a guard and skipped once gone.
    const QList<QAbstractButton*> listed = root->findChildren<QAbstractButton*>();
    const QList<QPointer<QAbstractButton>> buttons(listed.cbegin(), listed.cend());
    for (const QPointer<QAbstractButton>& button : buttons) {
        if (button.isNull())
            continue;
        QMenu* menu = nullptr;
        if (auto* tool = qobject_cast<QToolButton*>(button))
            menu = tool->menu();
        else if (auto* push = qobject_cast<QPushButton*>(button))
            menu = push->menu();
        // Buttons of other classes leave menu null and are passed over, as are hidden or disabled
        // ones, whose menu a user could not open.
        if (menu == nullptr || !button->isVisible() || !button->isEnabled())
            continue;
        // Where the button opens it; a menu that places itself moves as it shows.
        const QPointer<QMenu> shown = menu;
        // popup returns at once, where exec would block until the menu closed; the settle after it
        // lets the menu be laid out before it is measured.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        settle(30);
        if (shown.isNull())
            continue;
        checkMenu(state, *shown, {});
        shown->close();
        settle(10);
    }
}

void FitRound::checkMenu(const QString& state, QMenu& menu, const QString& pressed) {
    take(state, menuPastItsWindow(menu), pressed);
    take(state, findUnfitTexts(&menu), pressed);
}

void FitRound::take(const QString& state, const std::vector<UnfitText>& found,
                    const QString& pressed) {
    const QString where = state + QLatin1Char('/') + languageOnScreen();
    for (const UnfitText& text : found) {
        // The press is not part of the key: a text found unfit after two presses in the same state
        // and language is reported once, naming the first press.
        const QString key = where + QLatin1Char('|') + text.name() + QLatin1Char('|') + text.text;
        if (reported_.contains(key))
            continue;
        reported_.insert(key);
        const ControlList::Entry* entry = expected_.find(where, text.name(), text.text);
        // An expected misfit is still reported, but with the note of its entry; an unexpected one
        // carries an empty note.
        report_.unfit(where,
                      text.describe() + (pressed.isEmpty() ? QString()
                                                           : QStringLiteral(" [after ") + pressed +
                                                                 QLatin1Char(']')),
                      entry != nullptr ? entry->note : QString());
    }
}

}  // namespace vg::crawl
