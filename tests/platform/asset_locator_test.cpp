/*
 * Checks how asset keys turn into paths under one root folder, how that root is picked, and how a
 * file is read through it. The key tests work on text with a fixed root, while the root and read
 * tests build real folders in temporary directories that are deleted when the test ends.
 */
#include "platform/asset_locator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/errors.h"

namespace vg {
namespace {

// Just the leading "assets/" is dropped; "packages/", "submodules/" and "fonts/" stay part of the
// path.
TEST(AssetLocator, KeysMapUnderTheRoot) {
    const AssetLocator assets("/opt/vigrant/data");
    struct Case {
        const char* key;
        const char* path;
    };
    const Case cases[] = {
        {"assets/old_datasets/stadex/3_CMJS_testera.csv",
         "/opt/vigrant/data/old_datasets/stadex/3_CMJS_testera.csv"},
        {"packages/vigrant_cloud_models/x.json",
         "/opt/vigrant/data/packages/vigrant_cloud_models/x.json"},
        {"submodules/vigrant_cloud_models/y.json",
         "/opt/vigrant/data/submodules/vigrant_cloud_models/y.json"},
        {"fonts/Montserrat-Regular.ttf", "/opt/vigrant/data/fonts/Montserrat-Regular.ttf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assets.path(QString::fromUtf8(c.key)), QString::fromUtf8(c.path)) << c.key;
}

TEST(AssetLocator, KeysThatLeaveTheRootAreRefused) {
    const AssetLocator assets("/opt/vigrant/data");
    // Climbing is judged after the dots are resolved: "packages/a/../../../b" goes down two
    // folders and up three, so it ends one above the root. Backslashes count as separators too.
    for (const char* key :
         {"", "/etc/passwd", "\\\\server\\share", "C:/Windows/win.ini", "c:\\x", "../secret",
          "assets/../../x", "packages/a/../../../b", "fonts\\..\\..\\x"}) {
        EXPECT_THROW(assets.path(QString::fromUtf8(key)), ArgumentError) << key;
    }
}

TEST(AssetLocator, TheRootIsTheChosenFolderElseDataBesideTheProgramElseTheSourceTree) {
    QTemporaryDir program;
    // Nothing beside the program: the source tree's assets (a developer build).
    EXPECT_EQ(AssetLocator::find({}, program.path()).root(), QDir::cleanPath(VG_ASSET_DIR));
    ASSERT_TRUE(QDir(program.path()).mkdir("data"));
    // The same call as before now gives another root, and the new "data" folder is the one thing
    // that changed.
    EXPECT_EQ(AssetLocator::find({}, program.path()).root(), QDir(program.path()).filePath("data"));
    QTemporaryDir chosen;
    // "data" still exists beside the program here, so this shows that the chosen folder wins.
    EXPECT_EQ(AssetLocator::find(chosen.path(), program.path()).root(), chosen.path());
    // A chosen folder that does not exist is an error, not a reason to look elsewhere.
    EXPECT_THROW(AssetLocator::find(chosen.filePath("missing"), program.path()),
                 std::runtime_error);
}

TEST(AssetLocator, ReadsAnAssetOrNamesTheOneItCannotRead) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("l10n"));
    QFile file(root.filePath("l10n/app_en.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    // QFile buffers its writes, so the file is closed before it is read back.
    file.close();
    const AssetLocator assets(root.path());
    EXPECT_EQ(assets.read(u"assets/l10n/app_en.json"), "{}");
    try {
        assets.read(u"l10n/app_xx.json");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("l10n/app_xx.json"), std::string::npos);
    }
}

}  // namespace
}  // namespace vg
