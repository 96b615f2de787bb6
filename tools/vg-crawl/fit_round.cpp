#include "fit_round.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPixmap>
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

// English, German for its long words, Thai for its tall glyphs; English again last.
const char* const kLanguages[] = {"de", "th", "en"};

QString languageOnScreen() {
    return QString::fromStdString(LocalizationScope::current().locale().language());
}

void settle(int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    do {
        processEventsOrWait(std::chrono::milliseconds(10));
    } while (elapsed.elapsed() < milliseconds);
}

// Switches the application's language as the menu's picker does and waits until the screen
// reads in it; false when it did not switch.
bool switchLanguage(TourContext& context, const Locale& locale) {
    auto operation = std::make_shared<tour::Operation>();
    tour::track(context.app->root()->providers().locale.setLocale(locale), operation);
    if (!tour::waitFor(operation, 30'000, QStringLiteral("no answer")).isEmpty())
        return false;
    const bool switched = tour::Tour::waitUntil(
        [&] { return LocalizationScope::current().locale() == locale; }, 10'000);
    // Texts set anew ask their layouts for room, which come a turn of the event loop later.
    settle(100);
    return switched;
}

}  // namespace

FitRound::FitRound(const ControlList& expected, CrawlReport& report, QString pictureFolder)
    : expected_(expected), report_(report), pictureFolder_(std::move(pictureFolder)) {}

void FitRound::inOtherLanguages(TourContext& context, const QString& state,
                                const std::function<void(const QString& language)>& check) {
    for (const char* language : kLanguages) {
        const Locale locale{std::string(language)};
        if (!switchLanguage(context, locale)) {
            report_.fault(state, QStringLiteral("the fit check could not switch to ") +
                                     QLatin1String(language));
            continue;
        }
        if (locale.language() != "en")
            check(QLatin1String(language));
    }
}

void FitRound::atStop(TourContext& context, const QString& state,
                      const std::function<QWidget*()>& root) {
    QElapsedTimer elapsed;
    elapsed.start();
    checkShown(state, root(), {});
    checkMenus(state, root());
    inOtherLanguages(context, state, [&](const QString& language) {
        QWidget* shown = root();
        checkShown(state, shown, {});
        checkMenus(state, shown);
        if (shown != nullptr)
            shown->window()->grab().save(
                QDir(pictureFolder_)
                    .filePath(state + QLatin1Char('-') + language + QStringLiteral(".png")));
    });
    report_.note(QStringLiteral("fit check in en, de and th: %1 s")
                     .arg(elapsed.elapsed() / 1000.0, 0, 'f', 2));
}

void FitRound::checkOpened(TourContext& context, const QString& state,
                           const std::function<QWidget*()>& opened, const QString& kind,
                           const QString& pressed) {
    QWidget* shown = opened();
    if (shown == nullptr || !shown->isVisible())
        return;
    checkShown(state, shown, pressed);
    if (kindsInEachLanguage_.contains(kind))
        return;
    kindsInEachLanguage_.insert(kind);
    QElapsedTimer elapsed;
    elapsed.start();
    inOtherLanguages(context, state, [&](const QString& language) {
        QWidget* now = opened();
        if (now == nullptr || !now->isVisible())
            return;
        checkShown(state, now, pressed);
        now->window()->grab().save(QDir(pictureFolder_)
                                       .filePath(state + QLatin1Char('-') + kind +
                                                 QLatin1Char('-') + language +
                                                 QStringLiteral(".png")));
    });
    report_.note(QStringLiteral("fit check of %1 in de and th: %2 s")
                     .arg(kind)
                     .arg(elapsed.elapsed() / 1000.0, 0, 'f', 2));
}

void FitRound::checkPopup(const QString& state, QWidget* popup, const QString& pressed) {
    if (popup == nullptr || !popup->isVisible())
        return;
    if (auto* menu = qobject_cast<QMenu*>(popup)) {
        checkMenu(state, *menu, pressed);
        return;
    }
    checkShown(state, popup, pressed);
}

void FitRound::checkShown(const QString& state, QWidget* root, const QString& pressed) {
    take(state, findUnfitTexts(root), pressed);
}

void FitRound::checkMenus(const QString& state, QWidget* root) {
    if (root == nullptr)
        return;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        QMenu* menu = nullptr;
        if (auto* tool = qobject_cast<QToolButton*>(button))
            menu = tool->menu();
        else if (auto* push = qobject_cast<QPushButton*>(button))
            menu = push->menu();
        if (menu == nullptr || !button->isVisible() || !button->isEnabled())
            continue;
        // Where the button opens it; a menu that places itself moves as it shows.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        settle(30);
        checkMenu(state, *menu, {});
        menu->close();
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
        const QString key = where + QLatin1Char('|') + text.name() + QLatin1Char('|') + text.text;
        if (reported_.contains(key))
            continue;
        reported_.insert(key);
        const ControlList::Entry* entry = expected_.find(where, text.name(), text.text);
        report_.unfit(where,
                      text.describe() + (pressed.isEmpty() ? QString()
                                                           : QStringLiteral(" [after ") + pressed +
                                                                 QLatin1Char(']')),
                      entry != nullptr ? entry->note : QString());
    }
}

}  // namespace vg::crawl
