/*
 * Decides how two jump results are compared: which sync events a pair can use, which colours and
 * texts a change gets, and how the force curves are shifted and converted. The functions keep no
 * state and depend only on their arguments. The donut's percentage text and tint both start from
 * donutComparison, so they follow the same rounded reading of the values. For the overlay,
 * syncShift supplies the time offset that prepareOverlayCurve adds to each sample, while
 * overlayForce converts the forces. The enum switches have no default and let one case fall out to
 * the final return, so a compiler can still warn about an unhandled new enumerator.
 */
#include "results/jump_comparison_rules.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "widgets/display_number.h"

namespace vg {

QString syncOptionLabel(JumpSyncOption option, const CloudModelsLocalizations& texts) {
    switch (option) {
        case JumpSyncOption::jumpStart:
            return QString::fromStdString(texts.jumpComparisonSyncJumpStart());
        case JumpSyncOption::takeoff:
            return QString::fromStdString(texts.jumpComparisonSyncTakeoff());
        case JumpSyncOption::peakForce:
            return QString::fromStdString(texts.jumpComparisonSyncPeakForce());
        case JumpSyncOption::landing:
            break;
    }
    return QString::fromStdString(texts.jumpComparisonSyncLanding());
}

std::vector<JumpSyncOption> availableSyncOptions(const SingleJumpResult& first,
                                                 const SingleJumpResult& second) {
    // The order matters: effectiveSyncOption falls back to the front, so jumpStart must stay
    // first. Both entries are offered without looking at the jumps' times.
    std::vector<JumpSyncOption> offered{JumpSyncOption::jumpStart, JumpSyncOption::takeoff};
    for (JumpSyncOption optional : {JumpSyncOption::peakForce, JumpSyncOption::landing}) {
        // Tests whether a time exists, not its value, so an event at 0 s still counts. Both jumps
        // need it, since one curve alone could not be aligned.
        if (getTimeForJump(optional, first.plotAnnotations) &&
            getTimeForJump(optional, second.plotAnnotations))
            offered.push_back(optional);
    }
    return offered;
}

JumpSyncOption effectiveSyncOption(JumpSyncOption stored,
                                   const std::vector<JumpSyncOption>& offered) {
    // An empty list hands the stored option back, because front() on an empty vector is undefined.
    // With landing stored and only jumpStart and takeoff offered, the result is jumpStart.
    if (std::find(offered.begin(), offered.end(), stored) != offered.end() || offered.empty())
        return stored;
    return offered.front();
}

RSquaredQuality rSquaredQualityOf(double rSquared) {
    // The bounds are tested from the top down, so 0.96 is valid, 0.93 borderline and 0.89 invalid.
    // NaN fails both comparisons and ends as invalid.
    if (rSquared >= 0.95)
        return RSquaredQuality::valid;
    if (rSquared >= 0.90)
        return RSquaredQuality::borderline;
    return RSquaredQuality::invalid;
}

QColor rSquaredQualityColor(RSquaredQuality quality) {
    switch (quality) {
        case RSquaredQuality::valid:
            // These colour literals carry no alpha byte. fromRgb ignores alpha and gives an opaque
            // colour, whereas fromRgba would read it as 0 and make the colour fully transparent.
            return QColor::fromRgb(0x4CAF50);
        case RSquaredQuality::borderline:
            return QColor::fromRgb(0xFF9800);
        case RSquaredQuality::invalid:
            break;
    }
    return QColor::fromRgb(0xF44336);
}

bool isLeftRightPair(Stance first, Stance second) {
    return (first == Stance::LEFT && second == Stance::RIGHT) ||
           (first == Stance::RIGHT && second == Stance::LEFT);
}

QColor comparisonColor(Stance first, Stance second, bool isFirst) {
    // Inside a pair the leg decides, not the position: with RIGHT first and LEFT second, the first
    // result is orange and the second blue. Two results of the same leg are no pair and are
    // coloured by position.
    if (isLeftRightPair(first, second))
        return QColor::fromRgba((isFirst ? first : second) == Stance::LEFT ? kComparisonBlue
                                                                           : kComparisonOrange);
    return QColor::fromRgba(isFirst ? kComparisonBlue : kComparisonOrange);
}

namespace {

// A change's number as the comparison writes it: one decimal, or "<0.1" for a change too small
// for that decimal, which is still a change.
QString changeNumber(const ShownChange& change) {
    // Carries no direction; the callers put the sign in front, each in its own spacing.
    return (change.belowOneDecimal() ? QStringLiteral("<0.1") : displayNumber(change.percent, 1)) +
           QStringLiteral("%");
}

}  // namespace

QString donutValueText(std::optional<double> value, int decimals) {
    return value ? displayNumber(*value, decimals) : QString::fromUtf8(kNoValueText);
}

MetricComparison donutComparison(std::optional<double> first, std::optional<double> second,
                                 int decimals) {
    // Passes on the very texts the value lines show together with the values held, all with the
    // same number of decimals.
    return MetricComparison::of({}, donutValueText(first, decimals).toStdString(),
                                donutValueText(second, decimals).toStdString(), first, second,
                                decimals, decimals);
}

std::optional<double> donutShare(std::optional<double> first, std::optional<double> second,
                                 int decimals) {
    if (!first || !second)
        return std::nullopt;
    // The ring shows how large each value reads, as every other part of the card does: a
    // signed one (a symmetry index) by its size, so that values of opposite signs still share
    // the ring rather than overrun it.
    const double shownFirst = std::fabs(roundToDecimals(*first, decimals));
    const double shownSecond = std::fabs(roundToDecimals(*second, decimals));
    const double sum = shownFirst + shownSecond;
    // Two values that read 0 split the ring evenly, as two that read the same do.
    if (sum == 0)
        return 0.5;
    // For 2 and -3 with no decimals this is 2 / (2 + 3) = 0.4. With the signs kept it would be 2 /
    // -1 = -2, which no ring can show.
    return shownFirst / sum;
}

QString donutPercentText(std::optional<double> first, std::optional<double> second, int decimals) {
    const ShownChange change = donutComparison(first, second, decimals).shownChange();
    switch (change.kind) {
        case ShownChange::Kind::same:
            return QStringLiteral("+0.0%");
        case ShownChange::Kind::noPercentage:
            return QString::fromUtf8(kNoValueText);
        case ShownChange::Kind::rise:
            return QStringLiteral("+") + changeNumber(change);
        case ShownChange::Kind::fall:
            break;
    }
    return QStringLiteral("-") + changeNumber(change);
}

DonutPercentTint donutPercentTint(std::optional<double> first, std::optional<double> second,
                                  int decimals) {
    const ShownChange change = donutComparison(first, second, decimals).shownChange();
    switch (change.kind) {
        case ShownChange::Kind::rise:
            return DonutPercentTint::secondResult;
        case ShownChange::Kind::same:
        case ShownChange::Kind::fall:
            return DonutPercentTint::firstResult;
        case ShownChange::Kind::noPercentage:
            break;
    }
    // This check has to come before the values are dereferenced below, since reading an empty
    // optional is undefined.
    if (!first || !second)
        return DonutPercentTint::noValue;
    // From a first value that reads 0 there is no change in percent, yet a larger second value
    // still takes the second colour. Rounding keeps the order of two values that read
    // differently, so the values held decide it as the values shown would.
    return *second > *first ? DonutPercentTint::secondResult : DonutPercentTint::firstResult;
}

DifferenceCell differenceCell(const ShownChange& change, Stance firstStance) {
    switch (change.kind) {
        case ShownChange::Kind::same:
            return {QStringLiteral("="), QColor::fromRgba(kComparisonGrey)};
        case ShownChange::Kind::noPercentage:
            return {QString::fromUtf8(kNoValueText), QColor::fromRgba(kComparisonGrey)};
        case ShownChange::Kind::rise:
        case ShownChange::Kind::fall:
            break;
    }
    // Only rise and fall get past the switch, so one flag tells them apart from here on.
    const bool rise = change.kind == ShownChange::Kind::rise;
    DifferenceCell cell;
    // A rise is written "+ 12.5%", a fall brings its own minus: "-5.0%".
    cell.text = (rise ? QStringLiteral("+ ") : QStringLiteral("-")) + changeNumber(change);
    // For a first result on both legs the direction counts: green for a rise, red for a fall. For
    // any other stance only the size counts, so a rise and a fall of 12 percent both get the
    // warning, while exactly 10 does not.
    if (firstStance == Stance::DUAL) {
        cell.color = QColor::fromRgb(rise ? 0x4CAF50 : 0xF44336);
    } else if (change.percent > 10) {
        cell.color = QColor::fromRgb(0xFBC02D);
        cell.extraBold = true;
        cell.asymmetryWarning = true;
    } else {
        cell.color = QColor::fromRgb(0xF5F5F5);
    }
    return cell;
}

std::optional<std::pair<int, int>> storedReorderPositions(const QStringList& storedKeys,
                                                          const QStringList& shownKeys,
                                                          int fromShown, int toShown) {
    // Positions are checked first because indexing a list out of range is undefined.
    if (fromShown < 0 || toShown < 0 || fromShown >= shownKeys.size() ||
        toShown >= shownKeys.size())
        return std::nullopt;
    // Looks the keys up by name, as hidden keys move the positions apart. With a, b, c stored and
    // a, c shown, moving shown 1 to 0 gives stored 2 and 0. indexOf returns -1 for a key that is
    // not stored.
    const auto from = storedKeys.indexOf(shownKeys[fromShown]);
    const auto to = storedKeys.indexOf(shownKeys[toShown]);
    if (from < 0 || to < 0)
        return std::nullopt;
    return std::pair{static_cast<int>(from), static_cast<int>(to)};
}

double overlayForce(double newtons, ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return newtons;
        case ForceUnit::kilogram:
            // 981 N gives exactly 100 kg here, while loopOverlayFactor gives about 100.03, so the
            // two conversions are not interchangeable digit for digit.
            return newtons / 9.81;
        case ForceUnit::lbs:
            return newtons * 0.224809;
        case ForceUnit::grams:
            break;
    }
    return newtons * 101.97162;
}

double loopOverlayFactor(ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return 1;
        case ForceUnit::kilogram:
            return 0.1019716213;
        case ForceUnit::lbs:
            return 0.2248089431;
        case ForceUnit::grams:
            break;
    }
    return 101.97162;
}

double syncShift(const SingleJumpResult& jump, JumpSyncOption option) {
    // The negated event time moves the event to 0: for a takeoff at 1.2 s the shift is -1.2, and
    // the sample at 1.2 s lands on 0. Shifting each jump by its own event lines the two up.
    return -getTimeForJump(option, jump.plotAnnotations).value_or(0);
}

OverlayCurve prepareOverlayCurve(const SingleJumpResult& jump, double shift, ForceUnit unit) {
    OverlayCurve curve;
    const auto raw = jump.rawData();
    // Without raw data the curve has no points and its bounds stay at their infinite starting
    // values, so a caller has to check for points before using the range.
    if (!raw)
        return curve;
    const auto& total = raw->totalForce();
    const auto& time = raw->time();
    const auto& fp2 = raw->fp2();
    const auto& fp1 = raw->fp1();
    const auto trackForce = [&curve](double force) {
        curve.minForce = std::min(curve.minForce, force);
        curve.maxForce = std::max(curve.maxForce, force);
    };
    // The shorter series sets the count, so neither is read past its end.
    const std::size_t count = std::min(total.size(), time.size());
    curve.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        OverlayPoint point{time[i] + shift, overlayForce(total[i], unit), 0, 0};
        // Plate values are taken only where both plates have a sample at this index; elsewhere
        // left and right stay 0 while the total is still kept.
        if (!jump.singlePlate && fp2 && i < fp2->size() && i < fp1.size()) {
            point.left = overlayForce(fp1[i], unit);
            point.right = overlayForce((*fp2)[i], unit);
        }
        curve.minTime = std::min(curve.minTime, point.time);
        curve.maxTime = std::max(curve.maxTime, point.time);
        trackForce(point.total);
        // 0 also stands for a missing plate value, so it is kept out of the range; otherwise a
        // jump without plate data would pull the minimum force down to 0. A measured 0 is skipped
        // too.
        if (point.left != 0)
            trackForce(point.left);
        if (point.right != 0)
            trackForce(point.right);
        curve.points.push_back(point);
    }
    return curve;
}

}  // namespace vg
