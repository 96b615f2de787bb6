// The English catalogue holds every member with its reference text; templates insert their
// arguments exactly where the text names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "l10n/cloud_models_localizations.h"
#include "l10n/cloud_models_localizations_en.h"

namespace vg {
namespace {

// One row for a text without arguments. Such members share one signature, so a member pointer can
// stand for each of them and a loop can call them in turn; texts with arguments go into
// MessageCase. The views point at string literals, which live as long as the program, so a row can
// be copied without owning its text.
struct TextCase {
    // Typed by hand, so the compiler cannot notice a slip in it. It labels a failing row in the
    // text test and is compared with the generated list in KeysListEveryMemberOnce, which is where
    // a wrong spelling shows up.
    std::string_view key;
    // Points at a member of the base class, so the row itself is not tied to a language: the
    // object it is applied to supplies the text. A renamed or removed member stops the table from
    // compiling, which the key string alone would not do. A member that takes an argument does not
    // fit this type.
    std::string (CloudModelsLocalizations::*member)() const;
    // Compared character by character, so a changed space, full stop or line break in the
    // catalogue fails the row.
    std::string_view english;
};

// One row for a text with arguments. The two messages take different kinds of argument, a unit
// text and a number, so one member pointer type could not hold both. Wrapping the call together
// with its sample arguments leaves a function that needs just the catalogue, and the rows have a
// common shape again.
struct MessageCase {
    std::string_view key;
    // Takes the base class, so the same row could be run on the catalogue of another language. The
    // sample arguments are set inside the function and have to agree with what the expected text
    // shows.
    std::function<std::string(const CloudModelsLocalizations&)> call;
    std::string_view english;
};

// The table is shared by two tests: one reads the texts through it, the other takes its keys. A
// reference is returned, so repeated calls in a loop or a size check see the same vector and copy
// nothing.
const std::vector<TextCase>& textCases() {
    // Built on the first call and kept until the program ends. A new text needs a row here and a
    // higher count in EveryTextReadsItsEnglishReference. Rows with equal wording are not
    // duplicates: "Events" stands under eventsPickerTitle, legendItemEvents and annotationEvents,
    // which other languages may word differently. Long texts are split into adjacent literals that
    // the compiler joins without adding anything, so the space at the end of a piece is part of
    // the text, and \n is a real line break.
    static const std::vector<TextCase> cases{
        {"ok", &CloudModelsLocalizations::ok, "OK"},
        {"cancel", &CloudModelsLocalizations::cancel, "Cancel"},
        {"close", &CloudModelsLocalizations::close, "Close"},
        {"save", &CloudModelsLocalizations::save, "Save"},
        {"error", &CloudModelsLocalizations::error, "Error"},
        {"select", &CloudModelsLocalizations::select, "Select"},
        {"refresh", &CloudModelsLocalizations::refresh, "Refresh"},
        {"required", &CloudModelsLocalizations::required, "Required"},
        {"clearAll", &CloudModelsLocalizations::clearAll, "Clear all"},
        {"eventsPickerTitle", &CloudModelsLocalizations::eventsPickerTitle, "Events"},
        {"total", &CloudModelsLocalizations::total, "Total"},
        {"force", &CloudModelsLocalizations::force, "Force"},
        {"seconds", &CloudModelsLocalizations::seconds, "Seconds"},
        {"left", &CloudModelsLocalizations::left, "Left"},
        {"right", &CloudModelsLocalizations::right, "Right"},
        {"peak", &CloudModelsLocalizations::peak, "Peak"},
        {"other", &CloudModelsLocalizations::other, "Other"},
        {"somethingWentWrong", &CloudModelsLocalizations::somethingWentWrong,
         "Something went wrong"},
        {"addNewAthlete", &CloudModelsLocalizations::addNewAthlete, "Add New Athlete"},
        {"athleteAddedSuccessfully", &CloudModelsLocalizations::athleteAddedSuccessfully,
         "Athlete added successfully"},
        {"athleteNameRequired", &CloudModelsLocalizations::athleteNameRequired,
         "Athlete name (required)"},
        {"heightInCm", &CloudModelsLocalizations::heightInCm, "Height in cm"},
        {"weightInKg", &CloudModelsLocalizations::weightInKg, "Weight in kg"},
        {"birthDate", &CloudModelsLocalizations::birthDate, "Birth date"},
        {"male", &CloudModelsLocalizations::male, "Male"},
        {"female", &CloudModelsLocalizations::female, "Female"},
        {"fieldsNotFilledOutCorrectly", &CloudModelsLocalizations::fieldsNotFilledOutCorrectly,
         "Fields not filled out correctly"},
        {"addNewTeam", &CloudModelsLocalizations::addNewTeam, "Add New Team"},
        {"newTeamUploaded", &CloudModelsLocalizations::newTeamUploaded,
         "New team uploaded successfully"},
        {"athleteAddNotConfirmed", &CloudModelsLocalizations::athleteAddNotConfirmed,
         "The cloud did not confirm the new athlete: it may already be added. Press Save again to "
         "be sure; with the same details it is added only once."},
        {"teamCreateNotConfirmed", &CloudModelsLocalizations::teamCreateNotConfirmed,
         "The cloud did not confirm the new team: it may already be created. Press Save again to "
         "be sure; with the same name it is created only once."},
        {"teamIdNotFound", &CloudModelsLocalizations::teamIdNotFound, "Team ID not found"},
        {"teamName", &CloudModelsLocalizations::teamName, "Team name"},
        {"team", &CloudModelsLocalizations::team, "Team"},
        {"selectTeamText", &CloudModelsLocalizations::selectTeamText, "Select Team:"},
        {"selectTags", &CloudModelsLocalizations::selectTags, "Select tags..."},
        {"editTags", &CloudModelsLocalizations::editTags, "Edit Tags"},
        {"searchTags", &CloudModelsLocalizations::searchTags, "Search..."},
        {"noTagsYet", &CloudModelsLocalizations::noTagsYet, "No tags yet"},
        {"loginToUseTags", &CloudModelsLocalizations::loginToUseTags, "Log in to use tags"},
        {"tagsNotLoaded", &CloudModelsLocalizations::tagsNotLoaded, "Tags could not be loaded"},
        {"tagsNotLoadedRefresh", &CloudModelsLocalizations::tagsNotLoadedRefresh,
         "Tags could not be loaded. Refresh to try again."},
        {"tagsNotLoadedTagKept", &CloudModelsLocalizations::tagsNotLoadedTagKept,
         "Tags could not be loaded; this trial's tag is kept."},
        {"units", &CloudModelsLocalizations::units, "Units"},
        {"preferredForceUnit", &CloudModelsLocalizations::preferredForceUnit,
         "Preferred Force Unit"},
        {"jumpHeightUnitPickerTitle", &CloudModelsLocalizations::jumpHeightUnitPickerTitle,
         "Jump height unit"},
        {"unitNewtonLong", &CloudModelsLocalizations::unitNewtonLong, "Newton"},
        {"unitKilogramLong", &CloudModelsLocalizations::unitKilogramLong, "Kilogram"},
        {"unitPoundsLong", &CloudModelsLocalizations::unitPoundsLong, "Lbs"},
        {"unitGramsLong", &CloudModelsLocalizations::unitGramsLong, "Grams"},
        {"unitMetersLong", &CloudModelsLocalizations::unitMetersLong, "Meters"},
        {"unitCentimetersLong", &CloudModelsLocalizations::unitCentimetersLong, "Centimeters"},
        {"unitInchesLong", &CloudModelsLocalizations::unitInchesLong, "Inches"},
        {"unitPercentage", &CloudModelsLocalizations::unitPercentage, "%"},
        {"unitSecondsShortest", &CloudModelsLocalizations::unitSecondsShortest, "s"},
        {"asymmetryFormulaSectionTitle", &CloudModelsLocalizations::asymmetryFormulaSectionTitle,
         "Asymmetry formula"},
        {"asymmetryFormulaCardHeader", &CloudModelsLocalizations::asymmetryFormulaCardHeader,
         "FORMULA"},
        {"asymmetryFormulaSignedLong", &CloudModelsLocalizations::asymmetryFormulaSignedLong,
         "Symmetry Index"},
        {"asymmetryFormulaSignedDescription",
         &CloudModelsLocalizations::asymmetryFormulaSignedDescription,
         "Signed. Range [-100, 100]. 0 means perfect symmetry. Positive = left-heavy."},
        {"asymmetryFormulaLimbLong", &CloudModelsLocalizations::asymmetryFormulaLimbLong,
         "Limb Symmetry Index"},
        {"asymmetryFormulaLimbDescription",
         &CloudModelsLocalizations::asymmetryFormulaLimbDescription,
         "Range [0, 100]. 100 means perfect symmetry."},
        {"asymmetryFormulaAsymLong", &CloudModelsLocalizations::asymmetryFormulaAsymLong,
         "Asymmetry Index"},
        {"asymmetryFormulaAsymDescription",
         &CloudModelsLocalizations::asymmetryFormulaAsymDescription,
         "Range [-100, 100]. 0 means perfect symmetry. Positive = right-heavy."},
        {"jumpHeight", &CloudModelsLocalizations::jumpHeight, "Jump Height"},
        {"flightTime", &CloudModelsLocalizations::flightTime, "Flight Time"},
        {"contactTime", &CloudModelsLocalizations::contactTime, "Contact Time"},
        {"peakForce", &CloudModelsLocalizations::peakForce, "Peak Force"},
        {"power", &CloudModelsLocalizations::power, "Power"},
        {"powerPerBodyweight", &CloudModelsLocalizations::powerPerBodyweight, "Power/BW"},
        {"velocityMs", &CloudModelsLocalizations::velocityMs, "Velocity (m/s)"},
        {"wattPerKg", &CloudModelsLocalizations::wattPerKg, "W/kg"},
        {"rfd", &CloudModelsLocalizations::rfd, "RFD"},
        {"rsi", &CloudModelsLocalizations::rsi, "RSI"},
        {"modifiedRsi", &CloudModelsLocalizations::modifiedRsi, "mRSI"},
        {"symmetryIndex", &CloudModelsLocalizations::symmetryIndex, "SI"},
        {"copLeftRightSymmetry", &CloudModelsLocalizations::copLeftRightSymmetry, "L-R Symmetry"},
        {"cmjAbbreviation", &CloudModelsLocalizations::cmjAbbreviation, "CMJ"},
        {"sjAbbreviation", &CloudModelsLocalizations::sjAbbreviation, "SJ"},
        {"djAbbreviation", &CloudModelsLocalizations::djAbbreviation, "DJ"},
        {"cmrjAbbreviation", &CloudModelsLocalizations::cmrjAbbreviation, "CMRJ"},
        {"timeOnset", &CloudModelsLocalizations::timeOnset, "Onset"},
        {"timeEndOfRise", &CloudModelsLocalizations::timeEndOfRise, "End of Rise"},
        {"metricGroupMatch", &CloudModelsLocalizations::metricGroupMatch, "match"},
        {"metricGroupMatches", &CloudModelsLocalizations::metricGroupMatches, "matches"},
        {"metricGroupToggled", &CloudModelsLocalizations::metricGroupToggled, "toggled"},
        {"metricGroupTotal", &CloudModelsLocalizations::metricGroupTotal, "total"},
        {"metricsTableTogglePrefix", &CloudModelsLocalizations::metricsTableTogglePrefix,
         "(Toggle "},
        {"metricsTableToggleSuffix", &CloudModelsLocalizations::metricsTableToggleSuffix,
         " to highlight)"},
        {"moreMetricsBtnLabel", &CloudModelsLocalizations::moreMetricsBtnLabel,
         "Select metrics..."},
        {"untoggleAllButtonLabel", &CloudModelsLocalizations::untoggleAllButtonLabel,
         "Untoggle All"},
        {"searchMetricsHint", &CloudModelsLocalizations::searchMetricsHint, "Search metrics..."},
        {"metricsComparisonAsymmetryWarning",
         &CloudModelsLocalizations::metricsComparisonAsymmetryWarning,
         "Significant asymmetry detected (>10% difference)"},
        {"jumpType", &CloudModelsLocalizations::jumpType, "Jump Type"},
        {"withArmswing", &CloudModelsLocalizations::withArmswing, "Armswing"},
        {"singleLegJumpLabel", &CloudModelsLocalizations::singleLegJumpLabel, "Single leg"},
        {"legStance", &CloudModelsLocalizations::legStance, "Leg stance"},
        {"legStanceDual", &CloudModelsLocalizations::legStanceDual, "Dual"},
        {"legStanceLeft", &CloudModelsLocalizations::legStanceLeft, "Left"},
        {"legStanceRight", &CloudModelsLocalizations::legStanceRight, "Right"},
        {"leftAbbreviated", &CloudModelsLocalizations::leftAbbreviated, "L"},
        {"rightAbbreviated", &CloudModelsLocalizations::rightAbbreviated, "R"},
        {"noDataToShow", &CloudModelsLocalizations::noDataToShow, "No graph data to show"},
        {"noGraphDataAvailable", &CloudModelsLocalizations::noGraphDataAvailable,
         "No graph data available"},
        {"clickAndHoldToSelectZoomArea", &CloudModelsLocalizations::clickAndHoldToSelectZoomArea,
         "Click & hold 2 sec to select zoom area"},
        {"resetZoom", &CloudModelsLocalizations::resetZoom, "Reset zoom"},
        {"exportAsImage", &CloudModelsLocalizations::exportAsImage, "Export as Image"},
        {"showAnnotations", &CloudModelsLocalizations::showAnnotations, "Show events"},
        {"legendItemEvents", &CloudModelsLocalizations::legendItemEvents, "Events"},
        {"annotationEvents", &CloudModelsLocalizations::annotationEvents, "Events"},
        {"jumpLineLeft", &CloudModelsLocalizations::jumpLineLeft, "Left"},
        {"jumpLineRight", &CloudModelsLocalizations::jumpLineRight, "Right"},
        {"isometricTrialLeft", &CloudModelsLocalizations::isometricTrialLeft, "Left"},
        {"isometricTrialRight", &CloudModelsLocalizations::isometricTrialRight, "Right"},
        {"plotBandWeightDetected", &CloudModelsLocalizations::plotBandWeightDetected,
         "Weight\ndetected"},
        {"plotBandPhaseUnweighting", &CloudModelsLocalizations::plotBandPhaseUnweighting,
         "Unweighting"},
        {"plotBandPhaseBraking", &CloudModelsLocalizations::plotBandPhaseBraking, "Braking"},
        {"plotBandPhasePropulsive", &CloudModelsLocalizations::plotBandPhasePropulsive,
         "Propulsive"},
        {"plotBandPhaseFlight", &CloudModelsLocalizations::plotBandPhaseFlight, "Flight"},
        {"plotBandPhaseLanding", &CloudModelsLocalizations::plotBandPhaseLanding, "Landing"},
        {"jumpComparisonAddMetric", &CloudModelsLocalizations::jumpComparisonAddMetric,
         "Add Metric"},
        {"jumpComparisonBrakingEnd", &CloudModelsLocalizations::jumpComparisonBrakingEnd,
         "Braking End"},
        {"jumpComparisonDifference", &CloudModelsLocalizations::jumpComparisonDifference,
         "Difference"},
        {"jumpComparisonDone", &CloudModelsLocalizations::jumpComparisonDone, "Done"},
        {"jumpComparisonEdit", &CloudModelsLocalizations::jumpComparisonEdit, "Edit"},
        {"jumpComparisonForceDisplacement",
         &CloudModelsLocalizations::jumpComparisonForceDisplacement, "Force-Displacement"},
        {"jumpComparisonForceTime", &CloudModelsLocalizations::jumpComparisonForceTime,
         "Force-Time"},
        {"jumpComparisonForceVelocity", &CloudModelsLocalizations::jumpComparisonForceVelocity,
         "Force-Velocity"},
        {"jumpComparisonJump1", &CloudModelsLocalizations::jumpComparisonJump1, "Jump #1"},
        {"jumpComparisonJump1Header", &CloudModelsLocalizations::jumpComparisonJump1Header,
         "Jump 1"},
        {"jumpComparisonJump2", &CloudModelsLocalizations::jumpComparisonJump2, "Jump #2"},
        {"jumpComparisonJump2Header", &CloudModelsLocalizations::jumpComparisonJump2Header,
         "Jump 2"},
        {"jumpComparisonNoDataAvailable", &CloudModelsLocalizations::jumpComparisonNoDataAvailable,
         "No data available"},
        {"jumpComparisonNoMetricsFound", &CloudModelsLocalizations::jumpComparisonNoMetricsFound,
         "No metrics found"},
        {"jumpComparisonOnlyAvailableCMJ",
         &CloudModelsLocalizations::jumpComparisonOnlyAvailableCMJ,
         "Force-Velocity and Force-Displacement comparisons are only available when both jumps are "
         "CMJ"},
        {"jumpComparisonRemove", &CloudModelsLocalizations::jumpComparisonRemove, "Remove"},
        {"jumpComparisonRemoveMetric", &CloudModelsLocalizations::jumpComparisonRemoveMetric,
         "Remove Metric"},
        {"jumpComparisonRemoveMetricConfirm",
         &CloudModelsLocalizations::jumpComparisonRemoveMetricConfirm,
         "Are you sure you want to remove this metric from the comparison grid?"},
        {"jumpComparisonSearchMetrics", &CloudModelsLocalizations::jumpComparisonSearchMetrics,
         "Search metrics..."},
        {"jumpComparisonShowAllMetrics", &CloudModelsLocalizations::jumpComparisonShowAllMetrics,
         "Show all metrics"},
        {"jumpComparisonShowLess", &CloudModelsLocalizations::jumpComparisonShowLess, "Show less"},
        {"jumpComparisonStart", &CloudModelsLocalizations::jumpComparisonStart, "Start"},
        {"jumpComparisonSyncCurvesAt", &CloudModelsLocalizations::jumpComparisonSyncCurvesAt,
         "Sync curves at:"},
        {"jumpComparisonSyncCurvesTooltip",
         &CloudModelsLocalizations::jumpComparisonSyncCurvesTooltip,
         "Synchronizes both jump curves so the selected event occurs at the same time, making it "
         "easier to compare relative timing and force patterns."},
        {"jumpComparisonSyncJumpStart", &CloudModelsLocalizations::jumpComparisonSyncJumpStart,
         "Jump Start"},
        {"jumpComparisonSyncLanding", &CloudModelsLocalizations::jumpComparisonSyncLanding,
         "Landing"},
        {"jumpComparisonSyncPeakForce", &CloudModelsLocalizations::jumpComparisonSyncPeakForce,
         "Peak Force"},
        {"jumpComparisonSyncTakeoff", &CloudModelsLocalizations::jumpComparisonSyncTakeoff,
         "Takeoff"},
        {"jumpComparisonTimeSeconds", &CloudModelsLocalizations::jumpComparisonTimeSeconds,
         "Time (s)"},
        {"jumpComparisonTitle", &CloudModelsLocalizations::jumpComparisonTitle, "Jump Comparison"},
        {"jumpComparisonUnweightingEnd", &CloudModelsLocalizations::jumpComparisonUnweightingEnd,
         "Unweighting End"},
        {"rSquaredBorderline", &CloudModelsLocalizations::rSquaredBorderline, "Borderline"},
        {"rSquaredBorderlineDescription", &CloudModelsLocalizations::rSquaredBorderlineDescription,
         "Acceptable waveform similarity. Consider re-testing for critical assessments."},
        {"rSquaredExplanation", &CloudModelsLocalizations::rSquaredExplanation,
         "r² (coefficient of determination) measures how similar two jump force curves are. It "
         "compares the shape and pattern of the waveforms - higher values mean the jumps were "
         "performed more consistently. This is used in CNS monitoring to ensure trial "
         "reliability."},
        {"rSquaredInvalid", &CloudModelsLocalizations::rSquaredInvalid, "Large Deviation"},
        {"rSquaredInvalidDescription", &CloudModelsLocalizations::rSquaredInvalidDescription,
         "Poor waveform consistency. Consider deleting this trial and re-testing."},
        {"rSquaredTitle", &CloudModelsLocalizations::rSquaredTitle, "Waveform Similarity (r²)"},
        {"rSquaredTooltip", &CloudModelsLocalizations::rSquaredTooltip,
         "r² measures how similar the two jump waveforms are. Values ≥ 0.95 indicate valid "
         "waveform integrity for CNS monitoring."},
        {"rSquaredUnavailable", &CloudModelsLocalizations::rSquaredUnavailable, "r² unavailable"},
        {"rSquaredValid", &CloudModelsLocalizations::rSquaredValid, "Valid Integrity"},
        {"rSquaredValidDescription", &CloudModelsLocalizations::rSquaredValidDescription,
         "Excellent waveform consistency. These trials are reliable for CNS monitoring."},
        {"rSquaredWhatIsIt", &CloudModelsLocalizations::rSquaredWhatIsIt, "What is r²?"},
        {"isometricComparison", &CloudModelsLocalizations::isometricComparison,
         "Isometric Comparison"},
        {"isometricMetricsDialogTitle", &CloudModelsLocalizations::isometricMetricsDialogTitle,
         "Isometric metrics"},
        {"isometricMode", &CloudModelsLocalizations::isometricMode, "Isometric Mode"},
        {"isometricStance", &CloudModelsLocalizations::isometricStance, "Stance"},
        {"isometricStanceDataInput", &CloudModelsLocalizations::isometricStanceDataInput,
         "Data input"},
        {"isometricStanceTooltip", &CloudModelsLocalizations::isometricStanceTooltip,
         "The body position of the test (like left/right arm or legs)"},
        {"isometricSyncCurvesAt", &CloudModelsLocalizations::isometricSyncCurvesAt,
         "Sync curves at:"},
        {"isometricSyncCurvesTooltip", &CloudModelsLocalizations::isometricSyncCurvesTooltip,
         "Synchronizes both trial curves so the onset point occurs at the same time, making it "
         "easier to compare force development patterns."},
        {"isometricSyncOnset", &CloudModelsLocalizations::isometricSyncOnset, "Onset"},
        {"isometricsModeAdvanced", &CloudModelsLocalizations::isometricsModeAdvanced, "Advanced"},
        {"isometricsModeStandard", &CloudModelsLocalizations::isometricsModeStandard, "Standard"},
        {"isometricsStanceBoth", &CloudModelsLocalizations::isometricsStanceBoth, "Both"},
        {"noIsometricRawDataToShow", &CloudModelsLocalizations::noIsometricRawDataToShow,
         "No plot data to show.\nIsometrics raw data only began being stored recently.\nSo old "
         "trials won't have data available."},
        {"pogoAveragingIncludeExcludeJumps",
         &CloudModelsLocalizations::pogoAveragingIncludeExcludeJumps, "Include/Exclude Jumps"},
        {"pogoAvgMetricsAvgHeader", &CloudModelsLocalizations::pogoAvgMetricsAvgHeader, "AVG"},
        {"pogoAvgMetricsAvgHeaderTooltip",
         &CloudModelsLocalizations::pogoAvgMetricsAvgHeaderTooltip,
         "Number of best jumps to average over"},
        {"pogoAvgMetricsTitle", &CloudModelsLocalizations::pogoAvgMetricsTitle, "Average Metrics"},
        {"pogoJumpLeftRightContribution", &CloudModelsLocalizations::pogoJumpLeftRightContribution,
         "L/R contribution"},
        {"pogoJumpsIndividualTitle", &CloudModelsLocalizations::pogoJumpsIndividualTitle,
         "Individual Jumps"},
        {"pogoRawDataNotAvailable", &CloudModelsLocalizations::pogoRawDataNotAvailable,
         "Raw data graph not available.\nRaw data wasn't uploaded until Vigrant version 2.6.9. So "
         "any data uploaded before that version will not be visible."},
        {"pogoSummaryBodyweight", &CloudModelsLocalizations::pogoSummaryBodyweight, "Bodyweight:"},
        {"pogoSummaryBodyweightNotDetected",
         &CloudModelsLocalizations::pogoSummaryBodyweightNotDetected, "Not detected"},
        {"pogoSummaryJumpsFound", &CloudModelsLocalizations::pogoSummaryJumpsFound, "Jumps found"},
        {"jumpDiscarded", &CloudModelsLocalizations::jumpDiscarded, "Jump discarded"},
        {"trialDiscarded", &CloudModelsLocalizations::trialDiscarded, "Trial discarded"},
        {"discardTrial", &CloudModelsLocalizations::discardTrial, "Discard"},
        {"restoreTrial", &CloudModelsLocalizations::restoreTrial, "Restore trial"},
        {"trial1", &CloudModelsLocalizations::trial1, "Trial #1"},
        {"trial2", &CloudModelsLocalizations::trial2, "Trial #2"},
        {"liveJumpFeedbackNoPersonDetected",
         &CloudModelsLocalizations::liveJumpFeedbackNoPersonDetected, "No person detected"},
        {"liveJumpFeedbackStandStill", &CloudModelsLocalizations::liveJumpFeedbackStandStill,
         "Stand still..."},
        {"liveJumpFeedbackReadyForJump", &CloudModelsLocalizations::liveJumpFeedbackReadyForJump,
         "Ready for jump"},
        {"jumpInstructionsTitle", &CloudModelsLocalizations::jumpInstructionsTitle,
         "Jump instructions"},
        {"jumpInstructionsHowToPerform", &CloudModelsLocalizations::jumpInstructionsHowToPerform,
         "How to perform"},
        {"jumpInstructionsDismiss", &CloudModelsLocalizations::jumpInstructionsDismiss, "Got it"},
        {"jumpInstructionsLoadError", &CloudModelsLocalizations::jumpInstructionsLoadError,
         "Could not load jump instructions."},
    };
    return cases;
}

// Kept apart from textCases because these rows hold a function and not a member pointer. The two
// tables must not share a key: KeysListEveryMemberOnce adds them together, and a key found in both
// would count twice.
const std::vector<MessageCase>& messageCases() {
    // The sample arguments are chosen to be easy to find in the result: "N" turns up between the
    // brackets of "Force (N)", and 12 turns up as "12 tags". The functions capture nothing, so
    // they do not depend on anything that might be gone when a test calls them.
    static const std::vector<MessageCase> cases{
        {"jumpComparisonForceUnit",
         [](const CloudModelsLocalizations& l) { return l.jumpComparisonForceUnit("N"); },
         "Force (N)"},
        {"tagsNotLoadedTagsKept",
         [](const CloudModelsLocalizations& l) { return l.tagsNotLoadedTagsKept(12); },
         "Tags could not be loaded; this trial's 12 tags are kept."},
    };
    return cases;
}

// Checks the wording of the texts that take no arguments. It says nothing about keys missing from
// the table; that is left to KeysListEveryMemberOnce, so the two tests are needed together.
TEST(CloudModelsLocalizationsEnTest, EveryTextReadsItsEnglishReference) {
    const CloudModelsLocalizationsEn english;
    // An empty or shortened table would let the loop below pass without checking much, so the
    // number of rows is stated separately and has to change along with the table. ASSERT ends the
    // test at once on a mismatch. The u suffix makes the number unsigned like size(), which avoids
    // a warning about comparing signed with unsigned.
    ASSERT_EQ(textCases().size(), 197u);
    // By reference, so the rows are read in place.
    for (const TextCase& c : textCases()) {
        // The brackets around the member access are needed: a call binds tighter than the .*
        // operator, so without them the compiler would try to call the pointer itself. EXPECT
        // carries on after a mismatch, so one run reports each wrong text, and the key tells which
        // row it was, even where several rows expect the same word.
        EXPECT_EQ((english.*c.member)(), c.english) << c.key;
    }
}

// Shows that an argument lands where the English sentence names it and that the text around it is
// kept. For example, tagsNotLoadedTagsKept(12) must give "this trial's 12 tags are kept" after the
// semicolon, with the number written in plain digits.
TEST(CloudModelsLocalizationsEnTest, EveryMessageInsertsItsArguments) {
    const CloudModelsLocalizationsEn english;
    // Guards the small table as the count above guards the large one: a message added to or taken
    // from messageCases has to be reflected here.
    ASSERT_EQ(messageCases().size(), 2u);
    for (const MessageCase& c : messageCases()) {
        // The row calls the right member with its own arguments, so the loop needs no knowledge of
        // how many there are or of what type.
        EXPECT_EQ(c.call(english), c.english) << c.key;
    }
}

// Joins the keys of both tables and compares them with the generated list. A text added to the
// catalogue without a row here, a row whose key is misspelled and a row for a key that has gone
// each make the two lists differ. This is what keeps the tables complete as the catalogue grows.
TEST(CloudModelsLocalizationsEnTest, KeysListEveryMemberOnce) {
    // Holds views and not copies of the keys. They refer to the literals of the tables, which
    // outlast this test.
    std::vector<std::string_view> expected;
    for (const TextCase& c : textCases()) {
        expected.push_back(c.key);
    }
    // Messages are keys of the catalogue just as plain texts are, so they have to be added before
    // the comparison. With the row counts demanded by the two tests above, the list reaches 197 +
    // 2 = 199 entries.
    for (const MessageCase& c : messageCases()) {
        expected.push_back(c.key);
    }
    // Copied into a vector because sorting has to move the entries, and the catalogue's own list
    // should keep its order. The range is taken from two separate calls, so keys() must refer to
    // the same storage each time; iterators from two different containers could not be combined.
    std::vector<std::string_view> keys(CloudModelsLocalizations::keys().begin(),
                                       CloudModelsLocalizations::keys().end());
    // The tables are grouped by subject and need not follow the order of the catalogue, so both
    // sides are sorted and the order drops out of the comparison. Order is checked on the small
    // fixture catalogue instead.
    std::sort(expected.begin(), expected.end());
    // Sorting keeps repeated entries, unlike a set would. A key listed twice on one side therefore
    // makes that side longer and the test fails: left, left, right does not equal left, right.
    std::sort(keys.begin(), keys.end());
    // Views are compared by their characters and not by address, so keys from the tables match
    // those of the catalogue although they are separate literals. On a mismatch GoogleTest prints
    // the vectors, and the first position that differs points to the key in question.
    EXPECT_EQ(keys, expected);
}

// The two texts are meant to stand on either side of something else, so their inner spaces are
// part of the wording: with X between them they read "(Toggle X to highlight)", and without the
// spaces "(ToggleXto highlight)". The table holds the same spaces, but if both the catalogue and
// its row were trimmed together, the table test would still pass and this one would not.
TEST(CloudModelsLocalizationsEnTest, SpacesAroundTheToggleStarAreKept) {
    const CloudModelsLocalizationsEn english;
    // Looks at the last character, since the space is needed before whatever follows. back()
    // requires a text that is not empty.
    EXPECT_EQ(english.metricsTableTogglePrefix().back(), ' ');
    // The counterpart at the other end: here the first character matters, and front() likewise
    // requires a text that is not empty.
    EXPECT_EQ(english.metricsTableToggleSuffix().front(), ' ');
}

// These three names have no rows in textCases, and since KeysListEveryMemberOnce demands equal
// lists, they must not appear in keys() either. They are further ways to reach a text that has a
// key of its own, so a translation supplies that text once.
TEST(CloudModelsLocalizationsEnTest, NamesCoinedByOtherScreensReadTheirExistingKeys) {
    const CloudModelsLocalizationsEn english;
    // Compared with the other member and not with the literal "Left", so a new wording of left()
    // needs no change here. The comparison is by text, and legStanceLeft reads "Left" as well, so
    // equality shows the same wording but not which key it came from.
    EXPECT_EQ(english.stanceLeftLabel(), english.left());
    EXPECT_EQ(english.stanceRightLabel(), english.right());
    // The names differ more here than in the two lines above: a label for submitting reads the
    // text of save(), which the table gives as "Save". Rewording save() therefore changes this
    // label too.
    EXPECT_EQ(english.submitButtonLabel(), english.save());
}

}  // namespace
}  // namespace vg
