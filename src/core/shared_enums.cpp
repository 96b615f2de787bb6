/*
 * Converts the shared enums to the texts used for storage and display, and some of them back. Each
 * enum has a constant table per kind of text, and the functions are thin lookups in these tables,
 * so a text is changed in one place. Reading is lenient: jump types and stances ignore case, and
 * unknown input gives a default instead of an error. Stances also accept numbers and their display
 * texts.
 */
#include "core/shared_enums.h"

#include <cmath>

#include "core/enum_texts.h"

namespace vg {
namespace {

constexpr auto kAnalysisTypeNames = enumTexts<AnalysisType>({
    {AnalysisType::jump, "jump"},
    {AnalysisType::pogo, "pogo"},
    {AnalysisType::isometric, "isometric"},
    {AnalysisType::centerOfPressure, "centerOfPressure"},
    {AnalysisType::movement, "movement"},
    {AnalysisType::golf, "golf"},
});
// This check, repeated after each table, stops the build when coversEnumerators() is false, so a
// gap in a table shows up at compile time and not in a lookup.
static_assert(kAnalysisTypeNames.coversEnumerators());

// Serves writing and reading alike. Changing a text here means that stored results with the old
// one read back as cmj.
constexpr auto kJumpTypeTexts = enumTexts<JumpType>({
    {JumpType::cmj, "cmj"},
    {JumpType::sj, "sj"},
    {JumpType::dj, "dj"},
    {JumpType::cmrj, "cmrj"},
});
static_assert(kJumpTypeTexts.coversEnumerators());

// The stored form, kept apart from the display texts below so that wording on screen can change
// without touching saved data. stanceFromText() reads both tables, so a display text that changes
// is also no longer understood as input.
constexpr auto kStanceStoredTexts = enumTexts<Stance>({
    {Stance::DUAL, "dual_leg"},
    {Stance::LEFT, "left_leg"},
    {Stance::RIGHT, "right_leg"},
});
static_assert(kStanceStoredTexts.coversEnumerators());

constexpr auto kStanceDisplayTexts = enumTexts<Stance>({
    {Stance::DUAL, "Dual"},
    {Stance::LEFT, "Left"},
    {Stance::RIGHT, "Right"},
});
static_assert(kStanceDisplayTexts.coversEnumerators());

// The texts mostly repeat the enumerator names, but `unstable` is "standStill": do not derive one
// from the other.
constexpr auto kLiveJumpFeedbackKeys = enumTexts<LiveJumpFeedback>({
    {LiveJumpFeedback::off, ""},
    {LiveJumpFeedback::belowWeightThreshold, "belowWeightThreshold"},
    {LiveJumpFeedback::unstable, "standStill"},
    {LiveJumpFeedback::readyForJump, "readyForJump"},
});
static_assert(kLiveJumpFeedbackKeys.coversEnumerators());

constexpr auto kIsometricModeDisplayTexts = enumTexts<IsometricMode>({
    {IsometricMode::basic, "Basic"},
    {IsometricMode::advanced, "Advanced"},
});
static_assert(kIsometricModeDisplayTexts.coversEnumerators());

// Differs from the display table only in case: toString() gives "Basic", name() gives "basic".
constexpr auto kIsometricModeNames = enumTexts<IsometricMode>({
    {IsometricMode::basic, "basic"},
    {IsometricMode::advanced, "advanced"},
});
static_assert(kIsometricModeNames.coversEnumerators());

constexpr auto kAsymmetryFormulaNames = enumTexts<AsymmetryFormula>({
    {AsymmetryFormula::signedSymmetryIndex, "signedSymmetryIndex"},
    {AsymmetryFormula::limbSymmetryIndex, "limbSymmetryIndex"},
    {AsymmetryFormula::asymmetryIndex, "asymmetryIndex"},
});
static_assert(kAsymmetryFormulaNames.coversEnumerators());

constexpr auto kOperatingSystemTexts = enumTexts<OperatingSystemOrvModel>({
    {OperatingSystemOrvModel::linux, "linux"},
    {OperatingSystemOrvModel::macos, "macos"},
    {OperatingSystemOrvModel::windows, "windows"},
    {OperatingSystemOrvModel::unknown, "unknown"},
});
static_assert(kOperatingSystemTexts.coversEnumerators());

constexpr auto kTimestampFormatNames = enumTexts<RawDataTimestampFormat>({
    {RawDataTimestampFormat::none, "none"},
    {RawDataTimestampFormat::utc, "utc"},
    {RawDataTimestampFormat::milliseconds, "milliseconds"},
});
static_assert(kTimestampFormatNames.coversEnumerators());

}  // namespace

std::string name(AnalysisType type) {
    return kAnalysisTypeNames.string(type);
}

// Puts the type name in front, as in "AnalysisType.jump"; name() gives the bare "jump".
std::string toString(AnalysisType type) {
    return "AnalysisType." + name(type);
}

std::string toJson(JumpType type) {
    return kJumpTypeTexts.string(type);
}

std::string toString(JumpType type) {
    return toJson(type);
}

// An unknown text becomes cmj, so the caller cannot tell it from a stored "cmj".
JumpType jumpTypeFromJson(std::string_view text) {
    return kJumpTypeTexts.findIgnoringCase(text).value_or(JumpType::cmj);
}

std::string toJson(Stance stance) {
    return kStanceStoredTexts.string(stance);
}

std::string toString(Stance stance) {
    return kStanceDisplayTexts.string(stance);
}

// "left_leg" or "left" (the display text), in any case.
Stance stanceFromText(std::string_view text) {
    // The stored form is tried first, then the display text. "LEFT_LEG" matches the first table
    // and "left" the second, both giving LEFT; a text in neither counts as DUAL.
    if (const auto stored = kStanceStoredTexts.findIgnoringCase(text))
        return *stored;
    return kStanceDisplayTexts.findIgnoringCase(text).value_or(Stance::DUAL);
}

// Accepts a text or a number. Everything else, such as null, a boolean or an object, gives DUAL,
// and no value makes it throw.
Stance stanceFromJson(const nlohmann::json& value) {
    if (value.is_string())
        return stanceFromText(value.get_ref<const std::string&>());
    if (value.is_number()) {
        // Reading as double covers whole and fractional numbers alike. The fraction is dropped, so
        // 1.9 gives LEFT and 2.0 gives RIGHT, while 0.5 becomes 0 and, like 3 or -1, falls through
        // to DUAL.
        const double truncated = std::trunc(value.get<double>());
        if (truncated == 1.0)
            return Stance::LEFT;
        if (truncated == 2.0)
            return Stance::RIGHT;
    }
    return Stance::DUAL;
}

std::string toJson(LiveJumpFeedback feedback) {
    return kLiveJumpFeedbackKeys.string(feedback);
}

// Same text as the JSON form, so `unstable` prints as "standStill" here too.
std::string toString(LiveJumpFeedback feedback) {
    return toJson(feedback);
}

std::string toString(IsometricMode mode) {
    return kIsometricModeDisplayTexts.string(mode);
}

std::string name(IsometricMode mode) {
    return kIsometricModeNames.string(mode);
}

std::string name(AsymmetryFormula formula) {
    return kAsymmetryFormulaNames.string(formula);
}

// Prefixed like AnalysisType, for example "AsymmetryFormula.limbSymmetryIndex"; use name() for the
// bare text.
std::string toString(AsymmetryFormula formula) {
    return "AsymmetryFormula." + name(formula);
}

std::string toString(OperatingSystemOrvModel os) {
    return kOperatingSystemTexts.string(os);
}

// The stored form follows toString(), so changing the printed text also changes what is written to
// JSON.
std::string toJson(OperatingSystemOrvModel os) {
    return toString(os);
}

std::string name(RawDataTimestampFormat format) {
    return kTimestampFormatNames.string(format);
}

}  // namespace vg
