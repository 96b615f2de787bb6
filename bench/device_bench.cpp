// The force data container on the hot path: every sample of every device passes through add().
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "core/debug_log.h"
#include "device/force_data_container.h"

namespace {

// Queued stream delivery needs an application object; debug lines would only add noise.
QCoreApplication& application() {
    static const bool quiet = (vg::DebugLog::setSink([](std::string_view) {}), true);
    (void)quiet;
    static int argc = 1;
    static char name[] = "device_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A real dual plate at the fastest rate (ADS1220, 988.4 Hz): the second-plate watchdog and
// the eight load cells are in play.
std::shared_ptr<vg::Device> dualPlate() {
    auto device = std::make_shared<vg::Device>();
    device->deviceType = vg::DeviceType::plate;
    device->serialNumber = "PL-R010125-01";
    device->metaData = vg::StadexMetaData({1, 6, 0}, true, vg::ADCType::ADS1220);
    device->setLastSentSampleRate(
        {vg::BaseRate::ADS1220_1000HZ_CS5530_960HZ, vg::ADCType::ADS1220});
    return device;
}

// A standing athlete with a little noise on every cell.
vg::ForceSample plateSample(std::size_t i) {
    const double wobble = static_cast<double>(i % 7) * 0.25;
    const double c[8] = {101 + wobble, 99, 100, 102 - wobble, 98, 103 + wobble, 100, 99};
    return vg::ForceSample(c[0] + c[1] + c[2] + c[3], c[4] + c[5] + c[6] + c[7],
                           vg::LoadCells(std::span<const double>(c, 8)));
}

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * 4096;
}

// Samples through add() while logging, with the plot buffer active. A full recording
// (300 s) ends logging; the next one starts outside the timing. With `tickEvery` > 0 the
// queued streams are delivered after that many samples, as the event loop does between
// USB ticks (10 samples per 10-ms tick at 1 kHz).
void addWhileLogging(benchmark::State& state, int tickEvery) {
    application();
    const auto device = dualPlate();
    vg::ForceDataContainer container;
    container.startLogging(device);
    std::size_t i = 0;
    for (auto _ : state) {
        container.add(plateSample(i++), device);
        if (tickEvery > 0 && i % static_cast<std::size_t>(tickEvery) == 0)
            QCoreApplication::sendPostedEvents();
        if (!container.isLogging()) {
            state.PauseTiming();
            container.startLogging(device);
            state.ResumeTiming();
        }
    }
    QCoreApplication::sendPostedEvents();
    state.SetItemsProcessed(state.iterations());
}

void BM_AddWhileLogging(benchmark::State& state) {
    addWhileLogging(state, 0);
}
BENCHMARK(BM_AddWhileLogging);

void BM_AddWhileLoggingWithTicks(benchmark::State& state) {
    addWhileLogging(state, 10);
}
BENCHMARK(BM_AddWhileLoggingWithTicks);

// The same samples in deliveries of ten through addBatch(), as the USB poll hands them over
// (one 10-ms tick at 1 kHz), each delivery's stream delivered before the next.
void BM_AddBatchesWhileLoggingWithTicks(benchmark::State& state) {
    application();
    const auto device = dualPlate();
    vg::ForceDataContainer container;
    container.startLogging(device);
    constexpr std::size_t kDelivery = 10;
    std::vector<vg::ForceSample> delivery;
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        delivery.clear();
        for (std::size_t k = 0; k < kDelivery; ++k)
            delivery.push_back(plateSample(i++));
        state.ResumeTiming();
        container.addBatch(delivery, device);
        QCoreApplication::sendPostedEvents();
        if (!container.isLogging()) {
            state.PauseTiming();
            container.startLogging(device);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDelivery));
}
BENCHMARK(BM_AddBatchesWhileLoggingWithTicks);

// The memory a full 300-s dual-plate recording with eight load cells holds.
void BM_FullRecordingMemory(benchmark::State& state) {
    application();
    for (auto _ : state) {
        const auto device = dualPlate();
        const long before = residentBytes();
        auto container = std::make_unique<vg::ForceDataContainer>();
        container->startLogging(device);
        for (std::size_t i = 0; container->isLogging(); ++i)
            container->add(plateSample(i), device);
        QCoreApplication::sendPostedEvents();
        const long after = residentBytes();

        const auto& logged = container->loggedSamples();
        const double heldBytes = static_cast<double>(
            logged.capacity() * sizeof(vg::ForceSample) +
            container->downsampledLoggedSamples().capacity() * sizeof(vg::ForceSample));
        state.counters["samples"] = static_cast<double>(logged.size());
        state.counters["bytes_per_sample"] = heldBytes / static_cast<double>(logged.size());
        state.counters["held_MB"] = heldBytes / 1e6;
        state.counters["rss_growth_MB"] = static_cast<double>(after - before) / 1e6;
    }
}
BENCHMARK(BM_FullRecordingMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
