#pragma once

namespace vg {

class GolfSwingResult;
class IsometricTrial;
class PogoAnalysisResults;
class SingleJumpResult;

// A result keeps the language it was analysed in; a results view that is shown across a
// language switch lets its results take the metric definitions loaded since, so that the
// metric names, explanations and groups it shows are in the new language. Values stay.
void adoptLoadedLanguage(SingleJumpResult& jump);
void adoptLoadedLanguage(IsometricTrial& trial);
void adoptLoadedLanguage(PogoAnalysisResults& results);
void adoptLoadedLanguage(GolfSwingResult& swing);

}  // namespace vg
