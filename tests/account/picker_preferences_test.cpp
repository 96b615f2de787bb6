/*
 * Writes preferences files with known contents, loads a provider from each and checks what its
 * getters report, what a setter writes back and what a failed load leaves behind. The record is
 * stored as JSON text under one key, with an older boolean flag as the fallback when that key is
 * absent. Lookups for cmrj go to the cmj entry, which is why several expected counts are lower
 * than the number of types asked about. A file has to be written before its provider is
 * initialised, and the event loop must run before the load counts as done.
 */
#include "account/picker_preferences.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "account/user_settings_provider_local.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/task_result.h"

namespace vg {
namespace {

using Provider = UserSettingsProviderLocal;

// Four types answer from three entries, since cmrj reads the entry of cmj.
constexpr JumpType kAllTypes[] = {JumpType::cmj, JumpType::sj, JumpType::dj, JumpType::cmrj};

class PickerPreferencesTest : public testing::Test {
  protected:
    PickerPreferencesTest() { test::qtApplication(); }

    // Whatever a test wants loaded must be in folder_ before this call. One pass of the event loop
    // is expected to finish the load. EXPECT is used because ASSERT cannot return from a function
    // that has a result.
    std::unique_ptr<Provider> loadedProvider() {
        auto provider = std::make_unique<Provider>(folder_.preferences());
        test::TaskResult<void> ready(provider->ensureInitialized());
        QCoreApplication::processEvents();
        EXPECT_TRUE(ready.isDone());
        return provider;
    }

    test::PreferencesFolder folder_;
};

// The stored value is a string holding JSON, so it is parsed a second time here. The ordered type
// keeps the members as written, which lets tests compare dump() with exact text.
nlohmann::ordered_json storedJson(test::PreferencesFolder& folder) {
    return nlohmann::ordered_json::parse(
        folder.stored().value("pickerPreferences").toString().toStdString());
}

TEST_F(PickerPreferencesTest, StoredChoicesLoadAsTheTextSays) {
    struct Case {
        const char* name;
        QJsonObject stored;
        std::function<void(const Provider&)> check;
    };
    // nullopt means that no set was ever chosen, which differs from a chosen set that is empty.
    const auto showsEverythingByDefault = [](const Provider& p) {
        for (JumpType type : kAllTypes) {
            EXPECT_TRUE(p.getShowPhases(type));
            EXPECT_TRUE(p.getShowAnnotations(type));
            EXPECT_EQ(p.getEnabledPhases(type), std::nullopt);
            EXPECT_EQ(p.getEnabledAnnotations(type), std::nullopt);
        }
    };
    const std::vector<Case> cases = {
        {"nothing stored", {}, showsEverythingByDefault},
        {"legacy flag false hides the phases of every jump type",
         {{"showPhases", false}},
         [](const Provider& p) {
             for (JumpType type : kAllTypes) {
                 EXPECT_FALSE(p.getShowPhases(type));
                 EXPECT_TRUE(p.getShowAnnotations(type));
                 EXPECT_EQ(p.getEnabledPhases(type), std::nullopt);
             }
             // The flag becomes entries for cmj, sj and dj; cmrj answers through cmj and adds no
             // fourth.
             EXPECT_EQ(p.pickerPreferences().entries().size(), 3u);
         }},
        {"the new key wins over the legacy flag",
         {{"showPhases", false}, {"pickerPreferences", R"({"sj":{"showPhases":false}})"}},
         [](const Provider& p) {
             // Were the two sources merged, the flag would hide cmj as well. With the new key
             // present, cmj has no entry and falls back to shown.
             EXPECT_TRUE(p.getShowPhases(JumpType::cmj));
             EXPECT_FALSE(p.getShowPhases(JumpType::sj));
         }},
        {"an array instead of an object",
         {{"pickerPreferences", "[1, 2]"}},
         showsEverythingByDefault},
        {"malformed JSON", {{"pickerPreferences", "{\"cmj\": {"}}, showsEverythingByDefault},
        {"a flag that is no boolean empties the record",
         {{"pickerPreferences", R"({"sj":{"showPhases":false},"dj":{"showPhases":"no"}})"}},
         showsEverythingByDefault},
        {"unknown members are skipped, their neighbours read",
         {{"pickerPreferences",
           R"({"sj":{"showAnnotations":false},"CMJ":{"showPhases":false},"squat":{},)"
           R"("dj":{"showPhases":false,"showAnnotations":null},"cmj":7})"}},
         [](const Provider& p) {
             // Only sj and dj survive: "CMJ" differs in case, "squat" is no known type and the
             // value of cmj is a number. A null flag counts as absent, so dj still shows
             // annotations, whereas the text "no" in the case above empties the whole record.
             EXPECT_FALSE(p.getShowAnnotations(JumpType::sj));
             EXPECT_TRUE(p.getShowPhases(JumpType::cmj));
             EXPECT_FALSE(p.getShowPhases(JumpType::dj));
             EXPECT_TRUE(p.getShowAnnotations(JumpType::dj));
             EXPECT_EQ(p.pickerPreferences().entries().size(), 2u);
         }},
        {"a key twice and a number make a set of one key",
         {{"pickerPreferences",
           R"({"cmj":{"enabledPhases":["braking",3,"braking"],"enabledAnnotations":"takeoff"}})"}},
         [](const Provider& p) {
             // The number 3 is dropped and the repeated "braking" merges into one key. The
             // annotations are a string instead of an array, so they read as never chosen.
             EXPECT_EQ(p.getEnabledPhases(JumpType::cmj), PickerKeySet{"braking"});
             EXPECT_EQ(p.getEnabledPhases(JumpType::cmrj), PickerKeySet{"braking"});
             EXPECT_EQ(p.getEnabledAnnotations(JumpType::cmj), std::nullopt);
         }},
        {"a cmrj member is kept where no lookup finds it",
         {{"pickerPreferences", R"({"cmrj":{"showPhases":false}})"}},
         [](const Provider& p) {
             // The lookup goes to cmj, which is absent here, so the stored false has no effect
             // although its entry stays in the record.
             EXPECT_TRUE(p.getShowPhases(JumpType::cmrj));
             ASSERT_EQ(p.pickerPreferences().entries().size(), 1u);
             EXPECT_EQ(p.pickerPreferences().entries()[0].first, JumpType::cmrj);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so no stored key carries over into the next one.
        test::PreferencesFolder folder;
        folder.writeFile(c.stored);
        Provider provider(folder.preferences());
        test::TaskResult<void> ready(provider.ensureInitialized());
        QCoreApplication::processEvents();
        ASSERT_TRUE(ready.isDone());
        c.check(provider);
        // Reading never writes: the legacy flag reaches the new key with the next change.
        EXPECT_FALSE(folder.hasNewWrites());
    }
}

TEST_F(PickerPreferencesTest, CmrjAndCmjShareOneEntry) {
    auto provider = loadedProvider();
    int notifications = 0;
    // Connected after the load, so the count covers just the two setter calls below, one
    // notification each.
    QObject::connect(provider.get(), &UserSettingsProvider::changed, [&] { ++notifications; });

    provider->setEnabledPhases(JumpType::cmrj, {"braking", "propulsive"});
    EXPECT_EQ(provider->getEnabledPhases(JumpType::cmj), (PickerKeySet{"braking", "propulsive"}));
    provider->setShowAnnotations(JumpType::cmj, false);
    EXPECT_FALSE(provider->getShowAnnotations(JumpType::cmrj));
    EXPECT_EQ(notifications, 2);

    const auto json = storedJson(folder_);
    EXPECT_EQ(json.size(), 1u);
    // Two plain strings in braces make a JSON array; nlohmann builds an object only when each
    // element is itself a pair that starts with a string.
    EXPECT_EQ(json["cmj"]["enabledPhases"], (nlohmann::ordered_json{"braking", "propulsive"}));
    EXPECT_EQ(json["cmj"]["showAnnotations"], false);
}

TEST_F(PickerPreferencesTest, SetsNeverChosenAreWrittenWithoutTheirMembers) {
    auto provider = loadedProvider();
    provider->setShowPhases(JumpType::dj, false);
    provider->setEnabledAnnotations(JumpType::sj, {});
    // Both flags are written even when only one was set, and a set never chosen leaves its member
    // out. The empty set given for sj was chosen, so it appears as []. dj comes first because it
    // was set first.
    EXPECT_EQ(storedJson(folder_).dump(),
              R"({"dj":{"showPhases":false,"showAnnotations":true},)"
              R"("sj":{"showPhases":true,"showAnnotations":true,"enabledAnnotations":[]}})");
}

TEST_F(PickerPreferencesTest, TheLegacyFlagReachesTheNewKeyWithTheNextChange) {
    folder_.writeFile({{"showPhases", false}});
    auto provider = loadedProvider();
    provider->setShowAnnotations(JumpType::sj, false);
    const QJsonObject stored = folder_.stored();
    EXPECT_TRUE(stored.contains("showPhases"));  // never written, never removed by a change
    // One change writes the whole record. All three entries carry the false of the legacy flag,
    // while showAnnotations is false for sj alone, which keeps its place between cmj and dj.
    EXPECT_EQ(storedJson(folder_).dump(), R"({"cmj":{"showPhases":false,"showAnnotations":true},)"
                                          R"("sj":{"showPhases":false,"showAnnotations":false},)"
                                          R"("dj":{"showPhases":false,"showAnnotations":true}})");
}

TEST_F(PickerPreferencesTest, AFailedLoadClearsBothPickerKeys) {
    folder_.writeFile({{"showPhases", false},
                       {"pickerPreferences", R"({"cmj":{"showPhases":false}})"},
                       {"_selectedForceUnit", "kg"},
                       {"selectedJumpMetricsKey", "{}"}});
    auto provider = loadedProvider();
    // The picker text is well formed by itself, so the empty record comes from the failed load.
    // The clearing is selective: selectedJumpMetricsKey is still in the file afterwards.
    EXPECT_TRUE(provider->pickerPreferences().isEmpty());
    const QJsonObject stored = folder_.stored();
    EXPECT_FALSE(stored.contains("pickerPreferences"));
    EXPECT_FALSE(stored.contains("showPhases"));
    EXPECT_TRUE(stored.contains("selectedJumpMetricsKey"));
}

TEST_F(PickerPreferencesTest, AStoredValueOfAnotherTypeFailsTheLoad) {
    // Here the stored value itself has the wrong type, a number for the text or a string for the
    // flag. Unlike malformed JSON inside the text, this also costs the neighbouring setting:
    // hideBodyWeight was stored as true but reads false, and the file ends up empty.
    for (const QJsonObject& stored :
         {QJsonObject{{"pickerPreferences", 3}, {"hideBodyWeight", true}},
          QJsonObject{{"showPhases", "no"}, {"hideBodyWeight", true}}}) {
        test::PreferencesFolder folder;
        folder.writeFile(stored);
        Provider provider(folder.preferences());
        test::TaskResult<void> ready(provider.ensureInitialized());
        QCoreApplication::processEvents();
        EXPECT_FALSE(provider.hideBodyWeight());
        EXPECT_TRUE(folder.stored().isEmpty());
    }
}

TEST(PickerPreferencesRecord, IsReplacedNotChanged) {
    const PickerPreferences before;
    // A type without an entry yields the defaults, and copyWith changes just the field that is
    // named. The result goes into a new record, so before must stay empty.
    const PickerPreferences after =
        before.withType(JumpType::sj, before.forType(JumpType::sj).copyWith({.showPhases = false}));
    EXPECT_TRUE(before.isEmpty());
    EXPECT_TRUE(before.forType(JumpType::sj).showPhases());
    EXPECT_FALSE(after.forType(JumpType::sj).showPhases());
    // The round trip must also preserve the sets that were never chosen, which the text leaves
    // out.
    EXPECT_EQ(PickerPreferences::fromJsonString(after.toJsonString()), after);
}

}  // namespace
}  // namespace vg
