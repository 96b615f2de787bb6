#include "core/shared_enums.h"

#include <cmath>

#include "core/text.h"

namespace vg {

std::string name(AnalysisType type) {
    switch (type) {
        case AnalysisType::jump:
            return "jump";
        case AnalysisType::pogo:
            return "pogo";
        case AnalysisType::isometric:
            return "isometric";
        case AnalysisType::centerOfPressure:
            return "centerOfPressure";
        case AnalysisType::movement:
            return "movement";
        case AnalysisType::golf:
            return "golf";
    }
    return "jump";
}

std::string toString(AnalysisType type) {
    return "AnalysisType." + name(type);
}

std::string toJson(JumpType type) {
    switch (type) {
        case JumpType::cmj:
            return "cmj";
        case JumpType::sj:
            return "sj";
        case JumpType::dj:
            return "dj";
        case JumpType::cmrj:
            return "cmrj";
    }
    return "cmj";
}

std::string toString(JumpType type) {
    return toJson(type);
}

JumpType jumpTypeFromJson(std::string_view text) {
    const std::string lower = toLowerAscii(text);
    if (lower == "sj")
        return JumpType::sj;
    if (lower == "dj")
        return JumpType::dj;
    if (lower == "cmrj")
        return JumpType::cmrj;
    return JumpType::cmj;
}

std::string toJson(Stance stance) {
    switch (stance) {
        case Stance::DUAL:
            return "dual_leg";
        case Stance::LEFT:
            return "left_leg";
        case Stance::RIGHT:
            return "right_leg";
    }
    return "dual_leg";
}

std::string toString(Stance stance) {
    switch (stance) {
        case Stance::DUAL:
            return "Dual";
        case Stance::LEFT:
            return "Left";
        case Stance::RIGHT:
            return "Right";
    }
    return "Dual";
}

Stance stanceFromText(std::string_view text) {
    const std::string lower = toLowerAscii(text);
    if (lower == "left_leg" || lower == "left")
        return Stance::LEFT;
    if (lower == "right_leg" || lower == "right")
        return Stance::RIGHT;
    return Stance::DUAL;
}

Stance stanceFromJson(const nlohmann::json& value) {
    if (value.is_string())
        return stanceFromText(value.get_ref<const std::string&>());
    if (value.is_number()) {
        const double truncated = std::trunc(value.get<double>());
        if (truncated == 1.0)
            return Stance::LEFT;
        if (truncated == 2.0)
            return Stance::RIGHT;
    }
    return Stance::DUAL;
}

std::string toJson(LiveJumpFeedback feedback) {
    switch (feedback) {
        case LiveJumpFeedback::off:
            return "";
        case LiveJumpFeedback::belowWeightThreshold:
            return "belowWeightThreshold";
        case LiveJumpFeedback::unstable:
            return "standStill";
        case LiveJumpFeedback::readyForJump:
            return "readyForJump";
    }
    return "";
}

std::string toString(LiveJumpFeedback feedback) {
    return toJson(feedback);
}

std::string toString(IsometricMode mode) {
    return mode == IsometricMode::advanced ? "Advanced" : "Basic";
}

std::string name(IsometricMode mode) {
    return mode == IsometricMode::advanced ? "advanced" : "basic";
}

std::string name(AsymmetryFormula formula) {
    switch (formula) {
        case AsymmetryFormula::signedSymmetryIndex:
            return "signedSymmetryIndex";
        case AsymmetryFormula::limbSymmetryIndex:
            return "limbSymmetryIndex";
        case AsymmetryFormula::asymmetryIndex:
            return "asymmetryIndex";
    }
    return "signedSymmetryIndex";
}

std::string toString(AsymmetryFormula formula) {
    return "AsymmetryFormula." + name(formula);
}

std::string toString(OperatingSystemOrvModel os) {
    switch (os) {
        case OperatingSystemOrvModel::linux:
            return "linux";
        case OperatingSystemOrvModel::macos:
            return "macos";
        case OperatingSystemOrvModel::windows:
            return "windows";
        case OperatingSystemOrvModel::unknown:
            return "unknown";
    }
    return "unknown";
}

std::string toJson(OperatingSystemOrvModel os) {
    return toString(os);
}

std::string name(RawDataTimestampFormat format) {
    switch (format) {
        case RawDataTimestampFormat::none:
            return "none";
        case RawDataTimestampFormat::utc:
            return "utc";
        case RawDataTimestampFormat::milliseconds:
            return "milliseconds";
    }
    return "none";
}

}  // namespace vg
