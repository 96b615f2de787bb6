#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// The enums that records, analyses and views of every analysis kind share, with their text
// forms. Conventions: toString gives the display/text form, toJson the stored text, name the
// member name (used where a choice is stored by member name), and <enum>FromJson /
// <enum>FromName read them back leniently.
namespace vg {

enum class AnalysisType { jump, pogo, isometric, centerOfPressure, movement, golf };
std::string name(AnalysisType type);
std::string toString(AnalysisType type);  // "AnalysisType.jump"

enum class JumpType { cmj, sj, dj, cmrj };
std::string toJson(JumpType type);  // "cmj", "sj", "dj", "cmrj"
std::string toString(JumpType type);
// Case-insensitive; anything else, the empty text included, gives cmj.
JumpType jumpTypeFromJson(std::string_view text);

enum class Stance { DUAL, LEFT, RIGHT };
std::string toJson(Stance stance);    // "dual_leg", "left_leg", "right_leg"
std::string toString(Stance stance);  // "Dual", "Left", "Right"
// A number (truncated: 0, 1, 2), a text ("dual_leg"/"dual", "left_leg"/"left",
// "right_leg"/"right", any case) or nothing; everything else gives DUAL.
Stance stanceFromJson(const nlohmann::json& value);
// The text rule of stanceFromJson alone.
Stance stanceFromText(std::string_view text);

enum class LiveJumpFeedback { off, belowWeightThreshold, unstable, readyForJump };
// The message key: "", "belowWeightThreshold", "standStill", "readyForJump".
std::string toJson(LiveJumpFeedback feedback);
std::string toString(LiveJumpFeedback feedback);

enum class IsometricMode { basic, advanced };
std::string toString(IsometricMode mode);  // "Basic", "Advanced"
std::string name(IsometricMode mode);      // "basic", "advanced"

enum class AsymmetryFormula { signedSymmetryIndex, limbSymmetryIndex, asymmetryIndex };
std::string name(AsymmetryFormula formula);
std::string toString(AsymmetryFormula formula);  // "AsymmetryFormula.signedSymmetryIndex"
// The member of that exact name, none for any other text.
std::optional<AsymmetryFormula> asymmetryFormulaFromName(std::string_view text);

enum class OperatingSystemOrvModel { linux, macos, windows, unknown };
std::string toString(OperatingSystemOrvModel os);  // "linux", "macos", "windows", "unknown"
std::string toJson(OperatingSystemOrvModel os);

enum class RawDataTimestampFormat { none, utc, milliseconds };
std::string name(RawDataTimestampFormat format);
// The member of that exact name, none for any other text.
std::optional<RawDataTimestampFormat> rawDataTimestampFormatFromName(std::string_view text);

}  // namespace vg
