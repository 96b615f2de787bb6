#pragma once

#include <QObject>
#include <memory>

#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/locale.h"

namespace vg {

// Holds the message catalogues of the application's current language: the one place from
// which screens and services take their texts (AppLocalizations::of(),
// CloudModelsLocalizations::of()).
//
// The application creates exactly one scope, at start-up, and loads the locale of the
// language setting into it; the scope is current for as long as it lives. A load creates new
// catalogue objects for both catalogues and announces them with localeChanged(); loading the
// locale that is already loaded changes nothing. Holders of a catalogue keep theirs valid
// (shared ownership) but should read it afresh after localeChanged().
class LocalizationScope : public QObject {
    Q_OBJECT

  public:
    // Becomes the current scope. Throws StateError while another scope exists.
    explicit LocalizationScope(QObject* parent = nullptr);
    ~LocalizationScope() override;

    // The living scope. Throws StateError when there is none (a programming error).
    static LocalizationScope& current();
    static bool hasCurrent();

    // Loads both catalogues for the locale. A locale whose language the catalogues do not
    // serve falls back to English. Throws StateError when the language is supported but
    // its texts are missing from this build; the loaded catalogues then stay as they were.
    void load(const Locale& locale);

    bool isLoaded() const { return app_ != nullptr; }
    // The locale of the loaded catalogues (English after a fallback).
    const Locale& locale() const { return locale_; }

    // The loaded catalogues. Throw StateError before the first load (a programming error).
    std::shared_ptr<const AppLocalizations> app() const;
    std::shared_ptr<const CloudModelsLocalizations> cloudModels() const;

  signals:
    // New catalogues were loaded.
    void localeChanged();

  private:
    Locale locale_;
    std::shared_ptr<const AppLocalizations> app_;
    std::shared_ptr<const CloudModelsLocalizations> cloudModels_;
};

}  // namespace vg
