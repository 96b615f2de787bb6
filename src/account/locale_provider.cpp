/*
 * Restores or switches the interface language and brings the global metric definitions along with
 * it. Both entry points run the same sequence: settle locale_, load the tables, await the language
 * handler, then emit changed(). Table failures are reported and answered with the English tables,
 * so they do not stop a switch. Opening the preferences comes first, so a store that cannot be
 * opened leaves the locale and the tables untouched.
 */
#include "account/locale_provider.h"

#include <QStringList>
#include <array>
#include <utility>

#include "account/locale_info.h"
#include "core/debug_log.h"
#include "core/metric_definition_kind.h"
#include "core/metric_definitions.h"
#include "platform/crash_reporter.h"

namespace vg {

namespace {

QString assetKey(MetricDefinitionKind kind, const std::string& languageCode) {
    return QString::fromStdString(documentAssetPath(kind, languageCode));
}

// "de", or "zh_TW" with a country.
QString storedForm(const Locale& locale) {
    QString text = QString::fromStdString(locale.language());
    if (!locale.country().empty())
        text += QLatin1Char('_') + QString::fromStdString(locale.country());
    return text;
}

// Reads back what storedForm writes: "zh_TW" gives language zh and country TW, "de" gives the
// language alone. Parts after a second underscore are ignored, and an empty text gives an empty
// language, which isSupported then turns down.
Locale fromStoredForm(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('_'));
    return parts.size() == 1 ? Locale(parts[0].toStdString())
                             : Locale(parts[0].toStdString(), {}, parts[1].toStdString());
}

}  // namespace

LocaleProvider::LocaleProvider(SafeSharedPreferences& preferences, const AssetLocator& assets,
                               ErrorHandler onError, LanguageChangedHandler onLanguageChanged,
                               QObject* parent)
    : QObject(parent),
      preferences_(preferences),
      loader_(assets),
      onError_(std::move(onError)),
      onLanguageChanged_(std::move(onLanguageChanged)) {}

LocaleProvider::ErrorHandler LocaleProvider::reportingTo(CrashReporter& crashReporter) {
    return [&crashReporter](const QString& message) {
        crashReporter.captureException(QStringLiteral("Exception"), message);
    };
}

bool LocaleProvider::isSupported(const Locale& locale) {
    for (const LocaleInfo& offered : supportedLocales()) {
        if (offered.locale.language() == locale.language() &&
            (offered.locale.country().empty() || offered.locale.country() == locale.country()))
            return true;
    }
    return false;
}

QCoro::Task<> LocaleProvider::loadSavedLocale() {
    PreferencesStore& store = preferences_.getInstance();
    // With nothing stored the locale goes back to English; with an unsupported value it stays what
    // it was. The tables are loaded in either case.
    if (const auto stored = store.getString(selectedLocaleKey)) {
        const Locale saved = fromStoredForm(*stored);
        if (isSupported(saved))
            locale_ = saved;
    } else {
        locale_ = Locale("en");
    }
    loadTables();
    co_await finishSwitch();
}

QCoro::Task<> LocaleProvider::setLocale(Locale requested) {
    PreferencesStore& store = preferences_.getInstance();
    // The check is finished before the move, so isSupported sees the locale intact. What gets
    // stored is the outcome, so an unsupported request is saved as en.
    locale_ = isSupported(requested) ? std::move(requested) : Locale("en");
    store.setString(selectedLocaleKey, storedForm(locale_));
    loadTables();
    co_await finishSwitch();
}

QCoro::Task<> LocaleProvider::finishSwitch() {
    if (onLanguageChanged_) {
        // The handler takes the code by reference; this local lives in the coroutine's frame and
        // keeps it valid until the await ends. If the handler throws, changed() is not sent.
        QString language = QString::fromStdString(locale_.language());
        co_await onLanguageChanged_(std::move(language));
    }
    emit changed();
}

// locale_ keeps the chosen language even when its tables fail and the English ones are installed.
// If English fails too, the tables already installed stay in use.
void LocaleProvider::loadTables() {
    const std::string language = locale_.language();
    try {
        installTables(language);
    } catch (const std::exception& e) {
        if (onError_) {
            onError_(QStringLiteral("Failed to load metric tables for locale %1: %2")
                         .arg(QString::fromStdString(language), QString::fromUtf8(e.what())));
        }
        DebugLog::write(std::string("Failed to load jump metric table for locale : ") + e.what());
        try {
            installTables("en");
        } catch (const std::exception& again) {
            const std::string message =
                std::string("Failed to load English fallback metric tables: ") + again.what();
            if (onError_)
                onError_(QString::fromStdString(message));
            DebugLog::write(message);
        }
    }
}

void LocaleProvider::installTables(const std::string& languageCode) {
    // Every document is read before any is installed, so a missing file leaves all kinds as
    // they were. The pogo table and the single-pogo-jump table read one document.
    std::array<nlohmann::ordered_json, kMetricDefinitionKindCount> documents;
    for (std::size_t i = 0; i < kMetricDefinitionLoadOrder.size(); ++i) {
        const MetricDefinitionKind kind = kMetricDefinitionLoadOrder[i];
        // Only the entry just before is compared, so kinds that read one document must be
        // neighbours in the load order to share a read.
        if (i > 0 && documentFolder(kind) == documentFolder(kMetricDefinitionLoadOrder[i - 1])) {
            documents[i] = documents[i - 1];
            continue;
        }
        // For en both keys name the same asset, and English is merged with itself.
        documents[i] = loader_.loadWithBaseline(assetKey(kind, "en"), assetKey(kind, languageCode));
    }
    for (std::size_t i = 0; i < kMetricDefinitionLoadOrder.size(); ++i)
        MetricDefinitions::load(kMetricDefinitionLoadOrder[i], documents[i]);
}

}  // namespace vg

#include "moc_locale_provider.cpp"
