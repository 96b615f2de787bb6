#pragma once

#include <optional>
#include <vector>

#include "account/comparison_grid_provider.h"
#include "core/jump_sync_option.h"
#include "core/single_jump_result.h"

namespace vg {

// The settings of the jump comparison dialog: the metric grid, the event at which the two
// force curves are aligned, and the waveform similarity (r²) of the two jumps, kept for the
// last pair asked for.
class JumpComparisonProvider : public ComparisonGridProvider {
    Q_OBJECT

  public:
    static constexpr const char* syncOptionKey = "jump_comparison_sync_option";
    static constexpr const char* gridMetricsKey = "jump_comparison_grid_metrics";
    // The grid of a user who never chose one (also when the stored grid is empty).
    static const QStringList& defaultGrid();

    explicit JumpComparisonProvider(SafeSharedPreferences& preferences, QObject* parent = nullptr);

    JumpSyncOption syncOption() const { return syncOption_; }
    // A new option is announced, then written by its member name; the current one changes
    // nothing.
    void setSyncOption(JumpSyncOption option);

    // r² of the two jumps' force curves from movement onset to takeoff, in 0 … 1, or none
    // when a jump lacks its raw data or its onset and takeoff times. The second jump is the
    // reference, so the order matters. The result for the last ordered pair is kept, so the
    // dialog may ask on every rebuild; a pair that gave none is computed again.
    std::optional<double> calculateRSquared(const SingleJumpResult& first,
                                            const SingleJumpResult& second);

    // A jump's total force from movement onset to takeoff, its times moved so that takeoff
    // is at 0 s. It runs from the first sample at or after the onset (the first sample when
    // there is none) to the last sample at or before takeoff (the last sample when there is
    // none); none without raw data, onset or takeoff time, or when it would not span two
    // samples.
    struct Segment {
        std::vector<double> times;
        std::vector<double> forces;
    };
    static std::optional<Segment> onsetToTakeoffSegment(const SingleJumpResult& jump);

  protected:
    void loadStored(PreferencesStore& store) override;

  private:
    struct Cache {
        SingleJumpResult first;
        SingleJumpResult second;
        std::optional<double> rSquared;
    };

    JumpSyncOption syncOption_ = JumpSyncOption::takeoff;
    std::optional<Cache> cache_;
};

}  // namespace vg
