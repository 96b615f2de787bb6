#include <benchmark/benchmark.h>

#include "analysis/isometric/isometric_analysis_full.h"
#include "core/debug_log.h"
#include "synthetic/synthetic_pull.h"

namespace {

// A minute of a two-channel device at 960 Hz with five pulls of about three seconds each: the
// recording the live isometric analysis re-analyses as a test comes to its end.
const vg::synthetic::PullRecording& minuteOfPulls() {
    static const vg::synthetic::PullRecording recording = [] {
        vg::synthetic::PullRecordingBuilder builder(960, 60.0, 2);
        for (int i = 0; i < 5; ++i) {
            vg::synthetic::PullShape pull;
            pull.start = 4.0 + 11.0 * i;
            pull.plateau = 800 + 50 * i;
            pull.leftShare = 0.4 + 0.05 * i;
            builder.pull(pull);
        }
        return builder.noise(1.5).build();
    }();
    return recording;
}

void analyseMinute(benchmark::State& state, bool advanced) {
    const vg::synthetic::PullRecording& recording = minuteOfPulls();
    const auto quiet = vg::DebugLog::setSink([](std::string_view) {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(vg::IsometricAnalysisFull::analyse(
            recording.channel1, recording.channel2, advanced, 20, recording.sampleRate));
    }
    vg::DebugLog::setSink(quiet);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(recording.size()));
}

void BM_IsometricAdvancedMinute(benchmark::State& state) {
    analyseMinute(state, true);
}
BENCHMARK(BM_IsometricAdvancedMinute)->Unit(benchmark::kMillisecond);

void BM_IsometricBasicMinute(benchmark::State& state) {
    analyseMinute(state, false);
}
BENCHMARK(BM_IsometricBasicMinute)->Unit(benchmark::kMillisecond);

}  // namespace
