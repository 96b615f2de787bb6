/*
 * Checks that chosen test conditions survive a restart and that unusable stored values fall back
 * to the defaults. The manager's setters write one text line under the key cop_test_conditions,
 * and a new manager over the same preferences parses it back. The parser is also called directly
 * with odd input. Each test has its own temporary folder, so no stored line leaks into the next.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "account/safe_shared_preferences.h"
#include "core/debug_log.h"
#include "live/cop_conditions_manager.h"
#include "platform/preferences_store.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"

namespace vg {
namespace {

class CopConditionsManagerTest : public testing::Test {
  protected:
    CopConditionsManagerTest() { test::qtApplication(); }

    PreferencesStore& store() { return preferences_.getInstance(); }

    QTemporaryDir folder_;
    test::ManualClock clock_;
    // Built from the folder's path and the clock, so both must be declared above it.
    SafeSharedPreferences preferences_{folder_.path(), clock_};
};

TEST_F(CopConditionsManagerTest, EachSetterSavesTheWholeLineAndTheNextRunReadsIt) {
    {
        CopConditionsManager manager(preferences_);
        EXPECT_EQ(manager.conditions(), CopTestConditions());
        QSignalSpy changes(&manager, &CopConditionsManager::changed);
        manager.chosenDurationSecs(30);
        EXPECT_EQ(store().getString("cop_test_conditions"),
                  "duration_seconds:30,eyes_closed:false,unstable_surface:false,"
                  "has_secondary_task:false");
        manager.eyesClosed(true);
        manager.unstableSurface(true);
        manager.hasSecondaryTask(true);
        // The spy was attached before the duration was set, so all four setter calls count, one
        // signal each.
        EXPECT_EQ(changes.count(), 4);
        EXPECT_EQ(store().getString("cop_test_conditions"),
                  "duration_seconds:30,eyes_closed:true,unstable_surface:true,"
                  "has_secondary_task:true");
    }
    // The first manager is gone by now, so these values can have come from the store alone.
    CopConditionsManager restarted(preferences_);
    EXPECT_EQ(restarted.conditions(), CopTestConditions(30, true, true, true));
}

TEST_F(CopConditionsManagerTest, TheStoredLineIsReadLeniently) {
    // Spaces around names and values are ignored, order is free and absent fields keep their
    // defaults. A value that does not parse costs just its own field: abc and 12.5 both give 15
    // seconds, and TRUE in capitals is not true.
    const std::pair<const char*, CopTestConditions> cases[] = {
        {"duration_seconds:45,eyes_closed:true", CopTestConditions(45, true, false, false)},
        {" duration_seconds : 20 , unstable_surface: true ",
         CopTestConditions(20, false, true, false)},
        {"duration_seconds:abc,eyes_closed:TRUE", CopTestConditions(15, false, false, false)},
        {"duration_seconds:12.5", CopTestConditions(15, false, false, false)},
        {"eyes_closed:true:extra,colour:blue,,:", CopTestConditions()},
        {"", CopTestConditions()},
        {"has_secondary_task:true,duration_seconds:60", CopTestConditions(60, false, false, true)},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CopConditionsManager::fromStoredText(QString::fromLatin1(text)), expected)
            << text;
}

TEST_F(CopConditionsManagerTest, AStoreThatCannotGiveTheLineKeepsTheDefaults) {
    // An integer under the key makes the text read fail. It must be stored before the manager is
    // built, because loading happens in the constructor.
    store().setInt("cop_test_conditions", 7);
    DebugLog::Capture log;
    CopConditionsManager manager(preferences_);
    EXPECT_EQ(manager.conditions(), CopTestConditions());
    EXPECT_TRUE(log.contains("Error loading CoP settings from preferences: "));
    // A change is still kept in memory and replaces the bad value.
    manager.eyesClosed(true);
    EXPECT_TRUE(manager.conditions().eyesClosed());
    EXPECT_EQ(store().getString("cop_test_conditions"),
              "duration_seconds:15,eyes_closed:true,unstable_surface:false,"
              "has_secondary_task:false");
}

}  // namespace
}  // namespace vg
