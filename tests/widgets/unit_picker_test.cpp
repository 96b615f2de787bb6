/*
 * Checks the text that sums up the chosen units, the dialog that a click on it opens, and the
 * formula card inside that dialog. A click on the picker puts the dialog on the fixture's host; a
 * click on a choice then calls the matching callback of UnitPickerActions with the new value. The
 * owner behind those callbacks is either Recorded, which collects the values, or the local
 * settings provider, whose changes come back into the summary. Texts depend on the locale loaded
 * into the fixture's scope, so a test loads it before it builds a dialog.
 */
#include <QPushButton>
#include <QTest>

#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider_local.h"
#include "l10n/locale.h"
#include "shared_widgets_fixture.h"
#include "support/preferences_folder.h"
#include "support/task_result.h"
#include "widgets/combined_unit_picker.h"
#include "widgets/formula_card.h"
#include "widgets/unit_picker_dialog.h"
#include "widgets/unit_section.h"

namespace vg {
namespace {

// The callbacks from actions() hold a pointer to this object, so it must stay in place and outlive
// the widgets that were given them. The tests declare it before the widgets, so that it is
// destroyed after them.
struct Recorded {
    std::vector<ForceUnit> forces;
    std::vector<DistanceUnit> distances;
    std::vector<AsymmetryFormula> formulas;

    UnitPickerActions actions() {
        return {[this](ForceUnit u) { forces.push_back(u); },
                [this](DistanceUnit u) { distances.push_back(u); },
                [this](AsymmetryFormula f) { formulas.push_back(f); }};
    }
};

class UnitPickerTest : public test::SharedWidgetTest {
  protected:
    // The host's top dialog is either a widget that contains the picker dialog or that dialog
    // itself. findChild() looks at descendants only, so the second case needs the cast of the top
    // widget as well. Gives null when neither fits or no dialog is open.
    UnitPickerDialog* openDialog(CombinedUnitPicker& picker) {
        QTest::mouseClick(&picker, Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* dialog = qobject_cast<UnitPickerDialog*>(
            host_->topDialog() ? host_->topDialog()->findChild<UnitPickerDialog*>() : nullptr);
        if (!dialog && host_->topDialog())
            dialog = qobject_cast<UnitPickerDialog*>(host_->topDialog());
        return dialog;
    }
};

TEST_F(UnitPickerTest, SummaryReadsTheThreeUnits) {
    struct Case {
        ForceUnit force;
        DistanceUnit distance;
        AsymmetryFormula formula;
        const char* summary;
    };
    // The middle dot lies outside ASCII, so the expected text is decoded as UTF-8. The formula
    // appears as its short form: limbSymmetryIndex with newton and meters reads "Units (N, m) ·
    // LSI".
    for (const Case c : {Case{ForceUnit::kilogram, DistanceUnit::cm,
                              AsymmetryFormula::signedSymmetryIndex, "Units (Kg, cm) · SI"},
                         Case{ForceUnit::newton, DistanceUnit::meters,
                              AsymmetryFormula::limbSymmetryIndex, "Units (N, m) · LSI"},
                         Case{ForceUnit::lbs, DistanceUnit::inches,
                              AsymmetryFormula::asymmetryIndex, "Units (lbs, in) · AI"},
                         Case{ForceUnit::grams, DistanceUnit::cm,
                              AsymmetryFormula::signedSymmetryIndex, "Units (g, cm) · SI"}})
        EXPECT_EQ(CombinedUnitPicker::summary(c.force, c.distance, c.formula),
                  QString::fromUtf8(c.summary));
}

TEST_F(UnitPickerTest, ChoicesGoToTheOwnerAtOnceAndStayWhenClosed) {
    Recorded recorded;
    CombinedUnitPicker picker(ForceUnit::grams, DistanceUnit::cm,
                              AsymmetryFormula::signedSymmetryIndex, recorded.actions(), *host_,
                              window_.get());
    picker.resize(260, 40);
    picker.show();
    // Grams are a valid stored unit and show in the summary, although the dialog does not offer
    // them.
    EXPECT_EQ(picker.summaryText(), "Units (g, cm) · SI");
    grabbed(picker, "unit_picker_summary");
    UnitPickerDialog* dialog = openDialog(picker);
    ASSERT_NE(dialog, nullptr);
    // No grams choice: a stored grams highlights none.
    ASSERT_EQ(dialog->forceSection()->choiceCount(), 3);
    EXPECT_EQ(dialog->forceSection()->currentIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(dialog->forceSection()->choice(i)->text(), "Grams");
    EXPECT_EQ(dialog->forceSection()->choice(1)->text(), "Newton");
    EXPECT_EQ(dialog->distanceSection()->choice(1)->text(), "Centimeters");
    EXPECT_EQ(dialog->formulaSection()->choice(2)->text(), "AI");
    EXPECT_EQ(dialog->formulaCard()->width(), 316);
    EXPECT_EQ(dialog->formulaCard()->headerText(), "FORMULA · SYMMETRY INDEX");
    saveScreenshot(window_->grab(), "unit_picker_dialog_grams");

    QTest::mouseClick(dialog->forceSection()->choice(1), Qt::LeftButton);
    EXPECT_EQ(recorded.forces, std::vector<ForceUnit>{ForceUnit::newton});
    // Recorded feeds nothing back, so the dialog has to mark the new choice by itself.
    EXPECT_EQ(dialog->forceSection()->currentIndex(), 1);
    // The current choice again still calls the owner.
    QTest::mouseClick(dialog->forceSection()->choice(1), Qt::LeftButton);
    EXPECT_EQ(recorded.forces.size(), 2u);

    QTest::mouseClick(dialog->formulaSection()->choice(1), Qt::LeftButton);
    EXPECT_EQ(recorded.formulas, std::vector{AsymmetryFormula::limbSymmetryIndex});
    // The card follows the click in the same way, from the symmetry index to the limb symmetry
    // index.
    EXPECT_EQ(dialog->formulaCard()->headerText(), "FORMULA · LIMB SYMMETRY INDEX");
    EXPECT_EQ(dialog->formulaCard()->formulaView()->formula().numerator, "min(L, R)");
    saveScreenshot(window_->grab(), "unit_picker_dialog_lsi");

    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(host_->openDialogs().isEmpty());
    // Closing must not report the old unit and so undo the choice.
    EXPECT_EQ(recorded.forces.back(), ForceUnit::newton);
}

TEST_F(UnitPickerTest, WithThePreferencesOwnerTheSummaryFollowsWhileTheDialogIsOpen) {
    test::PreferencesFolder folder;
    UserSettingsProviderLocal settings(folder.preferences());
    test::TaskResult<void> ready(settings.ensureInitialized());
    QCoreApplication::processEvents();
    // A known start, so that the summary below does not depend on the defaults.
    settings.updateSelectedUnit(ForceUnit::kilogram);
    settings.updateSelectedJumpHeightUnit(DistanceUnit::cm);
    settings.updateAsymmetryFormula(AsymmetryFormula::signedSymmetryIndex);
    CombinedUnitPicker* picker =
        CombinedUnitPicker::forUserSettings(settings, *host_, window_.get());
    picker->resize(260, 40);
    picker->show();
    EXPECT_EQ(picker->summaryText(), "Units (Kg, cm) · SI");
    UnitPickerDialog* dialog = openDialog(*picker);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->forceSection()->choice(1), Qt::LeftButton);
    // The dialog must still be open here, otherwise the next checks would only show that the
    // summary changes after closing.
    EXPECT_FALSE(host_->openDialogs().isEmpty());
    EXPECT_EQ(settings.selectedUnit(), ForceUnit::newton);
    EXPECT_EQ(picker->summaryText(), "Units (N, cm) · SI");
    saveScreenshot(window_->grab(), "unit_picker_preferences_owner");
    // settings is a local of this test, while window_ belongs to the fixture and lives longer.
    // Deleting the picker here ends it before the settings it was built on.
    delete picker;
}

TEST_F(UnitPickerTest, FormulasAreTypesetAndFitTheCard) {
    struct Case {
        AsymmetryFormula formula;
        const char* plain;
    };
    // The plain text puts numerator and denominator in brackets of their own, which is why min(L,
    // R) reads (min(L, R)).
    for (const Case c :
         {Case{AsymmetryFormula::signedSymmetryIndex, "SI = (L − R) / (L + R) × 100"},
          Case{AsymmetryFormula::limbSymmetryIndex, "LSI = (min(L, R)) / (max(L, R)) × 100"},
          Case{AsymmetryFormula::asymmetryIndex, "AI = (R − L) / (max(L, R)) × 100"}}) {
        FormulaCard card(c.formula, 316, window_.get());
        card.show();
        card.adjustSize();
        EXPECT_EQ(card.formulaView()->formula().plainText(), QString::fromUtf8(c.plain));
        // The formula may shrink to fit the 316 wide card, but it is not enlarged.
        EXPECT_LE(card.formulaView()->scale(), 1.0);
        EXPECT_FALSE(card.descriptionText().isEmpty());
        grabbed(card, QString("formula_card_%1").arg(static_cast<int>(c.formula)));
    }
}

TEST_F(UnitPickerTest, UnitsAndCloseReadTheSameInEveryLanguage) {
    for (const char* code :
         {"en", "it", "es", "zh", "zh_TW", "de", "fr", "cs", "tr", "pl", "fi", "th"}) {
        // The texts are fetched anew after each load, so they belong to the language just set.
        scope_.load(Locale::parse(code));
        const auto texts = CloudModelsLocalizations::of();
        EXPECT_EQ(texts->units(), "Units") << code;
        EXPECT_EQ(texts->close(), "Close") << code;
    }
    scope_.load(Locale::parse("th"));
    Recorded recorded;
    UnitPickerDialog dialog(ForceUnit::kilogram, DistanceUnit::cm, AsymmetryFormula::asymmetryIndex,
                            recorded.actions(), nullptr);
    dialog.show();
    grabbed(dialog, "unit_picker_dialog_th");
    scope_.load(Locale::parse("zh"));
    UnitPickerDialog chinese(ForceUnit::kilogram, DistanceUnit::cm,
                             AsymmetryFormula::signedSymmetryIndex, recorded.actions(), nullptr);
    chinese.show();
    grabbed(chinese, "unit_picker_dialog_zh");
    // Leaves the scope on English rather than on the last language tried.
    scope_.load(Locale("en"));
}

}  // namespace
}  // namespace vg
