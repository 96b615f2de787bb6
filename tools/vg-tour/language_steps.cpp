// The language steps of the tour: the interface switched, on the menu's own picker, to German,
// to Traditional Chinese and back to English; each switch brings the catalogues and the
// metric definitions along.
#include <QMenu>
#include <QWidgetAction>
#include <algorithm>
#include <span>

#include "account/locale_info.h"
#include "account/locale_provider.h"
#include "app/app_root.h"
#include "core/jump_metric_table.h"
#include "l10n/localization_scope.h"
#include "shell/burger_menu.h"
#include "shell/language_picker_button.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "tour_context.h"

namespace vg::tour {

namespace {

struct Language {
    const char* name;
    Locale locale;
    const char* settingsText;    // the app catalogue's "settings"
    const char* jumpHeightName;  // the loaded jump table's "jump_height_ni"
};

// The language chosen as a user chooses it: in the open application menu, on its picker.
TourStep switchTo(const Language& language) {
    return {
        QStringLiteral("language-") + QLatin1String(language.name),
        [language](TourContext& context) {
            BurgerMenu* menu = context.app->root()->recordingPage()->appBar()->menu();
            menu->entries()->popup(QPoint(0, 0));
            Tour::waitUntil([&] { return menu->entries()->isVisible(); });
            auto* action = qobject_cast<QWidgetAction*>(menu->entry("menu_language"));
            auto* picker =
                action ? qobject_cast<LanguagePickerButton*>(action->defaultWidget()) : nullptr;
            if (picker == nullptr)
                throw std::runtime_error("the menu has no language picker");
            const std::span<const LocaleInfo> locales = supportedLocales();
            const auto chosen = std::ranges::find_if(
                locales, [&](const LocaleInfo& info) { return info.locale == language.locale; });
            if (chosen == locales.end())
                throw std::runtime_error("the picker does not offer the language");
            picker->setCurrentIndex(static_cast<int>(chosen - locales.begin()));
            Tour::waitUntil(
                [&] { return LocalizationScope::current().locale() == language.locale; });
            menu->entries()->hide();
        },
        [language](TourContext& context) {
            const LocaleProvider& locales = context.app->root()->providers().locale;
            if (!(locales.locale() == language.locale))
                return QStringLiteral("the locale is ") +
                       QString::fromStdString(locales.locale().toString());
            if (!(LocalizationScope::current().locale() == language.locale))
                return QStringLiteral("the catalogues are ") +
                       QString::fromStdString(LocalizationScope::current().locale().toString());
            const std::string settings = AppLocalizations::of()->settings();
            if (settings != language.settingsText)
                return QStringLiteral("the settings text reads ") +
                       QString::fromStdString(settings);
            const std::string jumpHeight =
                JumpMetricTable(JumpType::cmj, Stance::DUAL).metricByKey("jump_height_ni")->name;
            if (jumpHeight != language.jumpHeightName)
                return QStringLiteral("the jump height is named ") +
                       QString::fromStdString(jumpHeight);
            return QString();
        },
    };
}

}  // namespace

std::vector<TourStep> languageSteps() {
    return {
        switchTo({"de", Locale("de"), "Einstellungen", "Sprunghöhe (Kraftstoß)"}),
        // Traditional Chinese texts with the metric definitions of the Chinese files.
        switchTo({"zh_TW", Locale("zh", {}, "TW"), "設定", "跳跃高度（冲量）"}),
        switchTo({"en", Locale("en"), "Settings", "Jump Height (Impulse)"}),
    };
}

}  // namespace vg::tour
