// The language steps of the tour: the interface switched to German, to Traditional Chinese and
// back to English; each switch brings the catalogues and the metric definitions along.
#include <memory>
#include <optional>

#include "account/locale_provider.h"
#include "app/app_root.h"
#include "core/jump_metric_table.h"
#include "l10n/localization_scope.h"
#include "tour_context.h"

namespace vg::tour {

namespace {

struct Language {
    const char* name;
    Locale locale;
    const char* settingsText;    // the app catalogue's "settings"
    const char* jumpHeightName;  // the loaded jump table's "jump_height_ni"
};

TourStep switchTo(const Language& language) {
    // The switch runs as a task of its own; the check waits for its end.
    auto task = std::make_shared<std::optional<QCoro::Task<>>>();
    auto done = std::make_shared<bool>(false);
    return {
        QStringLiteral("language-") + QLatin1String(language.name),
        [language, task, done](TourContext& context) {
            LocaleProvider& locales = context.app->root()->providers().locale;
            task->emplace([](LocaleProvider& locales, Locale locale,
                             std::shared_ptr<bool> done) -> QCoro::Task<> {
                co_await locales.setLocale(std::move(locale));
                *done = true;
            }(locales, language.locale, done));
        },
        [language, done](TourContext& context) {
            if (!Tour::waitUntil([&] { return *done; }))
                return QStringLiteral("the switch did not finish");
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
