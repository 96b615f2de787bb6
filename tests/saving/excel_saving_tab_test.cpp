#include "saving/excel_saving_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "export/xlsx_reader.h"
#include "live/cop_conditions_manager.h"
#include "platform/asset_locator.h"
#include "platform/recording_dialog_names.h"
#include "saving/custom_info_fields_column.h"
#include "saving/saving_flow.h"
#include "saving/saving_rig.h"
#include "widgets/combined_unit_picker.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class ExcelSavingTabTest : public testing::Test {
  protected:
    ExcelSavingTabTest() { test::logPlateSamples(rig.container, test::savingPlate(), 20, false); }

    void save(ExcelSavingTab& tab) {
        test::TaskResult<void> run(tab.saveBtnClicked());
        ASSERT_TRUE(run.isDone());
    }

    test::SavingRig rig;
};

TEST_F(ExcelSavingTabTest, FirstUseShowsNewtonCentimetresAndTheSignedIndex) {
    ExcelSavingTab tab(rig.services());
    EXPECT_EQ(tab.forceUnit(), ForceUnit::newton);
    EXPECT_EQ(tab.distanceUnit(), DistanceUnit::cm);
    EXPECT_EQ(tab.asymmetryFormula(), AsymmetryFormula::signedSymmetryIndex);
    EXPECT_EQ(tab.unitPicker()->summaryText(),
              CombinedUnitPicker::summary(ForceUnit::newton, DistanceUnit::cm,
                                          AsymmetryFormula::signedSymmetryIndex));

    const ForceUnit displayUnit = rig.settings->selectedUnit();
    tab.saveExcelForceUnit(ForceUnit::kilogram);
    tab.saveExcelDistanceUnit(DistanceUnit::inches);
    tab.saveExcelAsymmetryFormula(AsymmetryFormula::limbSymmetryIndex);
    EXPECT_EQ(rig.prefs.store().getString(ExcelSavingTab::forceUnitKey), "Kg");
    EXPECT_EQ(rig.prefs.store().getString(ExcelSavingTab::distanceUnitKey), "in");
    EXPECT_EQ(rig.prefs.store().getString(ExcelSavingTab::asymmetryFormulaKey),
              "limbSymmetryIndex");
    EXPECT_EQ(rig.settings->selectedUnit(), displayUnit);

    ExcelSavingTab again(rig.services());
    EXPECT_EQ(again.forceUnit(), ForceUnit::kilogram);
    EXPECT_EQ(again.distanceUnit(), DistanceUnit::inches);
    EXPECT_EQ(again.asymmetryFormula(), AsymmetryFormula::limbSymmetryIndex);
}

TEST_F(ExcelSavingTabTest, RefusedStoredUnitsKeepTheDefaults) {
    rig.prefs.store().setString(ExcelSavingTab::forceUnitKey, "stone");
    rig.prefs.store().setString(ExcelSavingTab::distanceUnitKey, "furlong");
    rig.prefs.store().setString(ExcelSavingTab::asymmetryFormulaKey, "whatever");
    ExcelSavingTab tab(rig.services());
    EXPECT_EQ(tab.forceUnit(), ForceUnit::newton);
    EXPECT_EQ(tab.distanceUnit(), DistanceUnit::cm);
    EXPECT_EQ(tab.asymmetryFormula(), AsymmetryFormula::signedSymmetryIndex);
}

TEST_F(ExcelSavingTabTest, AJumpSaveHidesTheExerciseFieldAnIsometricOneShowsIt) {
    rig.results.peaks = 2;
    ExcelSavingTab tab(rig.services());
    EXPECT_TRUE(tab.exerciseField());
    rig.results.jumps = test::twoJumpsToSave();
    rig.results.announce();
    EXPECT_FALSE(tab.exerciseField());
    EXPECT_TRUE(tab.nameField());
    EXPECT_TRUE(tab.teamField());
}

TEST_F(ExcelSavingTabTest, AJumpWorkbookIsWrittenAndTheDialogCloses) {
    rig.results.jumps = test::twoJumpsToSave();
    ExcelSavingTab tab(rig.services());
    tab.nameField()->setText("Ann Example");
    tab.teamField()->setText("Squad A");
    tab.commentField()->setPlainText("After warm-up");
    tab.resize(700, 480);
    test::SavingRig::saveScreenshot(tab, "excel_saving_tab");
    const QString path = rig.folder.filePath("ann.xlsx");
    rig.host.respondToSaveFile(path);
    save(tab);
    EXPECT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(rig.host.saveFileRequests().back().suggestedName.left(12), "Ann_Example_");
    EXPECT_EQ(rig.settings->lastUsedExcelSaveLocation(), rig.folder.path());
    EXPECT_TRUE(rig.choices->lastSaveWasExcel());
    EXPECT_TRUE(rig.host.history().contains(QStringLiteral("close ") + SavingFlow::dialogName))
        << rig.host.history().join("|").toStdString();
    EXPECT_EQ(rig.returnedToFirstPage, 1);
    // The success dialog follows 300 ms later.
    const auto opened = rig.host.dialogs().size();
    rig.clock.advance(299ms);
    test::SavingRig::settle();
    EXPECT_EQ(rig.host.dialogs().size(), opened);
    rig.clock.advance(1ms);
    test::SavingRig::settle();
    ASSERT_EQ(rig.host.dialogs().size(), opened + 1);
    EXPECT_EQ(rig.host.dialogs().back().name, recording_dialogs::saveSuccess);
    EXPECT_EQ(rig.host.dialogs().back().arguments.value("filePath").toString(), path);
}

TEST_F(ExcelSavingTabTest, FailuresAreShownAndChangeNothing) {
    struct Case {
        const char* what;
        std::optional<QString> path;
        bool jumps;
        AnalysisType type;
        const char* shown;
    };
    const QString missingFolder = rig.folder.filePath("no/such/folder/x.xlsx");
    for (const Case& c : {Case{"cancelled", std::nullopt, true, AnalysisType::jump,
                               "Failed to save (Exception: Path not found)"},
                          Case{"missing folder", missingFolder, true, AnalysisType::jump,
                               "Must pick a folder to save to."},
                          Case{"nothing to save", rig.folder.filePath("x.xlsx"), false,
                               AnalysisType::jump, "Nothing to save"},
                          Case{"movement", rig.folder.filePath("x.xlsx"), true,
                               AnalysisType::movement, "Unknown analysis type"}}) {
        rig.results.jumps = c.jumps ? test::twoJumpsToSave() : decltype(rig.results.jumps){};
        rig.choices->setPickedAnalysisType(c.type);
        ExcelSavingTab tab(rig.services());
        rig.host.respondToSaveFile(c.path);
        const auto before = rig.host.errorDialogs().size();
        save(tab);
        ASSERT_EQ(rig.host.errorDialogs().size(), before + 1) << c.what;
        EXPECT_EQ(rig.host.errorDialogs().back(), c.shown) << c.what;
        EXPECT_FALSE(rig.choices->lastSaveWasExcel()) << c.what;
        EXPECT_FALSE(tab.isSaving()) << c.what;
        EXPECT_EQ(rig.returnedToFirstPage, 0) << c.what;
        EXPECT_FALSE(
            rig.host.history().contains(QStringLiteral("close ") + SavingFlow::dialogName));
    }
}

TEST_F(ExcelSavingTabTest, TheRosterFillsTheFieldsAndTheLaterCustomFieldGetsTheTypedValue) {
    rig.results.peaks = 1;
    test::TaskResult<void> load(
        rig.roster->tryLoadingInfoSheet(QString::fromUtf8(VG_INFO_SHEET_DIR) + "/roster.xlsx"));
    ASSERT_TRUE(load.isDone());
    ExcelSavingTab tab(rig.services());
    ASSERT_TRUE(tab.teamDropdown());
    EXPECT_EQ(tab.teamDropdown()->count(), 2);
    // No team chosen: no athletes to pick.
    ASSERT_TRUE(tab.athleteDropdown());
    EXPECT_EQ(tab.athleteDropdown()->count(), 0);
    // Plate exercises of the roster.
    ASSERT_TRUE(tab.exerciseDropdown());
    EXPECT_EQ(tab.exerciseDropdown()->count(), 2);

    rig.roster->setChosenTeam(rig.roster->teams()[0]);
    ASSERT_TRUE(tab.athleteDropdown());
    EXPECT_EQ(tab.athleteDropdown()->count(), 3);

    // "Session" is the title of two custom fields; typing writes both.
    QLineEdit* session = tab.customFieldsColumn()->fieldInput("Session");
    ASSERT_TRUE(session);
    session->setText("Late");
    EXPECT_EQ(rig.roster->customFields()[0].value, "Late");
    EXPECT_EQ(rig.roster->customFields()[2].value, "Late");
    QLineEdit* notes = tab.customFieldsColumn()->fieldInput("Notes");
    ASSERT_TRUE(notes);
    notes->setText("Felt strong");
    EXPECT_EQ(rig.roster->customFields()[1].value, "Felt strong");
    tab.resize(700, 520);
    test::SavingRig::saveScreenshot(tab, "excel_saving_tab_info_sheet");
}

TEST(ExcelSavingTabDevice, WithoutARecordingDeviceNothingIsWritten) {
    test::SavingRig rig;
    rig.results.jumps = test::twoJumpsToSave();
    ExcelSavingTab tab(rig.services());
    rig.host.respondToSaveFile(rig.folder.filePath("x.xlsx"));
    test::TaskResult<void> run(tab.saveBtnClicked());
    ASSERT_TRUE(run.isDone());
    ASSERT_EQ(rig.host.errorDialogs().size(), 1);
    EXPECT_EQ(rig.host.errorDialogs()[0], "Failed to save (Exception: Not connected)");
    EXPECT_TRUE(rig.host.saveFileRequests().empty());
}

TEST_F(ExcelSavingTabTest, TheInfoDialogShowsTheExampleSheet) {
    SavingServices services = rig.services();
    services.downloadPage = QStringLiteral("https://maker.example");
    std::unique_ptr<QWidget> dialog(CustomInfoFieldsColumn::infoDialog(services));
    auto* picture = dialog->findChild<QLabel*>("info_sheet_screenshot");
    ASSERT_TRUE(picture);
    ASSERT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(picture->pixmap().width(), 400);
    dialog->resize(460, 480);
    test::SavingRig::saveScreenshot(*dialog, "info_sheet_dialog");
    dialog->findChild<QPushButton*>("info_sheet_download")->click();
    ASSERT_EQ(rig.launcher.urls.size(), 1);
    EXPECT_EQ(rig.launcher.urls[0], QUrl("https://maker.example/downloads/"));
    // Without a page to open: said so.
    services.downloadPage.clear();
    std::unique_ptr<QWidget> without(CustomInfoFieldsColumn::infoDialog(services));
    without->findChild<QPushButton*>("info_sheet_download")->click();
    test::SavingRig::settle();
    ASSERT_EQ(rig.host.errorDialogs().size(), 1);
    EXPECT_EQ(rig.host.errorDialogs()[0], "Could not open the download link.");
    dialog->findChild<QPushButton*>("info_sheet_dialog_close")->click();
    EXPECT_TRUE(rig.host.history().last().contains(CustomInfoFieldsColumn::infoDialogName))
        << rig.host.history().last().toStdString();
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST_F(ExcelSavingTabTest, ABalanceWorkbookHasTheCentreOfPressureSheetWithTheConditions) {
    rig.choices->setPickedAnalysisType(AnalysisType::centerOfPressure);
    rig.results.copTrial = test::balanceTrial();
    rig.results.copTrial->tags = {"kept"};
    CopConditionsManager conditions(rig.prefs.preferences());
    conditions.chosenDurationSecs(20);
    conditions.eyesClosed(true);
    conditions.unstableSurface(true);
    SavingServices services = rig.services();
    services.copConditions = &conditions;
    ExcelSavingTab tab(services);
    tab.nameField()->setText("Ann Example");
    const QString path = rig.folder.filePath("balance.xlsx");
    rig.host.respondToSaveFile(path);
    save(tab);
    EXPECT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<XlsxSheet> sheets = XlsxReader::read(file.readAll());
    const auto cop = std::find_if(sheets.begin(), sheets.end(),
                                  [](const XlsxSheet& s) { return s.name == "CoP results"; });
    ASSERT_NE(cop, sheets.end());
    QStringList texts;
    for (const auto& [at, text] : cop->cells)
        texts << text;
    EXPECT_TRUE(texts.contains("Ann Example")) << texts.join("|").toStdString();
    // The trial was saved under the settings' conditions; its tags stay.
    ASSERT_TRUE(rig.results.copTrial->testConditions.has_value());
    EXPECT_EQ(*rig.results.copTrial->testConditions, CopTestConditions(20, true, true, false));
    EXPECT_EQ(rig.results.copTrial->tags, std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace vg
