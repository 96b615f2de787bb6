/*
 * Keeps the jump comparison's grid and alignment option in step with the preferences store and
 * rates how alike two jumps' force curves are. For the rating each jump is cut to the stretch from
 * onset to takeoff, with takeoff at time zero, and both stretches go to StatisticalUtils. The last
 * rated pair stays in cache_ next to its result.
 */
#include "account/jump_comparison_provider.h"

#include <algorithm>

#include "analysis/signal/statistical_utils.h"
#include "platform/stored_list.h"

namespace vg {

std::optional<JumpComparisonProvider::Segment> JumpComparisonProvider::onsetToTakeoffSegment(
    const SingleJumpResult& jump) {
    const auto raw = jump.rawData();
    const auto start = jump.plotAnnotations.jumpStartTime();
    const auto takeoff = jump.plotAnnotations.takeoffTime();
    if (!raw || !start || !takeoff)
        return std::nullopt;
    const std::vector<double>& time = raw->time();
    const std::vector<double>& force = raw->totalForce();
    // Time and force may differ in length; only samples that have both are used.
    const std::size_t count = std::min(time.size(), force.size());
    if (count == 0)
        return std::nullopt;

    // Both scans rely on ascending times. With samples at 0, 0.5, 1.0 and 1.5 s, onset 0.25 and
    // takeoff 1.25, first is 1 and last is 2, and the segment's times are -0.75 and -0.25.
    std::size_t first = 0;
    while (first < count && time[first] < *start)
        ++first;
    if (first == count)
        first = 0;
    std::size_t last = count - 1;
    while (last > 0 && time[last] > *takeoff)
        --last;
    // The scan stops at 0 without testing that sample. If it too lies after takeoff, no sample
    // qualifies and the whole curve's end is taken; otherwise sample 0 is a true match.
    if (last == 0 && time[0] > *takeoff)
        last = count - 1;
    // Catches a single sample as well as an onset that falls after takeoff.
    if (first >= last)
        return std::nullopt;

    Segment segment;
    for (std::size_t i = first; i <= last; ++i) {
        segment.times.push_back(time[i] - *takeoff);
        segment.forces.push_back(force[i]);
    }
    return segment;
}

const QStringList& JumpComparisonProvider::defaultGrid() {
    static const QStringList grid{"jump_height_ni", "peak_force", "peak_power", "rsi"};
    return grid;
}

JumpComparisonProvider::JumpComparisonProvider(SafeSharedPreferences& preferences, QObject* parent)
    : ComparisonGridProvider(preferences, gridMetricsKey, parent) {}

void JumpComparisonProvider::loadStored(PreferencesStore& store) {
    // Read everything first: a failure half-way keeps the constructor's values.
    JumpSyncOption option = JumpSyncOption::takeoff;
    // A stored name that matches no option falls back to takeoff, just like a missing one.
    if (const auto stored = store.getString(syncOptionKey))
        option = jumpSyncOptionFromName(stored->toStdString()).value_or(JumpSyncOption::takeoff);
    const QStringList grid = readStoredTexts(store, gridMetricsKey).value_or(QStringList());
    syncOption_ = option;
    setLoadedGrid(grid.isEmpty() ? defaultGrid() : grid);
    if (grid.isEmpty())
        writeGrid();
}

void JumpComparisonProvider::setSyncOption(JumpSyncOption option) {
    if (option == syncOption_)
        return;
    syncOption_ = option;
    emit changed();
    const QString stored = QString::fromStdString(name(option));
    write([stored](PreferencesStore& store) { store.setString(syncOptionKey, stored); });
}

std::optional<double> JumpComparisonProvider::calculateRSquared(const SingleJumpResult& first,
                                                                const SingleJumpResult& second) {
    if (cache_ && cache_->rSquared && cache_->first == first && cache_->second == second)
        return cache_->rSquared;
    const auto segment1 = onsetToTakeoffSegment(first);
    const auto segment2 = onsetToTakeoffSegment(second);
    if (!segment1 || !segment2)
        return std::nullopt;
    const std::optional<double> rSquared = StatisticalUtils::calculateRSquared(
        segment1->times, segment1->forces, segment2->times, segment2->forces);
    // Pairs without a segment returned earlier and left the previous entry in place. A pair whose
    // calculation gave none does replace it, but the test at the top requires a value, so it never
    // counts as a hit.
    cache_.emplace(Cache{first, second, rSquared});
    return rSquared;
}

}  // namespace vg

#include "moc_jump_comparison_provider.cpp"
