#include "export/info_sheet_provider.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "core/debug_log.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/recording_dialog_host.h"
#include "support/task_result.h"

namespace vg {
namespace {

QString infoSheetFixture(const char* name) {
    return QString::fromUtf8(VG_INFO_SHEET_DIR) + "/" + QString::fromUtf8(name);
}

std::vector<std::string> athleteNames(const std::vector<Athlete>& athletes) {
    std::vector<std::string> names;
    for (const Athlete& a : athletes)
        names.push_back(a.name + "@" + a.teamId);
    return names;
}

class InfoSheetProviderTest : public testing::Test {
  protected:
    InfoSheetProviderTest() { test::qtApplication(); }

    void load(const char* fixture) {
        test::TaskResult<void> run(provider->tryLoadingInfoSheet(infoSheetFixture(fixture)));
        ASSERT_TRUE(run.isDone());
    }

    test::PreferencesFolder prefs;
    test::RecordingDialogHost host;
    std::unique_ptr<InfoSheetProvider> provider =
        std::make_unique<InfoSheetProvider>(prefs.store(), host);
};

TEST_F(InfoSheetProviderTest, ReadsTeamsAthletesExercisesAndCustomFieldsOfAWorkbook) {
    load("roster.xlsx");
    EXPECT_TRUE(host.errorDialogs().empty()) << host.errorDialogs().join("|").toStdString();
    EXPECT_EQ(provider->infoSheetPath(), infoSheetFixture("roster.xlsx"));
    ASSERT_EQ(provider->teams().size(), 2u);
    // "PLAYER metadata" in any case makes a team sheet; a sheet with an empty A1 does not.
    EXPECT_EQ(provider->teams()[0].name, "U18");
    EXPECT_EQ(provider->teams()[1].name, "Seniors");
    // The empty B cell of row 7 ends the U18 list.
    EXPECT_EQ(athleteNames(provider->athletes()),
              (std::vector<std::string>{"Ada Lovelace@U18", "Ben Carter@U18", "Cleo Diaz@U18",
                                        "Dana Evans@Seniors"}));
    const auto& ada = provider->athletes()[0];
    ASSERT_TRUE(ada.athleteAttributesExcel);
    // A repeated header keeps the later value; a number cell reads as its stored text.
    EXPECT_EQ(*ada.athleteAttributesExcel,
              (OrderedTextMap{{"Position", "Centre"}, {"Height", "172"}}));
    EXPECT_FALSE(provider->athletes()[1].athleteAttributesExcel);
    EXPECT_EQ(*provider->athletes()[2].athleteAttributesExcel,
              (OrderedTextMap{{"Height", "180.5"}}));

    // "STADEX" lists plate exercises, the unknown "Rowing" column is skipped, the columns right
    // of it are read, and an empty cell ends a column.
    std::vector<std::string> exercises;
    for (const Exercise& e : provider->exercises())
        exercises.push_back(e.name + "/" + name(e.deviceType));
    EXPECT_EQ(exercises,
              (std::vector<std::string>{"Mid-thigh pull/plate", "Squat hold/plate",
                                        "Hamstring pull/cable", "Adductor squeeze/groin"}));
    EXPECT_EQ(provider->exercisesForDeviceType(DeviceType::plate).size(), 2u);

    ASSERT_EQ(provider->customFields().size(), 3u);
    EXPECT_EQ(provider->customFields()[0].title, "Session");
    EXPECT_EQ(provider->customFields()[0].suggestions,
              (std::vector<std::string>{"Morning", "Evening"}));
    EXPECT_TRUE(provider->customFields()[1].suggestions.empty());
}

TEST_F(InfoSheetProviderTest, InlineStringsAndRichTextRunsAreRead) {
    load("inline_strings.xlsx");
    ASSERT_EQ(provider->teams().size(), 1u);
    EXPECT_EQ(provider->teams()[0].name, "Squad");
    ASSERT_EQ(provider->athletes().size(), 1u);
    EXPECT_EQ(provider->athletes()[0].name, "Eve  Fox");
    EXPECT_EQ(*provider->athletes()[0].athleteAttributesExcel,
              (OrderedTextMap{{"Weight", "71.25"}}));
    // No "Exercises" and no "Custom data" sheet: no failure, empty lists.
    EXPECT_TRUE(provider->exercises().empty());
    EXPECT_TRUE(provider->customFields().empty());
    EXPECT_TRUE(host.errorDialogs().empty());
}

TEST_F(InfoSheetProviderTest, AWorkbookWithoutTeamSheetsClearsTheRosterAndSaysSo) {
    load("roster.xlsx");
    load("no_teams.xlsx");
    ASSERT_EQ(host.errorDialogs().size(), 1);
    EXPECT_EQ(host.errorDialogs()[0],
              "Could not load info sheet:\nException: Error in reading teams: Exception: No teams "
              "found in info sheet");
    EXPECT_FALSE(provider->inUse());
    EXPECT_TRUE(provider->teams().empty());
    EXPECT_TRUE(provider->athletes().empty());
    EXPECT_FALSE(provider->isLoading());
    EXPECT_FALSE(prefs.store().contains(InfoSheetProvider::teamsKey));
    EXPECT_FALSE(prefs.store().contains(InfoSheetProvider::pathKey));
}

TEST_F(InfoSheetProviderTest, UnsafeOrBrokenWorkbooksAreRefused) {
    struct Case {
        const char* fixture;
        const char* message;
    };
    for (const Case& c :
         {Case{"zip_bomb.xlsx", "larger than 50 MB"}, Case{"dtd.xlsx", "declares a document type"},
          Case{"make_info_sheets.py", "Not an xlsx file"}, Case{"missing.xlsx", "Cannot open"}}) {
        load("roster.xlsx");
        const auto before = host.errorDialogs().size();
        load(c.fixture);
        ASSERT_EQ(host.errorDialogs().size(), before + 1) << c.fixture;
        const QString shown = host.errorDialogs().back();
        EXPECT_TRUE(shown.startsWith("Could not load info sheet:\nException: ")) << c.fixture;
        EXPECT_TRUE(shown.contains(c.message)) << shown.toStdString();
        EXPECT_FALSE(provider->inUse()) << c.fixture;
        EXPECT_TRUE(provider->teams().empty()) << c.fixture;
    }
}

TEST_F(InfoSheetProviderTest, AnArchiveOfTooManyPartsIsRefused) {
    QFile file(infoSheetFixture("five_parts.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    XlsxReader::Limits limits;
    limits.maxEntries = 4;
    EXPECT_THROW(XlsxReader::read(bytes, limits), XlsxReadError);
    // Five parts pass the count; the workbook's own parts are missing.
    limits.maxEntries = 5;
    try {
        XlsxReader::read(bytes, limits);
        ADD_FAILURE() << "read";
    } catch (const XlsxReadError& e) {
        EXPECT_STREQ(e.what(), "The workbook has no part xl/_rels/workbook.xml.rels");
    }
    // Cut short anywhere, the archive is refused without reading outside its bytes.
    for (qsizetype cut = 0; cut < bytes.size(); cut += 7)
        EXPECT_THROW(XlsxReader::read(bytes.left(cut), limits), XlsxReadError) << cut;
}

TEST_F(InfoSheetProviderTest, TheRosterSurvivesARestartAndTurningItOffClearsIt) {
    load("roster.xlsx");
    provider->customFields()[0].value = "Morning";
    provider.reset();
    prefs.restart();
    provider = std::make_unique<InfoSheetProvider>(prefs.store(), host);
    EXPECT_EQ(provider->infoSheetPath(), infoSheetFixture("roster.xlsx"));
    ASSERT_EQ(provider->athletes().size(), 4u);
    EXPECT_EQ(provider->athletes()[0].athleteAttributesExcel,
              (OrderedTextMap{{"Position", "Centre"}, {"Height", "172"}}));
    EXPECT_EQ(provider->teams()[1].name, "Seniors");
    EXPECT_EQ(provider->exercises()[2].deviceType, DeviceType::cable);
    EXPECT_EQ(provider->customFields()[0].suggestions.size(), 2u);

    QSignalSpy changed(provider.get(), &InfoSheetProvider::changed);
    test::TaskResult<void> off(provider->toggleUseInfoSheet());
    ASSERT_TRUE(off.isDone());
    EXPECT_FALSE(provider->inUse());
    EXPECT_TRUE(provider->exercises().empty());
    EXPECT_GE(changed.count(), 1);
    for (const char* key :
         {InfoSheetProvider::pathKey, InfoSheetProvider::teamsKey, InfoSheetProvider::athletesKey,
          InfoSheetProvider::exercisesKey, InfoSheetProvider::customFieldsKey})
        EXPECT_FALSE(prefs.store().contains(key)) << key;
}

TEST_F(InfoSheetProviderTest, ABrokenStoredRosterIsDroppedWithoutADialog) {
    prefs.store().setString(InfoSheetProvider::pathKey, "/somewhere/roster.xlsx");
    prefs.store().setStringList(InfoSheetProvider::teamsKey, {R"({"id":"","name":"A"})"});
    prefs.store().setStringList(InfoSheetProvider::athletesKey, {"not json"});
    DebugLog::Capture log;
    InfoSheetProvider restored(prefs.store(), host);
    EXPECT_TRUE(log.contains("Error loading stored info sheet"));
    // What was read before the fault stays for this run; the store forgets all five keys.
    EXPECT_EQ(restored.teams().size(), 1u);
    EXPECT_FALSE(prefs.store().contains(InfoSheetProvider::pathKey));
    EXPECT_FALSE(prefs.store().contains(InfoSheetProvider::teamsKey));
    EXPECT_TRUE(host.errorDialogs().empty());
}

TEST_F(InfoSheetProviderTest, PickingAFileAndChoosing) {
    // Cancelled: only a notification.
    QSignalSpy changed(provider.get(), &InfoSheetProvider::changed);
    test::TaskResult<void> cancelled(provider->pickFile());
    ASSERT_TRUE(cancelled.isDone());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(host.openFileRequests().size(), 1u);
    EXPECT_EQ(host.openFileRequests()[0].extensions, QStringList{"xlsx"});
    EXPECT_FALSE(provider->inUse());

    host.respondToOpenFile(infoSheetFixture("roster.xlsx"));
    test::TaskResult<void> on(provider->toggleUseInfoSheet());
    ASSERT_TRUE(on.isDone());
    ASSERT_TRUE(provider->inUse());

    EXPECT_TRUE(provider->athletesInChosenTeam().empty());
    provider->setChosenTeam(provider->teams()[1]);
    ASSERT_EQ(provider->athletesInChosenTeam().size(), 1u);
    provider->setChosenAthlete(provider->athletesInChosenTeam()[0]);
    // Another team clears the athlete.
    provider->setChosenTeam(provider->teams()[0]);
    EXPECT_FALSE(provider->chosenAthlete());
    EXPECT_EQ(provider->athletesInChosenTeam().size(), 3u);
}

}  // namespace
}  // namespace vg
