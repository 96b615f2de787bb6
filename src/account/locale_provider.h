#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "account/metric_table_loader.h"
#include "account/safe_shared_preferences.h"
#include "l10n/locale.h"

namespace vg {

class CrashReporter;

// The language of the user interface. It restores the stored language at start-up and
// switches it on request; each time it loads the metric definitions, groups and event
// annotations of every analysis kind in that language (English laid under it) and then
// announces the new locale with changed(). The message catalogues follow it: the root window
// loads the catalogues of locale() when it is announced.
//
// The asset files are local and read synchronously, so a switch puts every table in the new
// language before anyone can observe it, and two quick switches cannot interleave.
class LocaleProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* selectedLocaleKey = "selected_locale";

    using ErrorHandler = std::function<void(const QString& message)>;
    using LanguageChangedHandler = std::function<QCoro::Task<>(const QString& languageCode)>;

    // `onError` hears of tables that could not be loaded; `onLanguageChanged` is awaited after
    // every load, before the announcement (none: nothing to do).
    LocaleProvider(SafeSharedPreferences& preferences, const AssetLocator& assets,
                   ErrorHandler onError, LanguageChangedHandler onLanguageChanged = {},
                   QObject* parent = nullptr);

    // The error handler of the application: the message goes to the crash-report client as a
    // captured exception.
    static ErrorHandler reportingTo(CrashReporter& crashReporter);

    // Whether the interface offers the locale: an offered language with no country, or with
    // the same country (so zh_TW is offered through zh, and de_AT through de).
    static bool isSupported(const Locale& locale);

    // en until a language is restored or chosen.
    const Locale& locale() const { return locale_; }

    // Restores the stored language (an unsupported one is ignored, and left stored as it is),
    // loads the tables and announces. Throws when the store cannot be opened or the stored
    // value is no text.
    QCoro::Task<> loadSavedLocale();
    // Switches to the locale (English when it is not offered), stores it, loads the tables
    // and announces. Throws when the store cannot be opened.
    QCoro::Task<> setLocale(Locale requested);

  signals:
    void changed();

  private:
    void loadTables();
    void installTables(const std::string& languageCode);
    QCoro::Task<> finishSwitch();

    SafeSharedPreferences& preferences_;
    MetricTableLoader loader_;
    ErrorHandler onError_;
    LanguageChangedHandler onLanguageChanged_;
    Locale locale_{"en"};
};

}  // namespace vg
