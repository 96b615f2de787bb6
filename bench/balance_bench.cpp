#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <span>
#include <vector>

#include "account/safe_shared_preferences.h"
#include "analysis/balance/cop_analyser.h"
#include "analysis/balance/cop_ellipse_calculator.h"
#include "analysis/balance/cop_filter.h"
#include "bench_support.h"
#include "core/force_sample.h"
#include "device/force_data_container.h"
#include "live/cop_conditions_manager.h"
#include "live/cop_provider.h"
#include "support/manual_clock.h"
#include "support/test_plates.h"
#include "widgets/cop_plate/dual_plate_cop_visualisation.h"
#include "widgets/cop_plate/force_plate_painter.h"

namespace {

constexpr double kBalanceBenchFs = 173.09;
constexpr double kBalanceBenchSeconds = 300.0;

// Five minutes of quiet standing on a dual plate at the ADS1220's 150 Hz setting: the
// longest balance test the container records.
const std::vector<vg::ForceSample>& fiveMinutesStanding() {
    static const std::vector<vg::ForceSample> samples = [] {
        const auto count = static_cast<std::size_t>(kBalanceBenchSeconds * kBalanceBenchFs);
        std::vector<vg::ForceSample> built;
        built.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kBalanceBenchFs;
            const double a = 14 * std::sin(1.9 * t) + 4 * std::sin(6.1 * t);
            const double b = 11 * std::cos(1.3 * t) + 3 * std::sin(9.7 * t);
            // Breathing moves each plate's load a little, as on a real plate (a second
            // channel that never changes reads as a plate gone); it scales all four cells of
            // a plate alike, so the centres of pressure stay where the sway puts them.
            const double k = 1 + 0.01 * std::sin(1.6 * t);
            const std::vector<double> cells = {k * (150 + a), k * (150 - a), k * (150 + b),
                                               k * (150 - b), k * (145 + b), k * (155 - a),
                                               k * (150 - b), k * (150 + a)};
            built.emplace_back(k * 600.0, k * 600.0, vg::LoadCells(std::span<const double>(cells)),
                               t);
        }
        return built;
    }();
    return samples;
}

// The live metrics of the test at its last analysis: the whole recording analysed.
void BM_LiveCopAnalysisFiveMinutes(benchmark::State& state) {
    const auto& samples = fiveMinutesStanding();
    for (auto _ : state)
        benchmark::DoNotOptimize(vg::CopAnalyser::analyzeCopData(samples, kBalanceBenchFs));
}
BENCHMARK(BM_LiveCopAnalysisFiveMinutes)->Unit(benchmark::kMillisecond);

// Every `stride`-th point of the path.
std::vector<vg::OffsetOrv> thinned(const std::vector<vg::OffsetOrv>& path, std::size_t stride) {
    std::vector<vg::OffsetOrv> kept;
    for (std::size_t i = 0; i < path.size(); i += stride)
        kept.push_back(path[i]);
    return kept;
}

// One repaint of the five-minute test at one pixel per millimetre: both plates with their
// paths, markers and a logo. Argument 1: the finished test, its filtered paths (every sample)
// and ellipses; argument 0: the live drawing at the end of the test, one smoothed point per
// plot point (0.03 s), no ellipses.
vg::CopPlateInputs fiveMinuteInputs(bool finished) {
    const auto& samples = fiveMinutesStanding();
    vg::CopPlateInputs inputs;
    inputs.sample = samples.back();
    const auto left = vg::CopFilter::filterTimeSeries(vg::CopAnalyser::extractLeftPlateCOP(samples),
                                                      kBalanceBenchFs);
    const auto right = vg::CopFilter::filterTimeSeries(
        vg::CopAnalyser::extractRightPlateCOP(samples), kBalanceBenchFs);
    const std::size_t stride = finished ? 1 : 5;
    inputs.leftPositions = thinned(left, stride);
    inputs.rightPositions = thinned(right, stride);
    if (finished) {
        inputs.leftEllipse = vg::CopEllipseCalculator::calculateEllipseParameters(left);
        inputs.rightEllipse = vg::CopEllipseCalculator::calculateEllipseParameters(right);
    }
    QImage logo(840, 166, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::black);
    inputs.logo = logo;
    return inputs;
}

void BM_CopDrawingRepaintFiveMinutes(benchmark::State& state) {
    const vg::CopPlateInputs inputs = fiveMinuteInputs(state.range(0) == 1);
    const vg::ForcePlatePainter painter(inputs, 350, 500, 30);
    QImage canvas(734, 504, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter target(&canvas);
        painter.paint(target);
    }
    state.counters["points_per_plate"] = static_cast<double>(inputs.leftPositions->size());
}
BENCHMARK(BM_CopDrawingRepaintFiveMinutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

QApplication& offscreenApplication() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "balance_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// A repaint of the balance page's drawing widget showing the finished test (argument 1) or
// the live drawing (0), after its first paint: what the page pays when the window is
// repainted over an unchanged drawing.
void BM_CopDrawingWidgetRepaint(benchmark::State& state) {
    offscreenApplication();
    vg::DualPlateCOPVisualisation view(fiveMinuteInputs(state.range(0) == 1));
    view.resize(744, 514);
    QWidget* drawing = view.drawingWidget();
    QImage canvas(drawing->size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    drawing->render(&canvas);
    for (auto _ : state)
        drawing->render(&canvas);
    state.counters["points_per_plate"] = static_cast<double>(view.inputs().leftPositions->size());
}
BENCHMARK(BM_CopDrawingWidgetRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first paint of the drawing widget when the finished test (argument 1) or the live
// drawing (0) appears: the picture is drawn, not taken from the widget's cache.
void BM_CopDrawingWidgetFirstPaint(benchmark::State& state) {
    offscreenApplication();
    const vg::CopPlateInputs inputs = fiveMinuteInputs(state.range(0) == 1);
    QImage canvas(744, 514, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        vg::DualPlateCOPVisualisation view(inputs);
        view.resize(744, 514);
        QWidget* drawing = view.drawingWidget();
        canvas.fill(Qt::transparent);
        state.ResumeTiming();
        drawing->render(&canvas);
    }
}
BENCHMARK(BM_CopDrawingWidgetFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The balance test on a dual plate at the ADS1220's 150 Hz setting, its whole five minutes
// logged, with a centre-of-pressure provider whose worker holds its jobs until told.
struct StopRig {
    StopRig() { offscreenApplication(); }
    vg::bench::QuietLog quiet;
    const std::shared_ptr<vg::Device> device =
        vg::test::plateAt(vg::BaseRate::ADS1220_150HZ_CS5530_120HZ, vg::ADCType::ADS1220);
    QTemporaryDir folder;
    vg::SafeSharedPreferences preferences{folder.path()};
    vg::CopConditionsManager conditions{preferences};
    vg::test::ManualClock clock;
    vg::ForceDataContainer container;
    vg::bench::FixedChoice choice{vg::AnalysisType::centerOfPressure};
    vg::bench::HeldExecutor* worker = nullptr;
    vg::CopProvider provider{container, choice, conditions, clock, heldWorker()};

    std::unique_ptr<vg::AnalysisJobExecutor> heldWorker() {
        auto held = std::make_unique<vg::bench::HeldExecutor>();
        worker = held.get();
        return held;
    }

    // Logs the test from a new start, one second per delivery.
    void logTest() {
        container.reset();
        container.startLogging(device);
        vg::bench::deliver(container, device, fiveMinutesStanding(),
                           static_cast<std::size_t>(kBalanceBenchFs));
        QCoreApplication::processEvents();
    }

    // The stop as the UI thread sees it: the container's own work, the events it posts and
    // the provider's delayed start of the final analysis, handed to the worker.
    // Returns the time of the delayed start alone, in milliseconds.
    double stop() {
        container.stopLogging();
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        clock.advance(vg::CopProvider::finalAnalysisDelay);
        QCoreApplication::processEvents();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
};

// The stop of a five-minute balance test on the UI thread (the final analysis itself goes to
// the worker, which here never runs it).
void BM_StopUiThreadFiveMinutes(benchmark::State& state) {
    StopRig rig;
    double delayedStart = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.logTest();
        state.ResumeTiming();
        delayedStart += rig.stop();
    }
    state.counters["analysing"] = rig.provider.isAnalysing() ? 1 : 0;
    // The share of the figure that the final analysis's start takes (copying the recording
    // for the worker), per stop.
    state.counters["delayed_start_ms"] =
        benchmark::Counter(delayedStart, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StopUiThreadFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The other half of the stop: the worker's finished analysis taken in on the UI thread, the
// trial built and announced (the worker's computation is left out of the figure).
void BM_FinalTrialHandOverFiveMinutes(benchmark::State& state) {
    StopRig rig;
    for (auto _ : state) {
        state.PauseTiming();
        rig.logTest();
        rig.stop();
        while (!rig.worker->empty())
            rig.worker->runOldest();
        state.ResumeTiming();
        rig.worker->reportRan();
        QCoreApplication::processEvents();
    }
    const auto& trial = rig.provider.currentTrial();
    state.counters["points_per_plate"] =
        trial && trial->leftPlatePositionsFiltered
            ? static_cast<double>(trial->leftPlatePositionsFiltered->size())
            : 0;
}
BENCHMARK(BM_FinalTrialHandOverFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
