/*
 * Keeps a process-wide pointer to the living scope, through which both catalogues' of() functions
 * find their texts. A scope must be constructed and load() must succeed before of() can return
 * anything; until then it throws. The pointer has no lock, so scopes must not be created or
 * destroyed while another thread uses it.
 */
#include "l10n/localization_scope.h"

#include "core/debug_log.h"
#include "core/errors.h"
#include "l10n/catalogue_language.h"

namespace vg {

namespace {

LocalizationScope* currentScope = nullptr;

const Locale& fallbackLocale() {
    // Built at the first call, so it does not depend on the order in which static objects are
    // initialised.
    static const Locale english("en");
    return english;
}

}  // namespace

LocalizationScope::LocalizationScope(QObject* parent) : QObject(parent) {
    // When this throws, the destructor does not run for the rejected object, and the existing
    // scope stays current.
    if (currentScope != nullptr) {
        throw StateError("A LocalizationScope already exists");
    }
    currentScope = this;
}

LocalizationScope::~LocalizationScope() {
    if (currentScope == this) {
        currentScope = nullptr;
    }
}

LocalizationScope& LocalizationScope::current() {
    if (currentScope == nullptr) {
        throw StateError("No LocalizationScope exists");
    }
    return *currentScope;
}

bool LocalizationScope::hasCurrent() {
    return currentScope != nullptr;
}

void LocalizationScope::load(const Locale& requested) {
    const bool supported = isSupportedLocale(requested);
    if (!supported) {
        DebugLog::write("LocalizationScope", "Unsupported locale " + requested.toString() +
                                                 ", using " + fallbackLocale().toString());
    }
    const Locale& locale = supported ? requested : fallbackLocale();
    // The comparison is canonical: "en-us" after "en_US" returns here, while "en_GB" after "en_US"
    // loads again. Two unsupported locales in a row also return here, both having become English.
    if (isLoaded() && locale == locale_) {
        return;
    }
    // Look both up before replacing anything, so that a failure leaves the scope as it was.
    std::shared_ptr<const AppLocalizations> app = lookupAppLocalizations(locale);
    std::shared_ptr<const CloudModelsLocalizations> cloudModels =
        lookupCloudModelsLocalizations(locale);
    locale_ = locale;
    app_ = std::move(app);
    cloudModels_ = std::move(cloudModels);
    // Emitted last, so that directly connected slots already see the new locale and both new
    // catalogues.
    emit localeChanged();
}

std::shared_ptr<const AppLocalizations> LocalizationScope::app() const {
    if (!app_) {
        throw StateError("No message catalogue loaded");
    }
    return app_;
}

std::shared_ptr<const CloudModelsLocalizations> LocalizationScope::cloudModels() const {
    if (!cloudModels_) {
        throw StateError("No message catalogue loaded");
    }
    return cloudModels_;
}

std::shared_ptr<const AppLocalizations> AppLocalizations::of() {
    return LocalizationScope::current().app();
}

std::shared_ptr<const CloudModelsLocalizations> CloudModelsLocalizations::of() {
    return LocalizationScope::current().cloudModels();
}

}  // namespace vg

#include "moc_localization_scope.cpp"
