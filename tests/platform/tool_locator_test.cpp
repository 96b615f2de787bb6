// Finding external tools: the tool's setting, the tools folder, install folders, the PATH;
// never the working directory or a relative path; a missing tool says where it looked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/debug_log.h"
#include "platform/tool_locator.h"

namespace vg {
namespace {

// Builds small trees of files below a temporary root. The PATH is passed to the locator as a list,
// so the machine's own tools play no part.
class ToolLocatorTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }

    // An executable file at the path below the temporary root.
    QString program(const QString& relative, bool executable = true) const {
        const QString path = root_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // ASSERT_TRUE returns without a value and so cannot be used in a function that returns
        // one; hence EXPECT_TRUE. The file stays empty, as the locator only has to find it and
        // nothing runs it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        QFile::setPermissions(path, permissions);
        return path;
    }

    QString dir(const QString& relative) const { return root_.filePath(relative); }

    // In order: the display name, the file name, the key of its setting, its folder below the
    // tools folder, the install folders, and whether the PATH is searched too.
    ToolDescription esptool() const {
        return {"esptool",           "esptool",        "tools.esptool",
                "esp32_programming", {dir("install")}, false};
    }

    QTemporaryDir root_;
};

TEST_F(ToolLocatorTest, TheToolsFolderDefaultsToTheApplicationFolder) {
    const ToolLocator locator({}, dir("app"), QStringList{});
    EXPECT_EQ(locator.toolsFolder(), dir("app/tools"));
    EXPECT_EQ(locator.inToolsFolder("esp32_programming/nvs_partition.bin"),
              dir("app/tools/esp32_programming/nvs_partition.bin"));
}

TEST_F(ToolLocatorTest, SearchesSettingThenToolsFolderThenInstallFoldersInThatOrder) {
    // The places are filled from the last in the order to the first, so each new file has to win
    // over those already there.
    const QString inInstall = program("install/esptool");
    ToolLocatorSettings settings{dir("mytools"), {}};
    ToolLocator locator(settings, dir("app"), QStringList{});
    EXPECT_EQ(locator.locate(esptool()).path, inInstall);

    const QString inTools = program("mytools/esp32_programming/esptool");
    // The same locator now gives another answer, so it looks at the disk at each call and keeps no
    // earlier result.
    EXPECT_EQ(locator.locate(esptool()).path, inTools);

    const QString configured = program("elsewhere/my-esptool");
    settings.toolPaths["tools.esptool"] = configured;
    DebugLog::Capture log;
    const ToolLocation found = ToolLocator(settings, dir("app"), QStringList{}).locate(esptool());
    EXPECT_EQ(found.path, configured);
    // The expected path names the place in the tools folder even when the tool was found through
    // its setting.
    EXPECT_EQ(found.expectedPath, inTools);
    EXPECT_TRUE(log.contains("[ToolLocator] esptool: " + configured.toStdString()));
}

TEST_F(ToolLocatorTest, RelativePathsAndBareNamesAreNeverUsed) {
    // A relative tools folder or tool setting would resolve against the working directory.
    QDir::setCurrent(root_.path());
    program("tools/esp32_programming/esptool");
    program("esptool");
    // Both settings are relative and would hit the two files just made, if resolved against the
    // working directory. The same goes for the "." and the empty entry in the PATH below.
    ToolLocatorSettings settings{"tools", {{"tools.esptool", "esptool"}}};
    const ToolLocation location =
        ToolLocator(settings, dir("app"), QStringList{".", ""}).locate(esptool());
    EXPECT_FALSE(location.found());
    // The relative tools folder is dropped in favour of the default one below the application
    // folder.
    EXPECT_EQ(location.expectedPath, dir("app/tools/esp32_programming/esptool"));
}

TEST_F(ToolLocatorTest, ThePathIsSearchedOnlyForToolsFoundThroughIt) {
    const QString python = program("bin/python3");
    ToolDescription description{"python3", "python3", "tools.python", "", {}, false};
    const ToolLocator locator({}, dir("app"), QStringList{"relative/bin", dir("bin")});
    // The program is in a PATH folder from the start; only the description's flag decides whether
    // that folder is searched.
    EXPECT_FALSE(locator.locate(description).found());
    description.searchPath = true;
    EXPECT_EQ(locator.locate(description).path, python);
}

TEST_F(ToolLocatorTest, AMissingToolNamesItselfWhereItLookedAndItsSetting) {
    // The file is at the right place but lacks the execute right, so it does not count as found,
    // and the search goes on to the install folder.
    program("app/tools/esp32_programming/esptool", /*executable=*/false);
    const ToolLocation location = ToolLocator({}, dir("app"), QStringList{}).locate(esptool());
    EXPECT_FALSE(location.found());
    // Places are listed in the order of the search. The tool's setting is absent here, so it adds
    // no place.
    EXPECT_EQ(location.searched,
              (QStringList{dir("app/tools/esp32_programming/esptool"), dir("install/esptool")}));
    EXPECT_EQ(location.missingText,
              "esptool not found; looked in: " + location.searched.join(", ").toStdString() +
                  ". Set \"tools.esptool\" to its path.");
}

}  // namespace
// A tool with no place to look (nothing in the tools folder's layout, no install folder, an empty
// PATH) is not reported as "looked in" an empty list.
TEST_F(ToolLocatorTest, AMissingToolWithNoPlaceToLookSaysSoAndNamesItsSetting) {
    // The PATH search is switched on, but the list passed for it is empty, so that source adds no
    // place either.
    const ToolDescription cube{
        "STM32CubeProgrammer", "STM32_Programmer_CLI", "tools.STM32_Programmer_CLI", "", {}, true};
    const ToolLocation location = ToolLocator({}, dir("app"), QStringList{}).locate(cube);
    EXPECT_TRUE(location.searched.isEmpty());
    EXPECT_EQ(location.missingText,
              "STM32CubeProgrammer not found: there is no place to look for it. Set "
              "\"tools.STM32_Programmer_CLI\" to its path.");
}

}  // namespace vg
