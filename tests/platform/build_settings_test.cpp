/*
 * Checks the settings compiled into the build and how a JSON file is laid over them. readFile()
 * takes a path and a base, and returns settings in which the keys of the file replace the base's
 * values while the rest carry over. A file with a fault is refused as a whole by an exception. The
 * tests write real files, because relative paths depend on where the file lies and the error text
 * has to name it.
 */
#include "platform/build_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vg {
namespace {

// Returns the full path of the written file. The QFile closes and flushes when it leaves scope, so
// the caller can read the text at once. The caller must keep the directory object alive, as the
// folder goes with it. The open is checked with EXPECT because ASSERT macros contain a bare return
// and don't compile in a function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

TEST(BuildSettings, TheBuildCarriesVersionAndBuildAndNoKeys) {
    const BuildSettings settings = BuildSettings::compiledIn();
    // The version and build are pinned as literals, so a change of either in the build has to be
    // repeated here.
    EXPECT_EQ(settings.version, "2.8.0");
    EXPECT_EQ(settings.build, "77");
    EXPECT_EQ(settings.versionWithBuild(), "2.8.0+77");
    EXPECT_EQ(settings.credentialStore, "system");
    EXPECT_EQ(settings.bluetoothCentral, "system");
    // No firmware ships: without a folder no image is found.
    EXPECT_TRUE(settings.firmwareFolder.isEmpty());
    EXPECT_EQ(settings.bootloaderInitText, "7E2C9A4F1D6B3805");
    EXPECT_TRUE(settings.toolsFolder.isEmpty());
    // Neutral label texts unless the build names the maker's.
    EXPECT_EQ(settings.originCountry, "EU");
    EXPECT_EQ(settings.makerAddressLines,
              (QStringList{"Example Street 1", "00100 Example City, XX"}));
    EXPECT_EQ(settings.makerContactLines, (QStringList{"www.example.com", "support@example.com"}));
}

TEST(BuildSettings, AFileOverridesWhatItNamesAndKeepsTheRest) {
    QTemporaryDir dir;
    // The base is filled by hand, so the result doesn't hang on the compiled-in values. The file
    // leaves out version, build and supportEmail, and these three must come through unchanged at
    // the end.
    BuildSettings base;
    base.version = "2.8.0";
    base.build = "77";
    base.supportEmail = "help@example.org";
    const QString path = writeFile(dir, R"({
        "databaseUrl": "http://127.0.0.1:4000/db/",
        "webApiKey": "dummy-key",
        "crashDsn": "http://k@127.0.0.1:4000/7",
        "credentialStore": "memory",
        "bluetoothCentral": "simulated",
        "assetsFolder": "assets-copy",
        "preferencesFolder": "/var/tmp/prefs",
        "firmwareFolder": "firmware",
        "toolsFolder": "tools-here",
        "toolPaths": {"tools.python": "/opt/py/bin/python3", "tools.esptool": "bin/esptool"},
        "firmwareTestScriptFolder": "scripts",
        "originCountry": "Finland",
        "makerAddressLines": ["Tehdaskatu 4", "00100 Helsinki, FI"],
        "makerContactLines": ["www.maker.example", "help@maker.example"]
    })");
    const BuildSettings settings = BuildSettings::readFile(path, base);
    EXPECT_EQ(settings.databaseUrl, "http://127.0.0.1:4000/db/");
    EXPECT_EQ(settings.webApiKey, "dummy-key");
    EXPECT_EQ(settings.crashDsn, "http://k@127.0.0.1:4000/7");
    EXPECT_EQ(settings.credentialStore, "memory");
    EXPECT_EQ(settings.bluetoothCentral, "simulated");
    // A relative folder is read from the settings file's folder.
    EXPECT_EQ(settings.assetsFolder, QDir(dir.path()).filePath("assets-copy"));
    // An absolute path is taken as it stands, unlike "firmware", which becomes the temporary
    // folder's path plus "/firmware".
    EXPECT_EQ(settings.preferencesFolder, "/var/tmp/prefs");
    EXPECT_EQ(settings.firmwareFolder, QDir(dir.path()).filePath("firmware"));
    EXPECT_EQ(settings.toolsFolder, QDir(dir.path()).filePath("tools-here"));
    // Single tools by their setting: relative paths from the file's folder as well.
    EXPECT_EQ(
        settings.toolPaths,
        (std::map<QString, QString>{{"tools.python", "/opt/py/bin/python3"},
                                    {"tools.esptool", QDir(dir.path()).filePath("bin/esptool")}}));
    EXPECT_EQ(settings.firmwareTestScriptFolder, QDir(dir.path()).filePath("scripts"));
    EXPECT_EQ(settings.originCountry, "Finland");
    EXPECT_EQ(settings.makerAddressLines, (QStringList{"Tehdaskatu 4", "00100 Helsinki, FI"}));
    EXPECT_EQ(settings.makerContactLines, (QStringList{"www.maker.example", "help@maker.example"}));
    EXPECT_EQ(settings.supportEmail, "help@example.org");
    EXPECT_EQ(settings.versionWithBuild(), "2.8.0+77");
}

TEST(BuildSettings, BadFilesAreRefusedNamingTheFileAndTheFault) {
    struct Case {
        QByteArray text;
        std::string fault;
    };
    // Every row pairs a file text with a part of the message it must cause. Setting names are
    // case-sensitive, so "databaseURL" is unknown although "databaseUrl" is valid. An empty tool
    // path is refused in the same words as a number.
    const std::vector<Case> cases = {
        {"{\"databaseUrl\": ", "invalid JSON"},
        {"[1, 2]", "one JSON object"},
        {"{\"databaseURL\": \"x\"}", "unknown setting \"databaseURL\""},
        {"{\"build\": 78}", "\"build\" must be a text"},
        {"{\"credentialStore\": \"plaintext\"}", "\"system\" or \"memory\""},
        {"{\"bluetoothCentral\": \"radio\"}", "\"system\" or \"simulated\""},
        {"{\"makerAddressLines\": \"Street 1\"}", "\"makerAddressLines\" must be a list of texts"},
        {"{\"makerContactLines\": [\"www\", 7]}", "\"makerContactLines\" must be a list of texts"},
        {"{\"originCountry\": [\"FI\"]}", "\"originCountry\" must be a text"},
        {"{\"toolPaths\": [\"/usr/bin/python3\"]}", "\"toolPaths\" must be an object of texts"},
        {"{\"toolPaths\": {\"tools.python\": 3}}", "\"toolPaths\" must be an object of texts"},
        {"{\"toolPaths\": {\"tools.python\": \"\"}}", "\"toolPaths\" must be an object of texts"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = writeFile(dir, c.text);
        try {
            BuildSettings::readFile(path, BuildSettings::compiledIn());
            // Reached when readFile() returns normally. It records the failure and lets the loop
            // go on to the remaining rows.
            ADD_FAILURE() << "accepted " << c.text.toStdString();
        } catch (const std::runtime_error& e) {
            // Both parts are searched for inside the message, so the wording around them is free
            // to change.
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos);
        }
    }
    // A missing file is an error as well; the base is not quietly returned in its place.
    EXPECT_THROW(BuildSettings::readFile("/no/such/settings.json", {}), std::runtime_error);
}

}  // namespace
}  // namespace vg
