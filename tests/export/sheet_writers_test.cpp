// The sheet writers on the sheets they build in memory: the cases the written fixture
// workbooks (check_workbooks.py) do not show.
#include <gtest/gtest.h>

#include "export/asymmetry_texts.h"
#include "export/excel_saver.h"
#include "export/excel_saver_cop.h"
#include "export/excel_saver_golf.h"
#include "export/excel_saver_isometrics.h"
#include "export/excel_saver_jumps.h"
#include "export/excel_saver_pogos.h"
#include "export/export_error.h"
#include "export_fixtures.h"

namespace vg {
namespace {

// Gives a marker instead of failing, so that a mismatch shows what was found. It also keeps a
// missing cell apart from one that holds empty text, a difference some tests rely on.
std::string text(const Sheet& sheet, CellIndex cell) {
    const Sheet::Cell* found = sheet.cell(cell);
    if (found == nullptr)
        return "<no cell>";
    const auto* value = std::get_if<std::string>(&found->value);
    return value ? *value : "<not text>";
}

// Missing cells, blanks and texts all give nullopt. A test that dereferences the result with *
// therefore relies on the cell holding a number.
std::optional<double> number(const Sheet& sheet, CellIndex cell) {
    const Sheet::Cell* found = sheet.cell(cell);
    if (found == nullptr)
        return std::nullopt;
    if (const auto* value = std::get_if<double>(&found->value))
        return *value;
    return std::nullopt;
}

// The highest 0-based column that holds a cell.
int lastColumn(const Sheet& sheet) {
    // Stays -1 for a sheet without cells. Columns count from 0, so 6 stands for G and 8 for I.
    int last = -1;
    for (const auto& [place, cell] : sheet.cells())
        last = std::max(last, place.second);
    return last;
}

// Returns the text of an ExportError, or an empty string when nothing is thrown. Other exceptions
// pass through and fail the test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ExportError& error) {
        return error.what();
    }
    return "";
}

class SheetWritersTest : public testing::Test {
  protected:
    // The expected labels are English, so the definitions are loaded before each test body runs.
    void SetUp() override { test::loadEnglishDefinitionsOfAllKinds(); }
    // Starts without analysis results. Each test adds what its writer reads, and the object is new
    // for every test.
    Recording recording_ = test::bareRecording(DeviceType::plate);
};

// "sym. index" and a standalone "SI" are replaced by the short name of the formula. The match is
// case-sensitive and takes whole words, with the underscore counting as part of a word: of "BSI
// SIX si SI_2 (SI)" only the last SI changes. With the signed formula the label stays as it is.
TEST(AsymmetryTexts, NameTheFormulaInLabels) {
    using F = AsymmetryFormula;
    EXPECT_EQ(labelForFormula("avg. rfd sym. index", F::asymmetryIndex), "avg. rfd AI");
    EXPECT_EQ(labelForFormula("time to peak SI", F::limbSymmetryIndex), "time to peak LSI");
    EXPECT_EQ(labelForFormula("SI of SI", F::asymmetryIndex), "AI of AI");
    EXPECT_EQ(labelForFormula("BSI SIX si SI_2 (SI)", F::asymmetryIndex), "BSI SIX si SI_2 (AI)");
    EXPECT_EQ(labelForFormula("peak force SI", F::signedSymmetryIndex), "peak force SI");
    EXPECT_EQ(labelForFormula("x sym. index", F::signedSymmetryIndex), "x sym. index");
}

TEST_F(SheetWritersTest, JumpsWithEveryJumpArchivedLeaveTheMetadataAndTheUnitHeader) {
    recording_.jumpAnalysis = test::jumpResults();
    // Archived jumps get no columns, so the sheet has to end at G, the unit column, and only G
    // gets a width.
    for (const auto& jump : recording_.jumpAnalysis->jumps)
        jump->isArchived = true;
    const Workbook workbook = ExcelSaverJumps::create(
        recording_, ForceUnit::newton, DistanceUnit::meters, AsymmetryFormula::signedSymmetryIndex);
    EXPECT_EQ(lastColumn(workbook.sheet()), 6);  // G
    EXPECT_EQ(text(workbook.sheet(), "G1"), "Unit");
    EXPECT_EQ(text(workbook.sheet(), "A14"), "Symmetry");
    EXPECT_EQ(workbook.sheet().columnWidths(), (std::map<int, double>{{6, 10}}));

    // With the first and the last archived, the middle jump (a DJ) is "Jump 1" in H and I.
    auto& jumps = recording_.jumpAnalysis->jumps;
    jumps[1]->isArchived = false;
    // The writer reads the archive flags when it is called, so the changed recording needs a new
    // workbook; the first one stays as it was.
    const Workbook middle = ExcelSaverJumps::create(
        recording_, ForceUnit::newton, DistanceUnit::meters, AsymmetryFormula::signedSymmetryIndex);
    EXPECT_EQ(text(middle.sheet(), "H1"), "Jump 1");
    EXPECT_EQ(text(middle.sheet(), "I9"), "dj");
    EXPECT_EQ(number(middle.sheet(), "I3"), 900);
    EXPECT_EQ(lastColumn(middle.sheet()), 8);  // I
}

TEST_F(SheetWritersTest, JumpSymmetryIndexesKeepTheSignedFormAndTakeTheLimbForm) {
    recording_.jumpAnalysis = test::jumpResults();
    // Builds the same recording with a different formula, so that differences between the two
    // workbooks come from the formula alone.
    const auto sheetWith = [&](AsymmetryFormula formula) {
        return ExcelSaverJumps::create(recording_, ForceUnit::newton, DistanceUnit::meters,
                                       formula);
    };
    const Workbook signedIndex = sheetWith(AsymmetryFormula::signedSymmetryIndex);
    EXPECT_EQ(text(signedIndex.sheet(), "H23"), "avg. rfd sym. index");
    // The signed index goes into the sheet unconverted. For the limb form below, the same 10
    // becomes (100 - 10) / (100 + 10) * 100, about 81.8.
    EXPECT_EQ(number(signedIndex.sheet(), "I23"), 10);
    EXPECT_EQ(text(signedIndex.sheet(), "H71"), "time to peak SI");
    EXPECT_EQ(text(signedIndex.sheet(), "B14"), "signedSymmetryIndex");
    EXPECT_EQ(number(signedIndex.sheet(), "I55"), 2100);  // newtons as stored
    EXPECT_EQ(text(signedIndex.sheet(), "G55"), "N");

    const Workbook limb = sheetWith(AsymmetryFormula::limbSymmetryIndex);
    EXPECT_EQ(text(limb.sheet(), "H23"), "avg. rfd LSI");
    EXPECT_NEAR(*number(limb.sheet(), "I23"), 90.0 / 110 * 100, 1e-9);
    EXPECT_EQ(text(limb.sheet(), "H71"), "time to peak LSI");
    // The metadata names the formula by its identifier, while the row labels use its short form.
    EXPECT_EQ(text(limb.sheet(), "B14"), "limbSymmetryIndex");
}

// The bare recording holds none of the four results, so each of these calls must throw before it
// returns a workbook. The message names the kind of result that is absent.
TEST_F(SheetWritersTest, EveryWriterNamesWhatIsMissing) {
    const auto n = ForceUnit::newton;
    const auto m = DistanceUnit::meters;
    const auto f = AsymmetryFormula::signedSymmetryIndex;
    EXPECT_EQ(errorOf([&] { ExcelSaverJumps::create(recording_, n, m, f); }),
              "Exception: No jump analysis results found");
    EXPECT_EQ(errorOf([&] { ExcelSaverPogos::create(recording_, n, m); }),
              "Exception: No pogo jump results found");
    EXPECT_EQ(errorOf([&] { ExcelSaverIsometrics::create(recording_, n, m, f); }),
              "Exception: No isometrics results found");
    EXPECT_EQ(errorOf([&] { ExcelSaverGolf::create(recording_, n, m); }),
              "Exception: No golf analysis results found");
}

TEST_F(SheetWritersTest, PogoWithoutHopsWritesTheAveragesAndTheHopLabels) {
    recording_.pogoJumpAnalysis = test::pogoResults();
    // The results object stays and only its hops go. That is not the missing-results error: the
    // averages are written, and so are the hop labels in H, without value columns after them.
    recording_.pogoJumpAnalysis->jumps.clear();
    recording_.pogoJumpAnalysis->singlePlate = true;
    recording_.pogoJumpAnalysis->legStance = Stance::LEFT;
    const Workbook workbook =
        ExcelSaverPogos::create(recording_, ForceUnit::kilogram, DistanceUnit::inches);
    const Sheet& sheet = workbook.sheet();
    EXPECT_EQ(lastColumn(sheet), 7);  // H
    EXPECT_EQ(text(sheet, "H11"), "Peak Force");
    EXPECT_EQ(text(sheet, "B14"), "Left");
    EXPECT_EQ(text(sheet, "B15"), "Single");
    // 700 newtons are about 71.38 kg, and the 0.25 metres checked below about 9.84 inches. The
    // unit next to the value must change together with it.
    EXPECT_NEAR(*number(sheet, "B18"), 700 * 0.1019716213, 1e-9);
    EXPECT_EQ(text(sheet, "C18"), "Kg");
    EXPECT_NEAR(*number(sheet, "B19"), 0.25 * 39.3701, 1e-9);
    EXPECT_EQ(text(sheet, "C19"), "in");
    EXPECT_EQ(text(sheet, "B29"), "in");
}

TEST_F(SheetWritersTest, IsometricAdvancedTrialOfAGroinDevicePullingApart) {
    // Filled before it is assigned to the trial, because the assignment copies the table and later
    // changes to it would not reach the trial.
    IsometricMetricTable table(Stance::DUAL, false);
    table.metric("force_peak").rawValue = -800;
    table.metric("force_100ms").rawValue = -300;
    table.forceIsNegative = true;
    IsometricTrial trial;
    trial.deviceType = DeviceType::groin;
    trial.totalMetrics = table;
    // The device type is set on the recording as well as on the trial, since the bare recording
    // starts as a plate one.
    recording_.deviceType = DeviceType::groin;
    recording_.isometricAnalysis = std::make_shared<IsometricAnalysisResults>(
        std::vector<IsometricTrial>{trial}, std::nullopt, 1, std::nullopt, std::nullopt);

    const Workbook workbook = ExcelSaverIsometrics::create(
        recording_, ForceUnit::newton, DistanceUnit::meters, AsymmetryFormula::signedSymmetryIndex);
    const Sheet& sheet = workbook.sheet();
    EXPECT_EQ(text(sheet, "B2"), "Adlox");
    EXPECT_EQ(text(sheet, "I3"), "groin");
    EXPECT_EQ(text(sheet, "I4"), "Abduction");
    EXPECT_EQ(text(sheet, "I5"), "true");
    // Pulling apart is measured as negative force, and the sheet keeps the sign: -800 is written
    // as -800, beside the direction in I4.
    EXPECT_EQ(number(sheet, "I23"), -800);
    EXPECT_EQ(number(sheet, "I61"), -300);
}

TEST_F(SheetWritersTest, IsometricBasicTableOfACableDevice) {
    recording_.deviceType = DeviceType::cable;
    recording_.isometricAnalysis = test::basicIsometricResults(DeviceType::cable);
    // A two-sided trial without the sides' peaks gives the whole peak to both.
    recording_.isometricAnalysis->trials[0].totalMetrics.metric("force_peak_left").rawValue =
        std::nullopt;
    const Workbook workbook =
        ExcelSaverIsometrics::create(recording_, ForceUnit::kilogram, DistanceUnit::meters,
                                     AsymmetryFormula::signedSymmetryIndex);
    const Sheet& sheet = workbook.sheet();
    EXPECT_EQ(text(sheet, "B8"), "Force");
    EXPECT_EQ(text(sheet, "C8"), "[Kg]");
    EXPECT_EQ(sheet.cell("C8")->style, ExcelSaver::boldStyle());
    // The heading takes two cells, the word in B8 and the unit in C8, and nothing may follow in D.
    EXPECT_EQ(sheet.cell("D8"), nullptr);
    EXPECT_NEAR(*number(sheet, "B9"), 1000 * 0.1019716213, 1e-9);
    EXPECT_NEAR(*number(sheet, "C9"), 1000 * 0.1019716213, 1e-9);
    EXPECT_EQ(text(sheet, "A1"), "Device Type");
    EXPECT_EQ(text(sheet, "B1"), "Tenvo");
}

TEST_F(SheetWritersTest, IsometricTrialsAllArchivedGiveAnEmptySheet) {
    recording_.isometricAnalysis = test::advancedIsometricResults();
    // Taken by reference, as a copy would leave the recording's own trials unarchived.
    for (IsometricTrial& trial : recording_.isometricAnalysis->trials)
        trial.isArchived = true;
    const Workbook workbook = ExcelSaverIsometrics::create(
        recording_, ForceUnit::newton, DistanceUnit::meters, AsymmetryFormula::signedSymmetryIndex);
    EXPECT_EQ(workbook.sheet().name(), "Isometric results");
    // Not even the metadata is written here, unlike the jump sheet with its jumps archived. The
    // sheet still has its name and the three column widths, which do not depend on cells.
    EXPECT_TRUE(workbook.sheet().cells().empty());
    EXPECT_EQ(workbook.sheet().columnWidths(), (std::map<int, double>{{0, 16}, {1, 12}, {2, 12}}));
}

TEST_F(SheetWritersTest, CopTestRowsComeFromTheFirstTrialEvenWhenArchived) {
    recording_.copAnalysis = test::copResults();
    // A reference into the recording's results, so the changes below are what the writer sees.
    CopTrial& first = recording_.copAnalysis->copTrials.front();
    first.isArchived = true;
    // Without test conditions the duration comes right after the common metadata, in row 12, and
    // the symmetry formula follows in row 13.
    first.testConditions.reset();
    first.durationSeconds = 15;
    const Workbook workbook =
        ExcelSaverCoP::create(recording_, AsymmetryFormula::signedSymmetryIndex);
    const Sheet& sheet = workbook.sheet();
    EXPECT_EQ(text(sheet, "A12"), "Duration (s)");
    // The duration is text with one decimal, not a number cell, so 15 reads "15.0".
    EXPECT_EQ(text(sheet, "B12"), "15.0");
    EXPECT_EQ(text(sheet, "A13"), "Symmetry");
    EXPECT_EQ(text(sheet, "B13"), "signedSymmetryIndex");
    // The archived first trial takes no block: the LEFT trial is "Trial 1" in H and I.
    EXPECT_EQ(text(sheet, "H2"), "Trial 1");
    EXPECT_EQ(text(sheet, "I3"), "Left");
    EXPECT_EQ(text(sheet, "H6"), "Left Mean Velocity (mm/s)");
    // The marker from text() is the expected value here: the one-sided trial has no label in row
    // 9.
    EXPECT_EQ(text(sheet, "H9"), "<no cell>");
    // One block of labels and values ends at I. A block for the archived trial as well would push
    // the last column further right.
    EXPECT_EQ(lastColumn(sheet), 8);  // I
}

TEST_F(SheetWritersTest, CopSymmetryLabelsOfTheSignedFormula) {
    recording_.copAnalysis = test::copResults();
    const Workbook workbook =
        ExcelSaverCoP::create(recording_, AsymmetryFormula::signedSymmetryIndex);
    // The signed formula is labelled SI in these rows, and the index of 10 is expected as a plain
    // number under a label that carries the percent sign.
    EXPECT_EQ(text(workbook.sheet(), "H16"), "Mean Velocity SI (%)");
    EXPECT_EQ(number(workbook.sheet(), "I16"), 10);
    EXPECT_EQ(text(workbook.sheet(), "H18"), "Area of CoP Ellipse SI (%)");
}

TEST_F(SheetWritersTest, CopWithoutTrialsHasTheMetadataAndSymmetryOnly) {
    // An empty results object is not an error for this writer. With no first trial to read a
    // duration from, the symmetry row moves up to row 12, and nothing is written to the right of
    // B.
    recording_.copAnalysis = std::make_shared<CopAnalysisResults>();
    const Workbook workbook = ExcelSaverCoP::create(recording_, AsymmetryFormula::asymmetryIndex);
    EXPECT_EQ(text(workbook.sheet(), "A12"), "Symmetry");
    EXPECT_EQ(text(workbook.sheet(), "B12"), "asymmetryIndex");
    EXPECT_EQ(lastColumn(workbook.sheet()), 1);
}

TEST_F(SheetWritersTest, MetadataOfARecordingWithoutTeamNameOrExercise) {
    // Team and name are optional. Their rows stay, with empty text as the value, so the rows below
    // keep their places.
    recording_.teamName.reset();
    recording_.name.reset();
    recording_.exerciseName.reset();
    recording_.sampleRate = 988.4;
    recording_.golfAnalysis = test::golfResults();
    const Workbook workbook =
        ExcelSaverGolf::create(recording_, ForceUnit::grams, DistanceUnit::meters);
    const Sheet& sheet = workbook.sheet();
    EXPECT_EQ(text(sheet, "A4"), "Team");
    EXPECT_EQ(text(sheet, "B4"), "");
    EXPECT_EQ(text(sheet, "A5"), "Name");
    EXPECT_EQ(text(sheet, "B5"), "");
    // The sample rate of 988.4 is written as text without decimals.
    EXPECT_EQ(text(sheet, "B10"), "988");
    EXPECT_EQ(text(sheet, "B12"), "g");
    EXPECT_EQ(text(sheet, "B13"), "m");
    // The golf metadata ends with the distance unit in row 13; it takes no symmetry formula and so
    // has no row for one.
    EXPECT_EQ(text(sheet, "A14"), "<no cell>");
    EXPECT_EQ(sheet.cell("C1"), nullptr);  // no attributes
    EXPECT_EQ(sheet.cell("E1"), nullptr);  // no custom fields
}

}  // namespace
}  // namespace vg
