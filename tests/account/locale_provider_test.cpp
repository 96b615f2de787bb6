/*
 * Exercises how a locale is restored from preferences or chosen, and what follows from it: the
 * stored key, the language callback, the changed signal and the metric tables in use. The fixture
 * builds providers whose callbacks append to shared lists, and each test drives a provider's
 * coroutine and then compares those lists, the preferences and the loaded names. The loaded metric
 * definitions are reached through static calls and outlive a single provider, so two tests load
 * one language with a first provider and then watch what a second one leaves in place. Failing
 * loads are staged by deleting one file from a temporary copy of the assets.
 */
#include "account/locale_provider.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <map>

#include "account/locale_info.h"
#include "core/debug_log.h"
#include "core/metric_definitions.h"
#include "support/counting_asset_locator.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/task_result.h"

namespace vg {
namespace {

// Every metric and annotation name of every definition kind, as loaded now.
std::map<MetricDefinitionKind, std::vector<std::string>> loadedNames() {
    std::map<MetricDefinitionKind, std::vector<std::string>> names;
    for (MetricDefinitionKind kind : kMetricDefinitionLoadOrder) {
        const auto set = MetricDefinitions::loaded(kind);
        // A kind without a loaded set gets no entry in the map, so the size of the result shows
        // whether all kinds were loaded.
        if (!set)
            continue;
        for (const auto& [key, metric] : set->metrics)
            names[kind].push_back(metric.name);
        for (const auto& [key, annotation] : set->annotations)
            names[kind].push_back(annotation.name);
    }
    return names;
}

// Gives an empty string when the table is not loaded or lacks the key, so a comparison fails with
// a readable message instead of dereferencing null.
std::string jumpHeightName() {
    const auto set = MetricDefinitions::loaded(MetricDefinitionKind::jumpMetricTable);
    const Metric* metric = set ? set->metrics.find("jump_height_ni") : nullptr;
    return metric ? metric->name : std::string();
}

class LocaleProviderTest : public testing::Test {
  protected:
    LocaleProviderTest() { test::qtApplication(); }

    // The callbacks capture the fixture, and all providers made here share its lists. A test that
    // makes a second provider therefore has to clear a list or look only at its last entry.
    std::unique_ptr<LocaleProvider> provider(const AssetLocator& assets) {
        auto made = std::make_unique<LocaleProvider>(
            folder_.preferences(), assets, [this](const QString& e) { errors_.append(e); },
            [this](const QString& language) -> QCoro::Task<> {
                languageChanges_.append(language);
                co_return;
            });
        // The raw pointer stays valid after the return, because moving the unique_ptr does not
        // move the provider. The connection ends when the provider, its sender, is destroyed.
        QObject::connect(made.get(), &LocaleProvider::changed, [this, p = made.get()] {
            announced_.append(QString::fromStdString(p->locale().toString()));
        });
        return made;
    }

    // For tasks that finish without waiting on the event loop: completion is checked immediately.
    // A failed assertion leaves only this helper, and the calling test runs on.
    static void run(QCoro::Task<> task) {
        test::TaskResult<void> done(std::move(task));
        ASSERT_TRUE(done.isDone());
    }

    // An absent key and a stored empty text both read as an empty string here.
    QString storedLocale() { return folder_.stored().value("selected_locale").toString(); }

    test::PreferencesFolder folder_;
    test::CountingAssetLocator assets_;
    QStringList errors_;
    QStringList languageChanges_;
    QStringList announced_;
};

TEST_F(LocaleProviderTest, StoredLanguagesAreRestored) {
    struct Case {
        const char* name;
        QJsonObject stored;
        const char* locale;
        const char* tableLanguage;  // of the jump metric names
        const char* storedAfter;    // "" when the key stays absent
    };
    const std::vector<Case> cases = {
        {"first start", {}, "en", "en", ""},
        {"zh_TW: the Chinese tables", {{"selected_locale", "zh_TW"}}, "zh_TW", "zh", "zh_TW"},
        {"a language not offered keeps English and its text",
         {{"selected_locale", "pt"}},
         "en",
         "en",
         "pt"},
        {"German for Austria", {{"selected_locale", "de_AT"}}, "de_AT", "de", "de_AT"},
        {"an empty text", {{"selected_locale", ""}}, "en", "en", ""},
    };
    // Takes the expected name from the asset file itself, so rewording a table does not break the
    // test. A missing key yields a JSON null, on which get throws.
    const auto nameIn = [](const char* language) {
        return nlohmann::ordered_json::parse(
                   test::CountingAssetLocator()
                       .read(QString::fromStdString(
                           documentAssetPath(MetricDefinitionKind::jumpMetricTable, language)))
                       .toStdString())["metrics"]["jump_height_ni"]["name"]
            .get<std::string>();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, so that nothing stored by the case before is restored.
        test::PreferencesFolder folder;
        folder.writeFile(c.stored);
        QStringList changes;
        LocaleProvider provider(
            folder.preferences(), assets_, [](const QString&) {},
            [&](const QString& language) -> QCoro::Task<> {
                changes.append(language);
                co_return;
            });
        int announced = 0;
        // Connected before the load, since a signal raised during it would otherwise go uncounted.
        QObject::connect(&provider, &LocaleProvider::changed, [&] { ++announced; });
        run(provider.loadSavedLocale());
        EXPECT_EQ(provider.locale().toString(), c.locale);
        EXPECT_EQ(jumpHeightName(), nameIn(c.tableLanguage));
        // The callback gets the bare language, once: "zh" for zh_TW, "de" for de_AT.
        EXPECT_EQ(changes, QStringList{QString::fromStdString(provider.locale().language())});
        EXPECT_EQ(announced, 1);
        // Restoring does not write the fallback back: "pt" runs as English, yet "pt" stays stored.
        // Choosing an unsupported language through setLocale does store "en".
        EXPECT_EQ(folder.stored().value("selected_locale").toString(), c.storedAfter);
    }
}

TEST_F(LocaleProviderTest, ChosenLanguagesAreStoredAsOffered) {
    auto locales = provider(assets_);
    run(locales->setLocale(Locale("de", {}, "AT")));
    EXPECT_EQ(locales->locale().toString(), "de_AT");
    EXPECT_EQ(storedLocale(), "de_AT");
    EXPECT_EQ(jumpHeightName(), "Sprunghöhe (Kraftstoß)");

    run(locales->setLocale(Locale("ja")));
    EXPECT_EQ(locales->locale().toString(), "en");
    EXPECT_EQ(storedLocale(), "en");
    EXPECT_EQ(jumpHeightName(), "Jump Height (Impulse)");

    run(locales->setLocale(Locale("zh", {}, "TW")));
    EXPECT_EQ(storedLocale(), "zh_TW");
    // The metric tables of zh_TW are the zh files.
    EXPECT_TRUE(assets_.reads().contains(
        "packages/vigrant_cloud_models/assets/cop_metric_table/cop_metric_table_zh.json"));

    // One entry per switch in both lists. The request for "ja" shows up as "en", so the fallback
    // is settled before anyone is told.
    EXPECT_EQ(languageChanges_, (QStringList{"de", "en", "zh"}));
    EXPECT_EQ(announced_, (QStringList{"de_AT", "en", "zh_TW"}));
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(LocaleProviderTest, OfferedLocalesMatchByLanguageAndCountry) {
    EXPECT_EQ(supportedLocales().size(), 12u);
    EXPECT_EQ(supportedLocales()[0].locale.toString(), "en");
    EXPECT_EQ(supportedLocales()[4].locale.toString(), "zh_TW");
    EXPECT_TRUE(LocaleProvider::isSupported(Locale("zh", {}, "CN")));
    EXPECT_TRUE(LocaleProvider::isSupported(Locale("fi")));
    EXPECT_FALSE(LocaleProvider::isSupported(Locale("ja")));
    EXPECT_FALSE(LocaleProvider::isSupported(Locale("DE")));  // codes compare exactly
}

TEST_F(LocaleProviderTest, AMissingFileMakesEveryFamilyEnglish) {
    auto english = provider(assets_);
    run(english->setLocale(Locale("en")));
    const auto englishNames = loadedNames();
    ASSERT_EQ(englishNames.size(), kMetricDefinitionKindCount);
    run(english->setLocale(Locale("fi")));
    const auto finnishNames = loadedNames();
    // Needed for the check further down: only if each family's Finnish names differ from the
    // English ones does equality with the English names prove that no family stayed Finnish.
    for (MetricDefinitionKind kind : kMetricDefinitionLoadOrder)
        EXPECT_NE(finnishNames.at(kind), englishNames.at(kind)) << documentFolder(kind);

    QTemporaryDir root;
    test::copyAssets(root.path(), {"packages"});
    ASSERT_TRUE(QFile::remove(root.filePath(
        "packages/vigrant_cloud_models/assets/cop_metric_table/cop_metric_table_fi.json")));
    const test::CountingAssetLocator withoutFinnishCop(root.path());
    auto locales = provider(withoutFinnishCop);
    // The list is shared with the first provider; from here on it holds only what this switch
    // reports.
    errors_.clear();
    DebugLog::Capture log;
    run(locales->setLocale(Locale("fi")));

    EXPECT_EQ(locales->locale().toString(), "fi");
    // One missing Finnish file turns all families English, not just its own, so languages are
    // never mixed. The locale itself remains "fi".
    EXPECT_EQ(loadedNames(), englishNames);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith("Failed to load metric tables for locale fi: "))
        << errors_[0].toStdString();
    EXPECT_TRUE(errors_[0].contains("cop_metric_table_fi.json"));
    EXPECT_TRUE(log.contains("Failed to load jump metric table for locale : "));
}

TEST_F(LocaleProviderTest, WithoutTheEnglishFilesTheTablesStayAsTheyWere) {
    auto german = provider(assets_);
    run(german->setLocale(Locale("de")));
    const auto germanNames = loadedNames();

    QTemporaryDir root;
    test::copyAssets(root.path(), {"packages"});
    ASSERT_TRUE(QFile::remove(root.filePath(
        "packages/vigrant_cloud_models/assets/golf_metric_table/golf_metric_table_en.json")));
    const test::CountingAssetLocator withoutEnglishGolf(root.path());
    auto locales = provider(withoutEnglishGolf);
    errors_.clear();
    run(locales->setLocale(Locale("it")));

    // The order is fixed: first the requested locale's failure, then that of the English fallback
    // tried after it.
    ASSERT_EQ(errors_.size(), 2);
    EXPECT_TRUE(errors_[0].startsWith("Failed to load metric tables for locale it: "));
    EXPECT_TRUE(errors_[1].startsWith("Failed to load English fallback metric tables: "));
    // The German names come from the other provider's load. Equality over all kinds shows that the
    // failed attempts replaced no family, not even partly.
    EXPECT_EQ(loadedNames(), germanNames);
    // The switch itself still happens.
    EXPECT_EQ(locales->locale().toString(), "it");
    // Only the last entry counts, as the German provider has already announced "de" into the same
    // list.
    EXPECT_EQ(announced_.last(), "it");
}

TEST_F(LocaleProviderTest, AStoredValueOfAnotherTypeReachesTheCaller) {
    folder_.writeFile({{"selected_locale", 3}});
    auto locales = provider(assets_);
    bool failed = false;
    // The lambda takes its objects as parameters because captures would die with the temporary
    // lambda if the coroutine were suspended. A QCoro task starts at once, so the flag can be read
    // right after the call.
    [](LocaleProvider& p, bool& failed) -> QCoro::Task<> {
        try {
            co_await p.loadSavedLocale();
        } catch (const TypeError&) {
            failed = true;
        }
    }(*locales, failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(announced_.isEmpty());
}

TEST(LocaleInfo, FlagsAreDrawnAtTheirSize) {
    test::qtApplication();
    const test::CountingAssetLocator assets;
    for (const LocaleInfo& info : supportedLocales()) {
        SCOPED_TRACE(info.flagAsset.toStdString());
        // At a pixel ratio of 2 the 23 by 16 flag has 46 by 32 pixels, while its device
        // independent size stays the same.
        const QImage flag = info.flag(assets, 2.0);
        EXPECT_EQ(flag.size(), QSize(46, 32));
        EXPECT_EQ(flag.deviceIndependentSize(), QSizeF(23, 16));
        // Drawn: the corners are opaque.
        EXPECT_EQ(qAlpha(flag.pixel(0, 0)), 255);
        EXPECT_EQ(qAlpha(flag.pixel(45, 31)), 255);
    }
    // A flag that cannot be drawn still gives an image of the usual size, and the failure goes to
    // the log.
    const LocaleInfo missing{Locale("xx"), "?", "assets/flags/none.svg"};
    DebugLog::Capture log;
    EXPECT_EQ(missing.flag(assets).size(), QSize(23, 16));
    EXPECT_TRUE(log.contains("Cannot draw the flag assets/flags/none.svg"));
}

}  // namespace
}  // namespace vg
