#pragma once

#include <memory>

#include "core/device_type.h"
#include "core/recording.h"

// Small recordings of every analysis kind for the workbook tests, with the values the
// expected sheets were worked out from by hand.
namespace vg::test {

// Loads the application's English definitions of every metric kind (names, units, decimals).
void loadEnglishDefinitionsOfAllKinds();

// 13 May 2024 at the given local time.
Date may13th2024(int hour = 15, int minute = 7, int second = 9);

// A recording of athlete "Ann Example" in team "Squad A" on the device kind, 960 Hz,
// without results, attributes or custom fields.
Recording bareRecording(DeviceType deviceType);

// Attributes added as "Sport", "Position", "Age" (not in alphabetical order) and custom fields
// "Shoe", "Formula" whose value "=SUM(A1:A2)" must stay text.
void addInfoSheetEntries(Recording& recording);

// Three jumps, the second archived: a CMJ on both legs with markers and a few metrics, and an
// SJ on the left leg with a few values.
std::shared_ptr<JumpAnalysisResults> jumpResults();
// Averages and three hops, the third excluded from the averages.
std::shared_ptr<PogoAnalysisResults> pogoResults();
// One advanced two-channel plate trial and two basic trials.
std::shared_ptr<IsometricAnalysisResults> advancedIsometricResults();
// Basic trials of a two-channel device: DUAL 1000 N with 40 % left, LEFT 300 N, a RIGHT
// trial whose force is negative (200 N), and an archived trial.
std::shared_ptr<IsometricAnalysisResults> basicIsometricResults(DeviceType deviceType);
// A DUAL trial with conditions and a comment, an archived trial, and a LEFT trial.
std::shared_ptr<CopAnalysisResults> copResults();
// A right-handed swing, an archived swing and a left-handed swing.
std::shared_ptr<GolfAnalysisResults> golfResults();

}  // namespace vg::test
