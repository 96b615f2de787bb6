/*
 * Exercises the scope that holds the current catalogues, and the direct lookups that work without
 * it. A scope must exist and have loaded a locale before the static accessors of the catalogues
 * succeed; until then they throw. Loading replaces both catalogues and signals the change. An
 * unsupported locale falls back to English when loaded through the scope but throws when looked up
 * directly.
 */
#include "l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "core/debug_log.h"
#include "core/errors.h"
#include "l10n/app_localizations_en.h"
#include "l10n/cloud_models_localizations_en.h"

namespace vg {
namespace {

TEST(LocalizationScopeTest, OfFailsOutsideALoadedScope) {
    EXPECT_FALSE(LocalizationScope::hasCurrent());
    EXPECT_THROW(AppLocalizations::of(), StateError);
    LocalizationScope scope;
    EXPECT_TRUE(LocalizationScope::hasCurrent());
    // Creating the scope is not enough: it is current but holds no catalogue until load is called.
    EXPECT_THROW(AppLocalizations::of(), StateError);
    EXPECT_THROW(CloudModelsLocalizations::of(), StateError);
}

TEST(LocalizationScopeTest, OnlyOneScopeLivesAtATime) {
    {
        LocalizationScope scope;
        // The failed construction must leave the first scope registered, as the next line checks.
        EXPECT_THROW(LocalizationScope second, StateError);
        EXPECT_EQ(&LocalizationScope::current(), &scope);
    }
    // Leaving the block destroyed the scope and freed the slot, so a new one may be created.
    EXPECT_THROW(LocalizationScope::current(), StateError);
    LocalizationScope next;
    EXPECT_EQ(&LocalizationScope::current(), &next);
}

TEST(LocalizationScopeTest, LoadInstallsBothCataloguesAndAnnouncesThem) {
    LocalizationScope scope;
    int announcements = 0;
    // A lambda connected without a context object runs directly during the emit, so the counter is
    // up to date once load returns.
    QObject::connect(&scope, &LocalizationScope::localeChanged, [&] { ++announcements; });

    scope.load(Locale("en", "", "US"));
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(scope.locale().toString(), "en_US");
    EXPECT_EQ(AppLocalizations::of()->okButton(), "OK");
    EXPECT_EQ(CloudModelsLocalizations::of()->ok(), "OK");
    const AppLocalizations& app = *AppLocalizations::of();
    EXPECT_EQ(typeid(app), typeid(AppLocalizationsEn));

    // The same locale again keeps the loaded objects.
    const auto before = AppLocalizations::of();
    // "en-us" and en_US are equal in canonical form, so this counts as the same locale.
    scope.load(Locale::parse("en-us"));
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(AppLocalizations::of(), before);

    // Another locale creates new objects; a holder keeps its old one valid.
    scope.load(Locale("en", "", "GB"));
    EXPECT_EQ(announcements, 2);
    // The old object is still held here, so the new one cannot reuse its address and the
    // comparison is meaningful.
    EXPECT_NE(AppLocalizations::of(), before);
    EXPECT_EQ(before->close(), "Close");
}

TEST(LocalizationScopeTest, UnsupportedLocaleFallsBackToEnglish) {
    LocalizationScope scope;
    DebugLog::Capture log;
    scope.load(Locale("pt", "", "BR"));
    // The scope reports the locale it really uses, not the requested pt_BR.
    EXPECT_EQ(scope.locale().toString(), "en");
    EXPECT_EQ(AppLocalizations::of()->cancel(), "Cancel");
    EXPECT_TRUE(log.contains("[LocalizationScope] Unsupported locale pt_BR, using en"));
}

TEST(LocalizationScopeTest, DirectLookupOfAnUnsupportedLocaleThrows) {
    try {
        lookupAppLocalizations(Locale("iw"));
        ADD_FAILURE();
    } catch (const ArgumentError& e) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test and the rest of the message is free. The message shows "he" for the requested "iw",
        // the canonical code.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "AppLocalizations.delegate failed to load unsupported locale \"he\". ", 0),
                  0u);
    }
    try {
        lookupCloudModelsLocalizations(Locale("nb"));
        ADD_FAILURE();
    } catch (const ArgumentError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "CloudModelsLocalizations.delegate failed to load unsupported locale "
                      "\"nb\". ",
                      0),
                  0u);
    }
    const auto english = lookupCloudModelsLocalizations(Locale("en", "", "TW"));
    const CloudModelsLocalizations& object = *english;
    EXPECT_EQ(typeid(object), typeid(CloudModelsLocalizationsEn));
}

}  // namespace
}  // namespace vg
