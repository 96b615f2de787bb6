/*
 * Runs InfoSheetProvider over small workbooks on disk, with a preferences store and a recording
 * dialog host in place of the real ones, and calls XlsxReader directly for limits that need
 * hand-made bytes. A load takes a workbook path, fills the provider's teams, athletes, exercises
 * and custom fields, and stores them under five preference keys from which a new provider restores
 * them. The restart tests therefore drop the provider, restart the preferences and only then build
 * the next provider. Failures are seen as recorded error dialogs, captured log lines or
 * XlsxReadError.
 */
#include "export/info_sheet_provider.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <functional>
#include <type_traits>

#include "core/debug_log.h"
#include "export/xlsx_reader.h"
#include "support/bad_stored_lists.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/recording_dialog_host.h"
#include "support/task_result.h"

namespace vg {
namespace {

// Only joins folder and name and does not look for the file, so a test can also ask for a name
// that is meant to be absent, such as missing.xlsx.
QString infoSheetFixture(const char* name) {
    return QString::fromUtf8(VG_INFO_SHEET_DIR) + "/" + QString::fromUtf8(name);
}

// Joins name and team id, as in "Ada Lovelace@U18", so that one vector comparison checks the order
// of the athletes, their names and the team each belongs to.
std::vector<std::string> athleteNames(const std::vector<Athlete>& athletes) {
    std::vector<std::string> names;
    for (const Athlete& a : athletes)
        names.push_back(a.name + "@" + a.teamId);
    return names;
}

// GoogleTest builds a new object of this class for each test, so stored preferences, recorded
// dialogs and the loaded roster start afresh.
class InfoSheetProviderTest : public testing::Test {
  protected:
    InfoSheetProviderTest() { test::qtApplication(); }

    void load(const char* fixture) {
        // The task has to be finished as soon as it is started; nothing here waits for it. A
        // failed ASSERT leaves only load(), and the calling test carries on with its next line.
        test::TaskResult<void> run(provider->tryLoadingInfoSheet(infoSheetFixture(fixture)));
        ASSERT_TRUE(run.isDone());
    }

    // Declared before the provider, as is the host, because the provider is built from both.
    // Members are destroyed in reverse order, so the provider also goes first.
    test::PreferencesFolder prefs;
    test::RecordingDialogHost host;
    // Held by pointer so that a test can drop the provider and build another over the same
    // preferences, as an application restart would.
    std::unique_ptr<InfoSheetProvider> provider =
        std::make_unique<InfoSheetProvider>(prefs.store(), host);
};

TEST_F(InfoSheetProviderTest, ReadsTeamsAthletesExercisesAndCustomFieldsOfAWorkbook) {
    load("roster.xlsx");
    EXPECT_TRUE(host.errorDialogs().empty()) << host.errorDialogs().join("|").toStdString();
    EXPECT_EQ(provider->infoSheetPath(), infoSheetFixture("roster.xlsx"));
    // An ASSERT, not an EXPECT, since the next lines index into the list and would read past its
    // end if it were shorter.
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
    // An athlete without attribute cells has no map at all, rather than an empty one, so the
    // optional has to be tested before it is dereferenced.
    EXPECT_FALSE(provider->athletes()[1].athleteAttributesExcel);
    EXPECT_EQ(*provider->athletes()[2].athleteAttributesExcel,
              (OrderedTextMap{{"Height", "180.5"}}));

    // "STADEX" lists plate exercises, the unknown "Rowing" column is skipped, the columns right
    // of it are read, and an empty cell ends a column.
    std::vector<std::string> exercises;
    // Pairs each exercise with the name of its device type, so that the comparison below covers
    // column order, row order and the type taken from the header.
    for (const Exercise& e : provider->exercises())
        exercises.push_back(e.name + "/" + name(e.deviceType));
    EXPECT_EQ(exercises,
              (std::vector<std::string>{"Mid-thigh pull/plate", "Squat hold/plate",
                                        "Hamstring pull/cable", "Adductor squeeze/groin"}));
    // Two of the four exercises above are plate exercises; the cable and the groin one must be
    // filtered out.
    EXPECT_EQ(provider->exercisesForDeviceType(DeviceType::plate).size(), 2u);

    ASSERT_EQ(provider->customFields().size(), 3u);
    EXPECT_EQ(provider->customFields()[0].title, "Session");
    EXPECT_EQ(provider->customFields()[0].suggestions,
              (std::vector<std::string>{"Morning", "Evening"}));
    // A custom field with a title and no values below it is still a field; it just offers no
    // suggestions.
    EXPECT_TRUE(provider->customFields()[1].suggestions.empty());
}

TEST_F(InfoSheetProviderTest, InlineStringsAndRichTextRunsAreRead) {
    load("inline_strings.xlsx");
    ASSERT_EQ(provider->teams().size(), 1u);
    EXPECT_EQ(provider->teams()[0].name, "Squad");
    ASSERT_EQ(provider->athletes().size(), 1u);
    // The two spaces between the names are intended: text put together from several runs keeps its
    // inner white space.
    EXPECT_EQ(provider->athletes()[0].name, "Eve  Fox");
    EXPECT_EQ(*provider->athletes()[0].athleteAttributesExcel,
              (OrderedTextMap{{"Weight", "71.25"}}));
    // No "Exercises" and no "Custom data" sheet: no failure, empty lists.
    EXPECT_TRUE(provider->exercises().empty());
    EXPECT_TRUE(provider->customFields().empty());
    EXPECT_TRUE(host.errorDialogs().empty());
}

TEST_F(InfoSheetProviderTest, AWorkbookWithoutTeamSheetsClearsTheRosterAndSaysSo) {
    // A good roster is loaded first, so that the empty lists and absent keys checked below can
    // only come from the second load having cleared them.
    load("roster.xlsx");
    load("no_teams.xlsx");
    ASSERT_EQ(host.errorDialogs().size(), 1);
    // The message is nested: the outer text names the failed load, the middle one the step that
    // was reading teams, and the last one the cause.
    EXPECT_EQ(host.errorDialogs()[0],
              "Could not load info sheet:\nException: Error in reading teams: Exception: No teams "
              "found in info sheet");
    EXPECT_FALSE(provider->inUse());
    EXPECT_TRUE(provider->teams().empty());
    EXPECT_TRUE(provider->athletes().empty());
    EXPECT_FALSE(provider->isLoading());
    // The stored copy must go along with the one in memory, or the next start would bring back the
    // roster of the earlier workbook.
    EXPECT_FALSE(prefs.store().contains(InfoSheetProvider::teamsKey));
    EXPECT_FALSE(prefs.store().contains(InfoSheetProvider::pathKey));
}

// Each case expects one more dialog with its own reason and a provider that is no longer in use.
// The third case hands over a script from the same folder, a file that exists but is no archive.
TEST_F(InfoSheetProviderTest, UnsafeOrBrokenWorkbooksAreRefused) {
    struct Case {
        const char* fixture;
        const char* message;
    };
    for (const Case& c :
         {Case{"zip_bomb.xlsx", "larger than 50 MB"}, Case{"dtd.xlsx", "declares a document type"},
          Case{"make_info_sheets.py", "Not an xlsx file"}, Case{"missing.xlsx", "Cannot open"}}) {
        // Loaded again for each case, because the refused workbook of the case before has emptied
        // the provider.
        load("roster.xlsx");
        // The host keeps its dialogs over the whole loop, so the count is compared with the one
        // just before the load, not with 1.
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
    // The archive holds five parts, so a limit of 4 is one too few. A limit of 5 lets it through
    // below, which shows that the limit itself is still allowed.
    limits.maxEntries = 4;
    EXPECT_THROW(XlsxReader::read(bytes, limits), XlsxReadError);
    // Five parts pass the count; the workbook's own parts are missing.
    limits.maxEntries = 5;
    try {
        XlsxReader::read(bytes, limits);
        // Unlike FAIL, this does not return from the test, so the shortened archives below are
        // still tried.
        ADD_FAILURE() << "read";
    } catch (const XlsxReadError& e) {
        // The exact text matters: it shows that reading got past the part count and stopped at a
        // later check.
        EXPECT_STREQ(e.what(), "The workbook has no part xl/_rels/workbook.xml.rels");
    }
    // Cut short anywhere, the archive is refused without reading outside its bytes.
    for (qsizetype cut = 0; cut < bytes.size(); cut += 7)
        EXPECT_THROW(XlsxReader::read(bytes.left(cut), limits), XlsxReadError) << cut;
}

TEST_F(InfoSheetProviderTest, TheRosterSurvivesARestartAndTurningItOffClearsIt) {
    load("roster.xlsx");
    provider->customFields()[0].value = "Morning";
    // The old provider goes before the preferences restart, and the new one is built from the
    // store as it is afterwards. What it then holds has come from the stored keys, as no workbook
    // is loaded again.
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

    // The spy is tied to one provider object, so it can only be made after the provider has been
    // rebuilt.
    QSignalSpy changed(provider.get(), &InfoSheetProvider::changed);
    // The same call works both ways: with a roster in use it turns the sheet off and clears it,
    // and without one it asks for a file, as the test of picking a file shows.
    test::TaskResult<void> off(provider->toggleUseInfoSheet());
    ASSERT_TRUE(off.isDone());
    EXPECT_FALSE(provider->inUse());
    EXPECT_TRUE(provider->exercises().empty());
    // At least one notification is required; how many the clearing sends is left open.
    EXPECT_GE(changed.count(), 1);
    for (const char* key :
         {InfoSheetProvider::pathKey, InfoSheetProvider::teamsKey, InfoSheetProvider::athletesKey,
          InfoSheetProvider::exercisesKey, InfoSheetProvider::customFieldsKey})
        EXPECT_FALSE(prefs.store().contains(key)) << key;
}

// A stored path of another type fails the restore: the five keys are dropped, no dialog shows.
TEST_F(InfoSheetProviderTest, AStoredPathOfAnotherTypeDropsTheRosterWithoutADialog) {
    provider.reset();
    prefs.restart();
    // The path is a number where text is expected. The teams entry beside it is a list of record
    // text, which shows that a bad path takes the other keys with it.
    prefs.writeFile({{InfoSheetProvider::pathKey, 42},
                     {InfoSheetProvider::teamsKey, QJsonArray{R"({"id":"","name":"A"})"}}});
    // Capturing has to begin before the next line, since the restore runs, and logs, inside the
    // constructor.
    DebugLog::Capture log;
    InfoSheetProvider restored(prefs.store(), host);
    EXPECT_TRUE(log.contains("Error loading stored info sheet"));
    EXPECT_FALSE(restored.inUse());
    for (const char* key :
         {InfoSheetProvider::pathKey, InfoSheetProvider::teamsKey, InfoSheetProvider::athletesKey,
          InfoSheetProvider::exercisesKey, InfoSheetProvider::customFieldsKey})
        EXPECT_FALSE(prefs.store().contains(key)) << key;
    EXPECT_TRUE(host.errorDialogs().empty());
}

// Each of the four roster lists over each bad stored value, and texts that are no record: the
// readable records are restored, the others are left out and said in the log, and the next
// workbook's roster is written after them, which stay as they were.
TEST_F(InfoSheetProviderTest, EachRosterListRestoresItsReadableRecordsAndKeepsTheOthers) {
    struct RosterList {
        const char* key;
        // Reads the names of one list from a provider. The four lists hold different record types,
        // and this common form lets one loop check them all.
        std::function<QStringList(const InfoSheetProvider&)> names;
    };
    const auto namesOf = [](const auto& records) {
        QStringList names;
        for (const auto& record : records) {
            // Custom fields carry a title where the other records carry a name. Since the record
            // type depends on the lambda's parameter, the branch not taken is never compiled for
            // that type.
            if constexpr (std::is_same_v<std::decay_t<decltype(record)>, CustomInfoField>)
                names << QString::fromStdString(record.title);
            else
                names << QString::fromStdString(record.name);
        }
        return names;
    };
    const RosterList lists[] = {
        {InfoSheetProvider::teamsKey, [&](const auto& p) { return namesOf(p.teams()); }},
        {InfoSheetProvider::athletesKey, [&](const auto& p) { return namesOf(p.athletes()); }},
        {InfoSheetProvider::exercisesKey, [&](const auto& p) { return namesOf(p.exercises()); }},
        {InfoSheetProvider::customFieldsKey,
         [&](const auto& p) { return namesOf(p.customFields()); }},
    };
    // The workbook's roster as the provider stores it: its records' texts and names.
    load("roster.xlsx");
    // Taken from what the provider has just stored, so the test needs no copy of the record format
    // and follows it when it changes.
    const QJsonObject roster = prefs.stored();
    for (const RosterList& list : lists) {
        QStringList texts;
        for (const QJsonValue& item : roster.value(QLatin1String(list.key)).toArray())
            texts << item.toString();
        // Read before the inner loop drops this provider. In later rounds the provider is the one
        // left by the last case, which has loaded the same workbook again.
        const QStringList names = list.names(*provider);
        // The bad lists are built from the first two texts, so a list with fewer records could not
        // be tested.
        ASSERT_GE(texts.size(), 2) << list.key;
        std::vector<test::BadStoredList> cases = test::badStoredLists(texts[0], texts[1]);
        // Here "not json" does not parse, while "{}" parses but describes no record. Both are to
        // be left out of the restore and kept in the store, in this order.
        cases.push_back({"texts that are no record",
                         QJsonArray{"not json", texts[0], "{}", texts[1]},
                         {texts[0], texts[1]},
                         QJsonArray{"not json", "{}"}});
        for (const test::BadStoredList& bad : cases) {
            SCOPED_TRACE(std::string(list.key) + ": " + bad.name);
            provider.reset();
            prefs.restart();
            // Only the path and the list under test are written. The path makes the provider count
            // as in use, and it need not lead to the workbook, because the records come from the
            // store.
            prefs.writeFile({{InfoSheetProvider::pathKey, "/somewhere/roster.xlsx"},
                             {QLatin1String(list.key), bad.stored}});
            DebugLog::Capture log;
            provider = std::make_unique<InfoSheetProvider>(prefs.store(), host);
            EXPECT_TRUE(provider->inUse());
            // The readable texts are the first ones of the workbook's list, so their names are a
            // prefix of names: two readable texts give the first two names, none gives an empty
            // list.
            EXPECT_EQ(list.names(*provider), names.mid(0, bad.readable.size()));
            // Checked both ways: unreadable entries must be logged, and a list without them must
            // not cause the message.
            EXPECT_EQ(log.contains("cannot be read"), !bad.unreadable.isEmpty());

            load("roster.xlsx");
            // For the case added above, the stored list is now "not json" and "{}", followed by
            // the workbook's own texts.
            EXPECT_EQ(prefs.stored().value(QLatin1String(list.key)).toArray(),
                      test::keptThenWritten(bad, texts));
        }
    }
    EXPECT_TRUE(host.errorDialogs().empty()) << host.errorDialogs().join("|").toStdString();
}

TEST_F(InfoSheetProviderTest, PickingAFileAndChoosing) {
    // Cancelled: only a notification.
    QSignalSpy changed(provider.get(), &InfoSheetProvider::changed);
    // No answer has been set on the host yet, so the dialog ends as cancelled. The single
    // notification is still sent, although nothing has changed.
    test::TaskResult<void> cancelled(provider->pickFile());
    ASSERT_TRUE(cancelled.isDone());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(host.openFileRequests().size(), 1u);
    EXPECT_EQ(host.openFileRequests()[0].extensions, QStringList{"xlsx"});
    EXPECT_FALSE(provider->inUse());

    // The answer has to be in place before the call below, which opens the dialog and is expected
    // to finish at once.
    host.respondToOpenFile(infoSheetFixture("roster.xlsx"));
    test::TaskResult<void> on(provider->toggleUseInfoSheet());
    ASSERT_TRUE(on.isDone());
    ASSERT_TRUE(provider->inUse());

    // Loading a roster chooses no team, and without a chosen team the list is empty rather than
    // holding the whole roster.
    EXPECT_TRUE(provider->athletesInChosenTeam().empty());
    provider->setChosenTeam(provider->teams()[1]);
    ASSERT_EQ(provider->athletesInChosenTeam().size(), 1u);
    provider->setChosenAthlete(provider->athletesInChosenTeam()[0]);
    // Another team clears the athlete.
    provider->setChosenTeam(provider->teams()[0]);
    // The chosen athlete is from the Seniors and must not stay chosen under U18, the team set just
    // above, whose three athletes are then listed.
    EXPECT_FALSE(provider->chosenAthlete());
    EXPECT_EQ(provider->athletesInChosenTeam().size(), 3u);
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// A workbook of one sheet whose rows are given as XML, packed without compression.
QByteArray workbookWithRows(const QByteArray& rows) {
    // A chain of three parts: the workbook names the sheet's relationship id, the relationships
    // turn rId1 into a target relative to xl/, and that part holds the rows. The rows are inserted
    // as they are, so they may be as malformed as a test needs.
    const std::vector<std::pair<QByteArray, QByteArray>> parts{
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="r"><sheets><sheet name="Teams" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Type="t/worksheet" Target="worksheets/s.xml"/>)"
         R"(</Relationships>)"},
        {"xl/worksheets/s.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}};
    // Collects the local headers with their data, while the central directory grows beside it and
    // is appended once the offsets are known.
    QByteArray archive;
    QByteArray directory;
    // Zip numbers are little-endian, low byte first. Through put32, 0x04034b50 comes out as the
    // bytes 50 4B 03 04, which begin with "PK".
    const auto put16 = [](QByteArray& out, int value) {
        out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    };
    const auto put32 = [&put16](QByteArray& out, qsizetype value) {
        put16(out, int(value & 0xFFFF));
        put16(out, int((value >> 16) & 0xFFFF));
    };
    for (const auto& [name, data] : parts) {
        // Noted before the header is written, because the directory entry must point to the
        // header's first byte and not to the data.
        const qsizetype offset = archive.size();
        put32(archive, 0x04034b50);
        for (int field : {20, 0, 0, 0, 0})  // version, flags, stored, time, date
            put16(archive, field);
        put32(archive, 0);  // no checksum: the reader does not check it
        // The compressed size, then the uncompressed one. They are equal because the part is
        // stored as it is.
        put32(archive, data.size());
        put32(archive, data.size());
        put16(archive, int(name.size()));
        put16(archive, 0);
        archive += name + data;
        put32(directory, 0x02014b50);
        for (int field : {20, 20, 0, 0, 0, 0})
            put16(directory, field);
        put32(directory, 0);
        put32(directory, data.size());
        put32(directory, data.size());
        put16(directory, int(name.size()));
        for (int field : {0, 0, 0, 0})  // extra, comment, disk, internal attributes
            put16(directory, field);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended, as the end record gives the place where the
    // directory starts.
    const qsizetype directoryAt = archive.size();
    archive += directory;
    put32(archive, 0x06054b50);
    // Two disk numbers, then the count of entries on this disk and in the whole archive, here 3
    // and 3.
    for (int field : {0, 0, int(parts.size()), int(parts.size())})
        put16(archive, field);
    put32(archive, directory.size());
    put32(archive, directoryAt);
    put16(archive, 0);
    return archive;
}

// A row without a number follows the one before it, so adding one must neither overflow an int nor
// pass 1048576, the last row of a sheet. Thus 1048575 and then an unnumbered row ends at 1048576,
// while 1048576 and then another is refused. The row number "abc" counts as absent, giving rows 1
// and 2. In the last case the row element's 3 wins over the row in the cell's own reference.
TEST(XlsxReaderRowsTest, RowNumbersOutsideTheSheetAreRefusedWithoutOverflow) {
    struct Case {
        const char* rows;
        std::optional<int> lastRow;  // none: the workbook is refused
    };
    const Case cases[] = {
        {R"(<row r="2147483647"><c><v>1</v></c></row><row><c><v>2</v></c></row>)", std::nullopt},
        {R"(<row r="1048576"><c><v>1</v></c></row><row><c><v>2</v></c></row>)", std::nullopt},
        {R"(<row r="1048575"><c><v>1</v></c></row><row><c><v>2</v></c></row>)", 1048576},
        {R"(<row r="0"><c><v>1</v></c></row>)", std::nullopt},
        {R"(<row r="-5"><c><v>1</v></c></row>)", std::nullopt},
        {R"(<row r="1048577"><c><v>1</v></c></row>)", std::nullopt},
        {R"(<row r="99999999999"><c><v>1</v></c></row>)", std::nullopt},
        {R"(<row r="abc"><c><v>1</v></c></row><row><c><v>2</v></c></row>)", 2},
        {R"(<row r="3"><c r="A2147483647"><v>1</v></c><c><v>2</v></c></row>)", 3},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = workbookWithRows(c.rows);
        if (!c.lastRow) {
            EXPECT_THROW(XlsxReader::read(bytes), XlsxReadError) << c.rows;
            continue;
        }
        const std::vector<XlsxSheet> sheets = XlsxReader::read(bytes);
        ASSERT_EQ(sheets.size(), 1u) << c.rows;
        // Stops the test here, since rbegin() of an empty map must not be dereferenced below.
        ASSERT_FALSE(sheets[0].cells.empty()) << c.rows;
        // The map is ordered by row and then column, so its last entry is the last cell of the
        // last row. Its text "2" shows that the second cell got a place of its own.
        EXPECT_EQ(sheets[0].cells.rbegin()->first.first, *c.lastRow) << c.rows;
        EXPECT_EQ(sheets[0].cells.rbegin()->second, "2") << c.rows;
    }
    // A row of more cells than a sheet has columns.
    QByteArray wide = "<row>";
    // One cell more than the 16384 columns of a sheet. The cells carry no references, so their
    // columns come from counting.
    for (int i = 0; i < 16385; ++i)
        wide += "<c><v>1</v></c>";
    EXPECT_THROW(XlsxReader::read(workbookWithRows(wide + "</row>")), XlsxReadError);
}

}  // namespace
}  // namespace vg
