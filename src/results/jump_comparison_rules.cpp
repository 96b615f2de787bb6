#include "results/jump_comparison_rules.h"

#include <algorithm>
#include <cmath>

#include "core/metric_comparison.h"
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
    std::vector<JumpSyncOption> offered{JumpSyncOption::jumpStart, JumpSyncOption::takeoff};
    for (JumpSyncOption optional : {JumpSyncOption::peakForce, JumpSyncOption::landing}) {
        if (getTimeForJump(optional, first.plotAnnotations) &&
            getTimeForJump(optional, second.plotAnnotations))
            offered.push_back(optional);
    }
    return offered;
}

JumpSyncOption effectiveSyncOption(JumpSyncOption stored,
                                   const std::vector<JumpSyncOption>& offered) {
    if (std::find(offered.begin(), offered.end(), stored) != offered.end() || offered.empty())
        return stored;
    return offered.front();
}

RSquaredQuality rSquaredQualityOf(double rSquared) {
    if (rSquared >= 0.95)
        return RSquaredQuality::valid;
    if (rSquared >= 0.90)
        return RSquaredQuality::borderline;
    return RSquaredQuality::invalid;
}

QColor rSquaredQualityColor(RSquaredQuality quality) {
    switch (quality) {
        case RSquaredQuality::valid:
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
    if (isLeftRightPair(first, second))
        return QColor::fromRgba((isFirst ? first : second) == Stance::LEFT ? kComparisonBlue
                                                                           : kComparisonOrange);
    return QColor::fromRgba(isFirst ? kComparisonBlue : kComparisonOrange);
}

namespace {

// The donut's two values as its value lines show them.
MetricComparison donutComparison(double first, double second, int decimals) {
    return {
        {}, formatForDisplay(first, decimals), formatForDisplay(second, decimals), first, second};
}

double donutPercentage(const MetricComparison& comparison) {
    return shownPercentage(comparison.shownPercentageDiff());
}

QString percentNumber(double shown) {
    return displayNumber(shown, 1) + QStringLiteral("%");
}

}  // namespace

double shownPercentage(double percentage) {
    if (!std::isfinite(percentage))
        return percentage;
    // Rounded as the text that shows it, so that the text and this value agree.
    const double shown = roundToDecimals(percentage, 1);
    return shown == 0 ? 0.0 : shown;
}

double donutShare(double first, double second, int decimals) {
    const MetricComparison comparison = donutComparison(first, second, decimals);
    // The ring shows how large each value is: a signed one (a symmetry index) by its size, so
    // that values of opposite signs still share the ring rather than overrun it.
    const double sum = std::fabs(first) + std::fabs(second);
    // Two values that read the same split the ring evenly, as their "+0.0%" says.
    if (sum == 0 || comparison.firstText == comparison.secondText)
        return 0.5;
    return std::fabs(first) / sum;
}

QString donutPercentText(double first, double second, int decimals) {
    const double shown = donutPercentage(donutComparison(first, second, decimals));
    return (shown >= 0 ? QStringLiteral("+") : QString()) + percentNumber(shown);
}

bool donutFavoursSecond(double first, double second, int decimals) {
    const MetricComparison comparison = donutComparison(first, second, decimals);
    const double shown = donutPercentage(comparison);
    if (shown != 0)
        return shown > 0;
    // From a first value of 0 there is no change in percent, yet a larger second value that
    // reads differently still takes the second colour.
    return first == 0 && second > first && comparison.firstText != comparison.secondText;
}

DifferenceCell differenceCell(double percentage, Stance firstStance) {
    const double shown = shownPercentage(percentage);
    if (shown == 0)
        return {QStringLiteral("="), QColor::fromRgb(0x92959C)};
    DifferenceCell cell;
    cell.text = (shown > 0 ? QStringLiteral("+ ") : QString()) + percentNumber(shown);
    if (firstStance == Stance::DUAL) {
        cell.color = QColor::fromRgb(shown > 0 ? 0x4CAF50 : 0xF44336);
    } else if (std::abs(shown) > 10) {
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
    if (fromShown < 0 || toShown < 0 || fromShown >= shownKeys.size() ||
        toShown >= shownKeys.size())
        return std::nullopt;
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
    return -getTimeForJump(option, jump.plotAnnotations).value_or(0);
}

OverlayCurve prepareOverlayCurve(const SingleJumpResult& jump, double shift, ForceUnit unit) {
    OverlayCurve curve;
    const auto raw = jump.rawData();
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
    const std::size_t count = std::min(total.size(), time.size());
    curve.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        OverlayPoint point{time[i] + shift, overlayForce(total[i], unit), 0, 0};
        if (!jump.singlePlate && fp2 && i < fp2->size() && i < fp1.size()) {
            point.left = overlayForce(fp1[i], unit);
            point.right = overlayForce((*fp2)[i], unit);
        }
        curve.minTime = std::min(curve.minTime, point.time);
        curve.maxTime = std::max(curve.maxTime, point.time);
        trackForce(point.total);
        if (point.left != 0)
            trackForce(point.left);
        if (point.right != 0)
            trackForce(point.right);
        curve.points.push_back(point);
    }
    return curve;
}

}  // namespace vg
