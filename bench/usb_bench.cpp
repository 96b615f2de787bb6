// The USB link's hot path: sample lines of a dual plate cut from the poll loop's reads,
// converted to newtons and handed to the force data container.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "device/data_parser_extension.h"
#include "device/force_data_container.h"

namespace {

constexpr std::size_t kLines = 1'000'000;
// A 10-ms read of a plate at about 1 kHz.
constexpr std::size_t kLinesPerRead = 10;

// Queued stream delivery needs an application object; debug lines would only add noise.
QCoreApplication& application() {
    static const bool quiet = (vg::DebugLog::setSink([](std::string_view) {}), true);
    (void)quiet;
    static int argc = 1;
    static char name[] = "usb_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

std::shared_ptr<const vg::Device> dualPlate() {
    auto device = std::make_shared<vg::Device>();
    device->deviceType = vg::DeviceType::plate;
    device->serialNumber = "PL-R010125-01";
    device->metaData = vg::StadexMetaData({1, 6, 0}, true, vg::ADCType::CS5530);
    device->setLastSentSampleRate({vg::BaseRate::ADS1220_1000HZ_CS5530_960HZ, vg::ADCType::CS5530});
    return device;
}

// The reads of a million 82-character lines as the device prints them: device milliseconds,
// then eight signed, zero-padded counts of a standing athlete with a little noise.
const std::vector<std::vector<std::uint8_t>>& reads() {
    static const std::vector<std::vector<std::uint8_t>> chunks = [] {
        std::vector<std::vector<std::uint8_t>> out;
        std::string chunk = "\n";
        char line[96];
        for (std::size_t i = 0; i < kLines; ++i) {
            const int n = static_cast<int>(i % 13) - 6;
            std::snprintf(line, sizeof line,
                          "%09zu %+08d %+08d %+08d %+08d %+08d %+08d %+08d %+08d\r\n", i, 43800 + n,
                          43790 - n, 43815 + 2 * n, 43805, 32100 - n, 32090, 32110 + n,
                          32095 - 2 * n);
            chunk += line;
            if ((i + 1) % kLinesPerRead == 0) {
                out.emplace_back(chunk.begin(), chunk.end());
                chunk.clear();
            }
        }
        return out;
    }();
    return chunks;
}

void parseMillionLines(benchmark::State& state, bool logging) {
    application();
    const auto device = dualPlate();
    const auto& chunks = reads();
    std::size_t samples = 0;
    for (auto _ : state) {
        // Starting a recording is the press of a button, not part of the sample path.
        state.PauseTiming();
        vg::ForceDataContainer container;
        if (logging)
            container.startLogging(device);
        state.ResumeTiming();
        std::vector<std::uint8_t> buffer;
        for (const auto& chunk : chunks) {
            buffer.insert(buffer.end(), chunk.begin(), chunk.end());
            samples +=
                vg::DataParserExtension::parseUsbStadexData(container, buffer, device).samples;
            // The event loop runs between reads.
            QCoreApplication::sendPostedEvents();
            if (logging && !container.isLogging()) {
                // A recording ends at 300 s; the next starts outside the timing.
                state.PauseTiming();
                container.startLogging(device);
                state.ResumeTiming();
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["samples_per_run"] =
        static_cast<double>(samples) / static_cast<double>(state.iterations());
}

// The press of Start on the UI thread: a new container's first recording (its room for 300 s
// allocated and written once) and a later one (the room kept).
void BM_StartLogging(benchmark::State& state) {
    application();
    const auto device = dualPlate();
    const bool again = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto container = std::make_unique<vg::ForceDataContainer>();
        if (again) {
            container->startLogging(device);
            container->stopLogging();
        }
        state.ResumeTiming();
        container->startLogging(device);
        state.PauseTiming();
        container.reset();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartLogging)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_MillionTwoPlateLines(benchmark::State& state) {
    parseMillionLines(state, false);
}
BENCHMARK(BM_MillionTwoPlateLines)->Unit(benchmark::kMillisecond);

void BM_MillionTwoPlateLinesWhileLogging(benchmark::State& state) {
    parseMillionLines(state, true);
}
BENCHMARK(BM_MillionTwoPlateLinesWhileLogging)->Unit(benchmark::kMillisecond);

}  // namespace
