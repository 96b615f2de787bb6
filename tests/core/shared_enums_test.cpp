/*
 * Pins the texts and numbers by which the shared enums are stored, shown and read back. Two
 * reading policies stand side by side. Stance and JumpType fall back to a default on unknown
 * input, whereas the FromName readers return nullopt and leave the choice to the caller. Changing
 * an expected text here means that data already stored under it reads differently.
 */
#include "core/shared_enums.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

using nlohmann::json;

TEST(Stance, ReadsNumbersTextsAndNothing) {
    // Numbers lose their fraction towards zero, so 1.9 reads as 1 (LEFT) and -0.5 as 0 (DUAL).
    // What is not recognised becomes DUAL, including true, which does not count as 1, and an array
    // holding 1, which is not unwrapped.
    const std::pair<json, Stance> cases[] = {
        {"Left", Stance::LEFT},     {"LEFT_LEG", Stance::LEFT},
        {1, Stance::LEFT},          {1.9, Stance::LEFT},
        {"right", Stance::RIGHT},   {2, Stance::RIGHT},
        {"dual_leg", Stance::DUAL}, {0, Stance::DUAL},
        {3, Stance::DUAL},          {-1, Stance::DUAL},
        {"both", Stance::DUAL},     {nullptr, Stance::DUAL},
        {true, Stance::DUAL},       {json::array({1}), Stance::DUAL},
        {-0.5, Stance::DUAL}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(stanceFromJson(value), expected) << value.dump();
    }
}

TEST(Stance, TextForms) {
    EXPECT_EQ(toJson(Stance::DUAL), "dual_leg");
    EXPECT_EQ(toJson(Stance::LEFT), "left_leg");
    EXPECT_EQ(toJson(Stance::RIGHT), "right_leg");
    EXPECT_EQ(toString(Stance::RIGHT), "Right");
    // Both the stored form ("right_leg") and the display form ("Right") must read back to the same
    // stance.
    for (Stance s : {Stance::DUAL, Stance::LEFT, Stance::RIGHT}) {
        EXPECT_EQ(stanceFromJson(json(toJson(s))), s);
        EXPECT_EQ(stanceFromText(toString(s)), s);
    }
}

TEST(JumpType, ReadsCaseInsensitiveWithCmjFallback) {
    EXPECT_EQ(jumpTypeFromJson("SJ"), JumpType::sj);
    EXPECT_EQ(jumpTypeFromJson("Dj"), JumpType::dj);
    EXPECT_EQ(jumpTypeFromJson("cmrj"), JumpType::cmrj);
    // Empty and unknown texts give cmj without an error, so a misspelt type cannot be told from a
    // real cmj afterwards.
    EXPECT_EQ(jumpTypeFromJson(""), JumpType::cmj);
    EXPECT_EQ(jumpTypeFromJson("squat"), JumpType::cmj);
    for (JumpType t : {JumpType::cmj, JumpType::sj, JumpType::dj, JumpType::cmrj}) {
        EXPECT_EQ(jumpTypeFromJson(toJson(t)), t);
        EXPECT_EQ(toString(t), toJson(t));
    }
}

TEST(SharedEnums, TextForms) {
    EXPECT_EQ(toString(AnalysisType::centerOfPressure), "AnalysisType.centerOfPressure");
    EXPECT_EQ(name(AnalysisType::golf), "golf");
    EXPECT_EQ(toJson(LiveJumpFeedback::off), "");
    EXPECT_EQ(toJson(LiveJumpFeedback::belowWeightThreshold), "belowWeightThreshold");
    // The text differs from the enumerator's name here, so it cannot be derived from that name.
    EXPECT_EQ(toString(LiveJumpFeedback::unstable), "standStill");
    EXPECT_EQ(toJson(LiveJumpFeedback::readyForJump), "readyForJump");
    EXPECT_EQ(toString(IsometricMode::basic), "Basic");
    EXPECT_EQ(name(IsometricMode::advanced), "advanced");
    EXPECT_EQ(toString(AsymmetryFormula::limbSymmetryIndex), "AsymmetryFormula.limbSymmetryIndex");
    EXPECT_EQ(name(AsymmetryFormula::asymmetryIndex), "asymmetryIndex");
    EXPECT_EQ(toJson(OperatingSystemOrvModel::macos), "macos");
    EXPECT_EQ(toString(OperatingSystemOrvModel::unknown), "unknown");
    EXPECT_EQ(name(RawDataTimestampFormat::milliseconds), "milliseconds");
}

TEST(SharedEnums, StoredNamesReadBackExactlyOrNotAtAll) {
    EXPECT_EQ(asymmetryFormulaFromName("limbSymmetryIndex"), AsymmetryFormula::limbSymmetryIndex);
    // Matching is case-sensitive: one capital letter is enough to give nullopt.
    EXPECT_EQ(asymmetryFormulaFromName("LimbSymmetryIndex"), std::nullopt);
    EXPECT_EQ(rawDataTimestampFormatFromName("utc"), RawDataTimestampFormat::utc);
    EXPECT_EQ(rawDataTimestampFormatFromName("none"), RawDataTimestampFormat::none);
    EXPECT_EQ(rawDataTimestampFormatFromName("iso"), std::nullopt);
}

}  // namespace
}  // namespace vg
