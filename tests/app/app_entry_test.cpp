/*
 * Exercises the application's entry point from outside: how the path of the settings file is
 * picked out of the arguments, and how appMain ends when it succeeds and when it cannot start. A
 * normal run ends only when the window goes, so a function queued before appMain is called waits
 * for the started window and closes it from inside appMain's own event loop. The failing runs
 * expect a std::runtime_error to reach the caller, and no top-level widget to be left behind.
 */
#include "app/app_entry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "shell/recording_page.h"
#include "app/main_window.h"
#include "support/qt_application.h"

namespace vg {
namespace {

TEST(AppEntry, TheSettingsFileComesFromTheArgumentsAndOthersAreIgnored) {
    EXPECT_EQ(settingsFileArgument({}), "");
    EXPECT_EQ(settingsFileArgument({"a", "b"}), "");
    EXPECT_EQ(settingsFileArgument({"a", "--settings", "/tmp/s.json", "b"}), "/tmp/s.json");
    EXPECT_EQ(settingsFileArgument({"--settings=/tmp/t.json"}), "/tmp/t.json");
    // The flag with no value after it is an error, unlike a missing flag, which gives an empty
    // path.
    EXPECT_THROW(settingsFileArgument({"--settings"}), std::runtime_error);
}

// Closes the main window once start-up has put its home page up.
void closeWhenStarted() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<MainWindow*>(widget);
        if (window != nullptr && window->isVisible() && window->findChild<RecordingPage*>()) {
            window->close();
            return;
        }
    }
    // Queued rather than called directly, so that start-up's own events get their turn between two
    // looks.
    QMetaObject::invokeMethod(qApp, &closeWhenStarted, Qt::QueuedConnection);
}

TEST(AppEntry, ClosingTheWindowEndsTheApplicationWithZero) {
    QApplication& application = test::qtApplication();
    QTemporaryDir folder;
    QFile settings(folder.filePath("settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"preferencesFolder": "prefs", "credentialStore": "memory"})");
    // Closed first, so that the text has left QFile's buffer before appMain reads the file.
    settings.close();
    QMetaObject::invokeMethod(qApp, &closeWhenStarted, Qt::QueuedConnection);
    EXPECT_EQ(appMain(application, {"--settings", settings.fileName()}), 0);
}

TEST(AppEntry, ASettingsFileThatCannotBeReadMakesNoWindow) {
    QApplication& application = test::qtApplication();
    EXPECT_THROW(appMain(application, {"--settings", "/no/such/settings.json"}),
                 std::runtime_error);
    QTemporaryDir folder;
    QFile settings(folder.filePath("settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"assetsFolder": "missing"})");
    settings.close();
    try {
        appMain(application, {"--settings", settings.fileName()});
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("No assets folder"), std::string::npos);
    }
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

}  // namespace
}  // namespace vg
