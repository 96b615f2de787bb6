#pragma once

#include <string>

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/shared_enums.h"
#include "l10n/cloud_models_localizations.h"

// The display texts of the core enums the screens show, taken from the models catalogue of
// the current language. The enums themselves stay free of texts; each family of texts is one
// small presentation type next to its enum.
namespace vg {

struct ForceUnitPresentation {
    // "Newton", "Kilogram", "Lbs", "Grams" in English.
    static std::string toLongString(ForceUnit unit, const CloudModelsLocalizations& texts);
};

struct DistanceUnitPresentation {
    // "Meters", "Centimeters", "Inches" in English.
    static std::string toLongString(DistanceUnit unit, const CloudModelsLocalizations& texts);
};

struct AsymmetryFormulaPresentation {
    // "Symmetry Index", "Limb Symmetry Index", "Asymmetry Index" in English.
    static std::string toLongString(AsymmetryFormula formula,
                                    const CloudModelsLocalizations& texts);
    // The formula's range and meaning, one sentence or two.
    static std::string description(AsymmetryFormula formula, const CloudModelsLocalizations& texts);
};

struct IsometricModePresentation {
    // "Standard", "Advanced" in English.
    static std::string toPrettyString(IsometricMode mode, const CloudModelsLocalizations& texts);
};

struct LiveJumpFeedbackPresentation {
    // The instruction above the live jump gauge; the empty text while feedback is off.
    static std::string instructionString(LiveJumpFeedback feedback,
                                         const CloudModelsLocalizations& texts);
};

struct StancePresentation {
    // The catalogue's word for the stance; without a catalogue the fixed English words
    // "Dual", "Left" and "Right", whatever the language.
    static std::string toPrettyString(Stance stance,
                                      const CloudModelsLocalizations* texts = nullptr);
};

struct JumpTypePresentation {
    // "CMJ", "SJ", "DJ", "CMRJ" in every language.
    static std::string toShortString(JumpType type, const CloudModelsLocalizations& texts);
};

}  // namespace vg
