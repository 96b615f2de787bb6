/*
 * Checks how enum values turn into display text, both through a catalogue chosen by language code
 * and, for stances, without one. Each test obtains a catalogue from the local helper and passes it
 * to the static presentation functions, most of which take it by reference. The stance text takes
 * an optional pointer instead and has fixed English words when none is given. Some expectations
 * are literal texts, others the catalogue's own getter.
 */
#include "l10n/enum_presentation.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

constexpr const char* kEnumPresentationLanguages[] = {"en", "it", "es", "zh", "zh_TW", "de",
                                                      "fr", "cs", "tr", "pl", "fi",    "th"};

// Hands ownership to the caller, who must keep the pointer alive while a presentation function
// uses the reference.
std::unique_ptr<CloudModelsLocalizations> catalogue(const char* language) {
    return lookupCloudModelsLocalizations(Locale::parse(language));
}

TEST(EnumPresentation, EnglishTexts) {
    const auto en = catalogue("en");
    EXPECT_EQ(ForceUnitPresentation::toLongString(ForceUnit::grams, *en), "Grams");
    // Compared with the getter, so this pins which text the newton value selects, not its wording.
    EXPECT_EQ(ForceUnitPresentation::toLongString(ForceUnit::newton, *en), en->unitNewtonLong());
    EXPECT_EQ(DistanceUnitPresentation::toLongString(DistanceUnit::meters, *en), "Meters");
    EXPECT_EQ(DistanceUnitPresentation::toLongString(DistanceUnit::cm, *en), "Centimeters");
    EXPECT_EQ(DistanceUnitPresentation::toLongString(DistanceUnit::inches, *en), "Inches");
    EXPECT_EQ(AsymmetryFormulaPresentation::toLongString(AsymmetryFormula::limbSymmetryIndex, *en),
              "Limb Symmetry Index");
    EXPECT_EQ(AsymmetryFormulaPresentation::description(AsymmetryFormula::asymmetryIndex, *en),
              "Range [-100, 100]. 0 means perfect symmetry. Positive = right-heavy.");
    EXPECT_EQ(IsometricModePresentation::toPrettyString(IsometricMode::advanced, *en), "Advanced");
    EXPECT_EQ(LiveJumpFeedbackPresentation::instructionString(LiveJumpFeedback::unstable, *en),
              "Stand still...");
    EXPECT_EQ(StancePresentation::toPrettyString(Stance::RIGHT, en.get()), "Right");
}

TEST(EnumPresentation, FixedTextsInEveryLanguage) {
    for (const char* language : kEnumPresentationLanguages) {
        SCOPED_TRACE(language);
        const auto texts = catalogue(language);
        // No catalogue is passed, so the result must stay the same on each pass of the loop.
        EXPECT_EQ(StancePresentation::toPrettyString(Stance::DUAL), "Dual");
        EXPECT_EQ(StancePresentation::toPrettyString(Stance::LEFT), "Left");
        EXPECT_EQ(StancePresentation::toPrettyString(Stance::RIGHT), "Right");
        EXPECT_EQ(LiveJumpFeedbackPresentation::instructionString(LiveJumpFeedback::off, *texts),
                  "");
        EXPECT_EQ(JumpTypePresentation::toShortString(JumpType::cmrj, *texts), "CMRJ");
        EXPECT_EQ(JumpTypePresentation::toShortString(JumpType::dj, *texts), "DJ");
        // With a catalogue the words are the language's own.
        EXPECT_EQ(StancePresentation::toPrettyString(Stance::LEFT, texts.get()),
                  texts->legStanceLeft());
        EXPECT_FALSE(
            LiveJumpFeedbackPresentation::instructionString(LiveJumpFeedback::readyForJump, *texts)
                .empty());
    }
    // English gives "Right" with or without a catalogue, so a German text that differs from "Dual"
    // is needed to show the argument counts. The temporary catalogue lives until the end of the
    // full expression, so the raw pointer stays valid during the call.
    EXPECT_NE(StancePresentation::toPrettyString(Stance::DUAL, catalogue("de").get()), "Dual");
}

}  // namespace
}  // namespace vg
