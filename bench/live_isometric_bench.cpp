// The live isometric analysis over a 300-second recording of a two-channel plate at 960 Hz
// (the container's recording limit): what a live step costs the UI thread, what the worker's
// analysis costs, what the stop, "view results" and a change of the minimum force leave on the
// UI thread, and the analysis of the whole recording had it run there.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <span>

#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider_local.h"
#include "analysis/isometric/isometric_analysis_full.h"
#include "bench_support.h"
#include "device/force_data_container.h"
#include "live/live_isometric_analysis_provider.h"
#include "support/test_plates.h"
#include "synthetic/synthetic_pull.h"

#include <QTemporaryDir>

namespace {

constexpr double kBenchRate = 960;
constexpr double kBenchSeconds = 300;

// Pulls of about three seconds every ten seconds, on both channels.
const vg::synthetic::PullRecording& fiveMinutes() {
    static const vg::synthetic::PullRecording recording = [] {
        vg::synthetic::PullRecordingBuilder builder(kBenchRate, kBenchSeconds, 2);
        for (int i = 0; i < 29; ++i) {
            vg::synthetic::PullShape pull;
            pull.start = 4.0 + 10.0 * i;
            pull.plateau = 800 + 10 * (i % 7);
            builder.pull(pull);
        }
        return builder.noise(1.5).build();
    }();
    return recording;
}

std::vector<vg::ForceSample> benchSamples() {
    const auto& recording = fiveMinutes();
    std::vector<vg::ForceSample> samples;
    samples.reserve(recording.size());
    for (std::size_t i = 0; i < recording.size(); ++i)
        samples.emplace_back(recording.channel1[i], recording.channel2[i]);
    return samples;
}

QCoreApplication& benchApp() {
    static int argc = 1;
    static char name[] = "live_isometric_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

using vg::bench::HeldExecutor;
using vg::bench::QuietLog;

struct BenchRig {
    BenchRig() { benchApp(); }
    QuietLog quiet;
    // The plate and the five minutes it records.
    const std::shared_ptr<vg::Device> device = vg::test::plateAt();
    const std::vector<vg::ForceSample> samples = benchSamples();
    QTemporaryDir folder;
    vg::SafeSharedPreferences preferences{folder.path()};
    vg::UserSettingsProviderLocal settings{preferences};
    vg::ForceDataContainer container;
    vg::bench::FixedChoice choice{vg::AnalysisType::isometric};

    // A provider of the plate's isometric settings whose worker never runs the analysis.
    std::unique_ptr<vg::LiveIsometricAnalysisProvider> isometricProvider() {
        settings.setIsometricSettingsForDevice(vg::DeviceType::plate,
                                               {.minFrcThres = 100, .findBw = false});
        return std::make_unique<vg::LiveIsometricAnalysisProvider>(
            container, choice, settings, vg::Clock::system(), nullptr,
            std::make_unique<HeldExecutor>());
    }

    // Logs the recording from a new start, one second (960 samples) per delivery.
    void logRecording() {
        container.startLogging(device);
        vg::bench::deliver(container, device, samples, 960);
    }
};

// One live step late in the recording: 0.3 s of samples arrive and open the gate while the
// worker still holds the forces of the previous analysis. The container's own storing is in
// the figure too (BM_ContainerStepOnly gives it alone).
void liveStep(benchmark::State& state, bool withProvider) {
    BenchRig rig;
    std::unique_ptr<vg::LiveIsometricAnalysisProvider> provider;
    if (withProvider)
        provider = std::make_unique<vg::LiveIsometricAnalysisProvider>(
            rig.container, rig.choice, rig.settings, vg::Clock::system(), nullptr,
            std::make_unique<HeldExecutor>());
    const auto& device = rig.device;
    const auto& samples = rig.samples;
    const std::size_t step = static_cast<std::size_t>(0.3 * kBenchRate);
    const std::size_t warm = samples.size() - 40 * step;
    for (auto _ : state) {
        state.PauseTiming();
        rig.container.reset();
        rig.container.startLogging(device);
        vg::bench::deliver(rig.container, device, std::span(samples).first(warm), 960);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (std::size_t at = warm; at + step <= samples.size(); at += step)
            rig.container.addBatch(std::span(samples).subspan(at, step), device);
        state.PauseTiming();
        rig.container.stopLogging();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Per step of 0.3 s.
    state.SetItemsProcessed(state.iterations() * 40);
}

void BM_LiveStepUiThread(benchmark::State& state) {
    liveStep(state, true);
}
BENCHMARK(BM_LiveStepUiThread)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ContainerStepOnly(benchmark::State& state) {
    liveStep(state, false);
}
BENCHMARK(BM_ContainerStepOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the worker runs for a live step at the end of the recording.
void BM_WorkerAnalysis300s(benchmark::State& state) {
    const auto& recording = fiveMinutes();
    const QuietLog quiet;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vg::IsometricAnalysisFull::analyse(
            recording.channel1, recording.channel2, true, 100, recording.sampleRate));
    }
}
BENCHMARK(BM_WorkerAnalysis300s)->Unit(benchmark::kMillisecond)->Iterations(5);

// The analysis of the whole recording run synchronously (copy, analysis and records): what
// the worker takes off the UI thread after a stop, "view results" or a settings change.
void BM_FinalAnalysis300s(benchmark::State& state) {
    BenchRig rig;
    const auto provider = rig.isometricProvider();
    rig.logRecording();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        provider->analyzeData();
        benchmark::DoNotOptimize(provider->isometricResults());
    }
    state.counters["trials"] = static_cast<double>(
        provider->isometricResults() ? provider->isometricResults()->trials.size() : 0);
}
BENCHMARK(BM_FinalAnalysis300s)->Unit(benchmark::kMillisecond)->Iterations(5);

// The stop of a 300-s recording on the UI thread, the container's own downsampling included:
// everything the provider does there (the analysis itself goes to the worker, which here
// never runs it).
void BM_StopUiThread300s(benchmark::State& state) {
    BenchRig rig;
    const auto provider = rig.isometricProvider();
    for (auto _ : state) {
        state.PauseTiming();
        rig.container.reset();
        rig.logRecording();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        rig.container.stopLogging();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StopUiThread300s)->Unit(benchmark::kMillisecond)->Iterations(5);

// A change of the minimum force after a 300-s recording whose analysis is in: everything the
// UI thread does for it, the settings' own saving included (the analysis itself goes to the
// worker, which here never runs it). BM_FinalAnalysis300s is what it cost when it ran here.
void BM_MinForceChangeUiThread300s(benchmark::State& state) {
    BenchRig rig;
    auto executor = std::make_unique<HeldExecutor>();
    HeldExecutor& worker = *executor;
    rig.settings.setIsometricSettingsForDevice(vg::DeviceType::plate,
                                               {.minFrcThres = 100, .findBw = false});
    vg::LiveIsometricAnalysisProvider provider(rig.container, rig.choice, rig.settings,
                                               vg::Clock::system(), nullptr, std::move(executor));
    rig.logRecording();
    rig.container.stopLogging();
    QCoreApplication::processEvents();
    worker.runOldest();
    worker.reportRan();
    QCoreApplication::processEvents();
    double threshold = 100;
    for (auto _ : state) {
        threshold = threshold == 100 ? 110 : 100;
        rig.settings.setIsometricSettingsForDevice(vg::DeviceType::plate,
                                                   {.minFrcThres = threshold});
        QCoreApplication::processEvents();
    }
    state.counters["analysing"] = provider.isAnalysing() ? 1 : 0;
}
BENCHMARK(BM_MinForceChangeUiThread300s)->Unit(benchmark::kMillisecond)->Iterations(5);

// "View results" after a 300-s recording: what the provider does on the UI thread when asked
// for the analysis of the whole recording (the analysis itself goes to the worker, which here
// never runs it).
void BM_ViewResultsUiThread300s(benchmark::State& state) {
    BenchRig rig;
    const auto provider = rig.isometricProvider();
    rig.logRecording();
    rig.container.stopLogging();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        provider->forceAnalyse();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ViewResultsUiThread300s)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
