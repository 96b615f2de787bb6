#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

#include "core/force_unit.h"
#include "core/jump_sync_option.h"
#include "core/metric_comparison.h"
#include "core/shared_enums.h"

namespace vg {

class CloudModelsLocalizations;
class SingleJumpResult;

// The decisions of the jump comparison dialog that do not depend on widgets: which sync
// events a pair offers, how r² is graded, how two values are compared in the donut cards
// and the difference column, and the prepared curves of the overlays.

// The catalogue label of a sync event.
QString syncOptionLabel(JumpSyncOption option, const CloudModelsLocalizations& texts);

// jumpStart and takeoff always; peakForce and landing when both jumps have that event.
std::vector<JumpSyncOption> availableSyncOptions(const SingleJumpResult& first,
                                                 const SingleJumpResult& second);
// The stored option when it is offered, else the first offered one.
JumpSyncOption effectiveSyncOption(JumpSyncOption stored,
                                   const std::vector<JumpSyncOption>& offered);

enum class RSquaredQuality { valid, borderline, invalid };
// ≥ 0.95 valid, ≥ 0.90 borderline, both bounds inclusive.
RSquaredQuality rSquaredQualityOf(double rSquared);
QColor rSquaredQualityColor(RSquaredQuality quality);

// The blue of the first jump and the orange of the second.
inline constexpr QRgb kComparisonBlue = 0xFF56CEF0;
inline constexpr QRgb kComparisonOrange = 0xFFF4743B;
// The grey of what has no direction: a tie, no percentage, a missing value, a unit.
inline constexpr QRgb kComparisonGrey = 0xFF92959C;
// Outside a left/right pair the first result is blue and the second orange; inside one the
// left leg is blue and the right leg orange.
bool isLeftRightPair(Stance first, Stance second);
QColor comparisonColor(Stance first, Stance second, bool isFirst);

// The donut card's two values, each possibly missing, as its value lines read them with
// `decimals` places.
MetricComparison donutComparison(std::optional<double> first, std::optional<double> second,
                                 int decimals);
// A value line's number: `decimals` places, "—" for a missing value (never a 0 it does not have).
QString donutValueText(std::optional<double> value, int decimals);
// The first value's share of the donut ring, of the values as they read with `decimals`
// places: |first| / (|first| + |second|), so 0.5 for two that read the same, and 0.5 for a zero
// sum; none when a value is missing, since a missing value has no share (the ring shows only
// its background).
std::optional<double> donutShare(std::optional<double> first, std::optional<double> second,
                                 int decimals);
// The donut's centre: "+12.5%", "-5.0%", "+<0.1%" or "-<0.1%" for values that read differently,
// the tie "+0.0%" for two that read the same, "—" when there is no percentage.
QString donutPercentText(std::optional<double> first, std::optional<double> second, int decimals);
// Whose colour the donut's percentage takes.
enum class DonutPercentTint { firstResult, secondResult, noValue };
// A rise takes the second result's colour, a fall and a tie the first's. Without a
// percentage: the second's when it is larger (from a first value that reads 0), and the grey of a
// missing value when one is missing.
DonutPercentTint donutPercentTint(std::optional<double> first, std::optional<double> second,
                                  int decimals);

// The difference column's cell for a change, by the first result's stance: "=" for values
// that read the same, "—" when there is no percentage, both in grey; else the change with its
// direction, "+ 12.5%", "-5.0%", and "+ <0.1%" or "-<0.1%" below one decimal.
struct DifferenceCell {
    QString text;
    QColor color;
    bool extraBold = false;
    bool asymmetryWarning = false;
};
DifferenceCell differenceCell(const ShownChange& change, Stance firstStance);

// The grid moves cards by their positions among the shown cards, the stored list holds hidden
// keys too: the stored positions of the two shown keys, or none when a position is out of
// range or a key is not stored.
std::optional<std::pair<int, int>> storedReorderPositions(const QStringList& storedKeys,
                                                          const QStringList& shownKeys,
                                                          int fromShown, int toShown);

// One jump's force–time curve for the overlay, shifted and in the display unit.
struct OverlayPoint {
    double time;
    double total;
    double left;
    double right;
};
struct OverlayCurve {
    std::vector<OverlayPoint> points;
    double minTime = std::numeric_limits<double>::infinity();
    double maxTime = -std::numeric_limits<double>::infinity();
    double minForce = std::numeric_limits<double>::infinity();
    double maxForce = -std::numeric_limits<double>::infinity();
};
// The force–time overlay's conversion: kilograms ÷ 9.81, pounds × 0.224809, grams × 101.97162.
double overlayForce(double newtons, ForceUnit unit);
// The jump's samples with time + shift; left and right 0 without a second plate.
OverlayCurve prepareOverlayCurve(const SingleJumpResult& jump, double shift, ForceUnit unit);
// The shift that puts the sync event at 0 s (0 when the jump lacks it).
double syncShift(const SingleJumpResult& jump, JumpSyncOption option);

// The loop overlays' conversion factor: 1, 0.1019716213, 0.2248089431, 101.97162.
double loopOverlayFactor(ForceUnit unit);

}  // namespace vg
