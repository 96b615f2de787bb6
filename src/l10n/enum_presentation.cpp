/*
 * Chooses the catalogue text for an enum value with static functions that keep no state. In nearly
 * all of them the caller passes the catalogue by reference, and the stance alone can do without
 * one. The results are plain strings, so text fetched before a change of language has to be
 * fetched again.
 */
#include "l10n/enum_presentation.h"

namespace vg {

std::string ForceUnitPresentation::toLongString(ForceUnit unit,
                                                const CloudModelsLocalizations& texts) {
    // There is no default case, here or in the switches below, so that compilers which warn about
    // unhandled enumerators can point out a newly added one.
    switch (unit) {
        case ForceUnit::newton:
            return texts.unitNewtonLong();
        case ForceUnit::kilogram:
            return texts.unitKilogramLong();
        case ForceUnit::lbs:
            return texts.unitPoundsLong();
        case ForceUnit::grams:
            return texts.unitGramsLong();
    }
    // Reached only by a value that matches no case, such as a number cast to the enum. Without
    // this return the function would run off its end, which is undefined behaviour.
    return texts.unitKilogramLong();
}

std::string DistanceUnitPresentation::toLongString(DistanceUnit unit,
                                                   const CloudModelsLocalizations& texts) {
    switch (unit) {
        case DistanceUnit::meters:
            return texts.unitMetersLong();
        case DistanceUnit::cm:
            return texts.unitCentimetersLong();
        case DistanceUnit::inches:
            return texts.unitInchesLong();
    }
    // A value that matches no case reads as centimetres.
    return texts.unitCentimetersLong();
}

std::string AsymmetryFormulaPresentation::toLongString(AsymmetryFormula formula,
                                                       const CloudModelsLocalizations& texts) {
    switch (formula) {
        case AsymmetryFormula::signedSymmetryIndex:
            return texts.asymmetryFormulaSignedLong();
        case AsymmetryFormula::limbSymmetryIndex:
            return texts.asymmetryFormulaLimbLong();
        case AsymmetryFormula::asymmetryIndex:
            return texts.asymmetryFormulaAsymLong();
    }
    // The fallback is the same formula as in description(), so a name and a description fetched
    // for one unmatched value still belong together.
    return texts.asymmetryFormulaSignedLong();
}

std::string AsymmetryFormulaPresentation::description(AsymmetryFormula formula,
                                                      const CloudModelsLocalizations& texts) {
    switch (formula) {
        case AsymmetryFormula::signedSymmetryIndex:
            return texts.asymmetryFormulaSignedDescription();
        case AsymmetryFormula::limbSymmetryIndex:
            return texts.asymmetryFormulaLimbDescription();
        case AsymmetryFormula::asymmetryIndex:
            return texts.asymmetryFormulaAsymDescription();
    }
    // Keep this in step with the fallback of toLongString() above.
    return texts.asymmetryFormulaSignedDescription();
}

std::string IsometricModePresentation::toPrettyString(IsometricMode mode,
                                                      const CloudModelsLocalizations& texts) {
    // Anything but advanced reads as standard, so a mode added to the enum would show as standard
    // until it gets a branch here.
    return mode == IsometricMode::advanced ? texts.isometricsModeAdvanced()
                                           : texts.isometricsModeStandard();
}

std::string LiveJumpFeedbackPresentation::instructionString(LiveJumpFeedback feedback,
                                                            const CloudModelsLocalizations& texts) {
    switch (feedback) {
        case LiveJumpFeedback::off:
            return {};
        case LiveJumpFeedback::belowWeightThreshold:
            return texts.liveJumpFeedbackNoPersonDetected();
        case LiveJumpFeedback::unstable:
            return texts.liveJumpFeedbackStandStill();
        case LiveJumpFeedback::readyForJump:
            return texts.liveJumpFeedbackReadyForJump();
    }
    // An unmatched value gives the same empty text as off, so callers cannot tell the two apart.
    return {};
}

std::string StancePresentation::toPrettyString(Stance stance,
                                               const CloudModelsLocalizations* texts) {
    // Null is a permitted argument, and the default one, so this test has to come before the first
    // use of the pointer below.
    if (texts == nullptr)
        return toString(stance);  // the fixed English words
    switch (stance) {
        case Stance::DUAL:
            return texts->legStanceDual();
        case Stance::LEFT:
            return texts->legStanceLeft();
        case Stance::RIGHT:
            return texts->legStanceRight();
    }
    // Unmatched values count as both legs, as the DUAL case does.
    return texts->legStanceDual();
}

std::string JumpTypePresentation::toShortString(JumpType type,
                                                const CloudModelsLocalizations& texts) {
    switch (type) {
        case JumpType::cmj:
            return texts.cmjAbbreviation();
        case JumpType::sj:
            return texts.sjAbbreviation();
        case JumpType::dj:
            return texts.djAbbreviation();
        case JumpType::cmrj:
            return texts.cmrjAbbreviation();
    }
    return texts.cmjAbbreviation();
}

}  // namespace vg
