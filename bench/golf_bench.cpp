#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "analysis/golf/golf_swing_analyzer.h"
#include "core/debug_log.h"
#include "core/force_sample.h"
#include "synthetic/synthetic_golf.h"

namespace {

constexpr std::size_t kSwings = 8;

// The samples a dual plate with load cells delivers for a synthetic recording.
std::vector<vg::ForceSample> golfBenchSamples(const vg::synthetic::GolfRecording& recording) {
    std::vector<vg::ForceSample> built;
    built.reserve(recording.size());
    for (std::size_t k = 0; k < recording.size(); ++k) {
        built.emplace_back(recording.plate1[k], recording.plate2[k],
                           vg::LoadCells(std::span<const double>(recording.loadCells[k])),
                           recording.time[k]);
    }
    return built;
}

// Two minutes on a dual plate with load cells at 120 Hz and eight swings, every third one
// left-handed: the recording the live golf analysis re-analyses near the end of a session.
const std::vector<vg::ForceSample>& twoMinutesOfSwings() {
    static const std::vector<vg::ForceSample> samples = [] {
        vg::synthetic::GolfRecordingBuilder builder(120, 120 * 120);
        for (std::size_t i = 0; i < kSwings; ++i) {
            vg::synthetic::GolfSwingShape swing;
            swing.impact = 10.0 + 14.0 * static_cast<double>(i);
            swing.rightHanded = i % 3 != 2;
            builder.swing(swing);
        }
        const vg::synthetic::GolfRecording recording = builder.noise(1.5).build();
        return golfBenchSamples(recording);
    }();
    return samples;
}

void BM_GolfTwoMinutesEightSwings(benchmark::State& state) {
    const std::vector<vg::ForceSample>& samples = twoMinutesOfSwings();
    const auto quiet = vg::DebugLog::setSink([](std::string_view) {});
    const vg::GolfSwingAnalyzer analyzer(120);
    if (analyzer.analyzeSwings(samples).size() != kSwings)
        state.SkipWithError("the recording does not give eight swings");
    for (auto _ : state)
        benchmark::DoNotOptimize(analyzer.analyzeSwings(samples));
    vg::DebugLog::setSink(quiet);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}
BENCHMARK(BM_GolfTwoMinutesEightSwings)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

constexpr double kLiveGolfRate = 173.09;
constexpr double kLiveGolfSeconds = 300;

// The longest recording the live golf analysis re-analyses: 300 s (the recording limit) on a
// dual plate with load cells at 173.09 Hz, a swing every 14 s. Each live analysis step of the
// golf provider analyses the whole recording like this on the UI thread.
const std::vector<vg::ForceSample>& fiveMinutesOfSwings() {
    static const std::vector<vg::ForceSample> samples = [] {
        const auto count = static_cast<std::size_t>(kLiveGolfSeconds * kLiveGolfRate);
        vg::synthetic::GolfRecordingBuilder builder(kLiveGolfRate, count);
        for (double impact = 10.0; impact + 2.0 < kLiveGolfSeconds; impact += 14.0) {
            vg::synthetic::GolfSwingShape swing;
            swing.impact = impact;
            builder.swing(swing);
        }
        const vg::synthetic::GolfRecording recording = builder.noise(1.5).build();
        return golfBenchSamples(recording);
    }();
    return samples;
}

void BM_GolfLiveAnalysisOfFiveMinutes(benchmark::State& state) {
    const std::vector<vg::ForceSample>& samples = fiveMinutesOfSwings();
    const auto quiet = vg::DebugLog::setSink([](std::string_view) {});
    const vg::GolfSwingAnalyzer analyzer(kLiveGolfRate);
    std::size_t swings = 0;
    for (auto _ : state) {
        const auto found = analyzer.analyzeSwings(samples);
        swings = found.size();
        benchmark::DoNotOptimize(found);
    }
    vg::DebugLog::setSink(quiet);
    state.counters["swings"] = static_cast<double>(swings);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}
BENCHMARK(BM_GolfLiveAnalysisOfFiveMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
