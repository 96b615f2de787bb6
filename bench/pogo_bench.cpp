// One live step of the pogo analysis at the end of the longest recording (300 s at 960 Hz):
// the analysis the worker runs, the share that stays on the UI thread (the frame copied from
// the logged samples, the record built from the analysis map) and the whole step as the live
// gate runs it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cmath>

#include "analysis/pogo/pogo_jump_analyser.h"
#include "core/debug_log.h"
#include "core/pogo_analysis_results.h"
#include "device/analysis_choice.h"
#include "device/device.h"
#include "device/force_data_container.h"
#include "live/analysis_job_executor.h"
#include "live/live_pogo_jump_analysis_provider.h"

namespace {

constexpr double kPogoBenchRate = 960;
constexpr double kPogoBenchSeconds = 299.5;  // the recording stops itself after 300 s
constexpr double kPogoBenchBodyweight = 800;

// Standing, a countermovement jump, then hops (0.2 s contact, 0.3 s flight) to the end, both
// plates sharing the load, with a little noise so that neither plate looks disconnected.
std::vector<vg::ForceSample> pogoBenchSamples() {
    std::vector<double> total;
    const auto hold = [&total](double seconds, double force) {
        total.insert(total.end(), static_cast<std::size_t>(std::lround(seconds * kPogoBenchRate)),
                     force);
    };
    hold(1.5, kPogoBenchBodyweight);
    hold(0.3, kPogoBenchBodyweight - 300);
    hold(0.2, 1600);
    hold(0.3, 0);
    while (static_cast<double>(total.size()) / kPogoBenchRate < kPogoBenchSeconds - 3) {
        hold(0.2, 2000);
        hold(0.3, 0);
    }
    hold(0.2, 2000);
    total.resize(static_cast<std::size_t>(kPogoBenchSeconds * kPogoBenchRate),
                 kPogoBenchBodyweight);
    std::vector<vg::ForceSample> samples;
    samples.reserve(total.size());
    for (std::size_t i = 0; i < total.size(); ++i)
        samples.emplace_back(total[i] / 2 + 0.01 * static_cast<double>(i % 5),
                             total[i] / 2 + 0.01 * static_cast<double>(i % 7));
    return samples;
}

vg::DataFrame pogoBenchFrame(const std::vector<vg::ForceSample>& samples) {
    std::vector<double> fp1;
    std::vector<double> fp2;
    fp1.reserve(samples.size());
    fp2.reserve(samples.size());
    for (const vg::ForceSample& sample : samples) {
        fp1.push_back(sample.cha1(vg::ForceUnit::newton));
        fp2.push_back(*sample.cha2(vg::ForceUnit::newton));
    }
    return vg::DataFrame(vg::FrameColumn(std::move(fp1)), vg::FrameColumn(std::move(fp2)),
                         kPogoBenchRate);
}

class PogoBenchChoice final : public vg::AnalysisChoice {
  public:
    vg::AnalysisType pickedAnalysisType() const override { return vg::AnalysisType::pogo; }
    void setPickedAnalysisType(vg::AnalysisType) override {}
    QCoro::Task<> setSampleRateFor120Hz() override { co_return; }
};

void BM_PogoWorkerAnalysis300s(benchmark::State& state) {
    const auto quiet = vg::DebugLog::setSink([](std::string_view) {});
    const vg::DataFrame frame = pogoBenchFrame(pogoBenchSamples());
    for (auto _ : state)
        benchmark::DoNotOptimize(vg::analysePogoJumps(frame, kPogoBenchBodyweight, kPogoBenchRate));
    vg::DebugLog::setSink(quiet);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frame.length()));
}
BENCHMARK(BM_PogoWorkerAnalysis300s)->Unit(benchmark::kMillisecond);

// What the UI thread does around the worker: the frame copied from the logged samples, then
// the record and its raw data built from the analysis map.
void BM_PogoUiThreadShare300s(benchmark::State& state) {
    const auto quiet = vg::DebugLog::setSink([](std::string_view) {});
    const std::vector<vg::ForceSample> samples = pogoBenchSamples();
    const nlohmann::ordered_json map =
        vg::analysePogoJumps(pogoBenchFrame(samples), kPogoBenchBodyweight, kPogoBenchRate);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pogoBenchFrame(samples));
        auto results = vg::PogoAnalysisResults::fromAlgorithmJson(map, false, kPogoBenchRate);
        results.setRawData(vg::LivePogoJumpAnalysisProvider::trimmedRawData(map));
        benchmark::DoNotOptimize(results);
    }
    vg::DebugLog::setSink(quiet);
    state.counters["hops"] = static_cast<double>(map["individual_jumps"].size());
}
BENCHMARK(BM_PogoUiThreadShare300s)->Unit(benchmark::kMillisecond);

// The whole live step through the provider, its worker run inline: the gate, the copy, the
// analysis and the record.
void BM_PogoLiveStepInline300s(benchmark::State& state) {
    int argc = 1;
    char name[] = "pogo_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const auto quiet = vg::DebugLog::setSink([](std::string_view) {});
    vg::ForceDataContainer container;
    PogoBenchChoice choice;
    vg::LivePogoJumpAnalysisProvider provider(container, choice, vg::Clock::system(), nullptr,
                                              std::make_unique<vg::InlineAnalysisJobExecutor>());
    auto device = std::make_shared<vg::Device>();
    device->deviceType = vg::DeviceType::plate;
    device->serialNumber = "PLATE-BENCH";
    device->metaData =
        vg::StadexMetaData(vg::DeviceFirmwareVersion(1, 6, 0), true, vg::ADCType::CS5530);
    device->setLastSentSampleRate(
        vg::SampleRate(vg::BaseRate::ADS1220_1000HZ_CS5530_960HZ, vg::ADCType::CS5530));
    container.startLogging(device);
    QCoreApplication::processEvents();
    provider.setBodyweightN(kPogoBenchBodyweight);
    const std::vector<vg::ForceSample> samples = pogoBenchSamples();
    // Delivered before the provider may analyse: a bodyweight of none until the last batch.
    provider.setBodyweightN(std::nullopt);
    container.addBatch(samples, device);
    QCoreApplication::processEvents();
    provider.setBodyweightN(kPogoBenchBodyweight);
    for (auto _ : state) {
        provider.clear();  // the gate lets the next notification through
        emit container.changed();
    }
    if (!provider.pogoResults())
        state.SkipWithError("the live step produced no results");
    vg::DebugLog::setSink(quiet);
}
BENCHMARK(BM_PogoLiveStepInline300s)->Unit(benchmark::kMillisecond);

}  // namespace
