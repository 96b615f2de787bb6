#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/vertical_jump/jump_analyser.h"
#include "core/csv_export_utils.h"
#include "core/debug_log.h"
#include "live/jump_analysis_messages.h"
#include "synthetic/synthetic_jump.h"

namespace {

using vg::DataFrame;
using vg::FrameColumn;
using vg::synthetic::RecordingBuilder;
using vg::synthetic::SyntheticRecording;

// The first `count` samples of a recording as a frame whose clock starts at `startTime`.
DataFrame frameOf(const SyntheticRecording& r, std::size_t count, double startTime = 0) {
    std::vector<double> time(count);
    for (std::size_t i = 0; i < count; ++i)
        time[i] = startTime + static_cast<double>(i) / r.sampleRate;
    const std::vector<double> plate1(r.fp1.begin(), r.fp1.begin() + count);
    const std::vector<double> plate2(r.fp2.begin(), r.fp2.begin() + count);
    return DataFrame(plate1, FrameColumn(plate2), r.sampleRate, FrameColumn(time));
}

// The longest recording (300 s) of a dual plate at 1000 Hz: thirty countermovement jumps
// about ten seconds apart, with sensor noise.
const DataFrame& fullRecording() {
    static const DataFrame frame = [] {
        RecordingBuilder builder(78, 1000, 2);
        builder.stand(5);
        for (int i = 0; i < 30; ++i) {
            builder.jump({.flightTime = 0.40 + 0.005 * (i % 10), .leftShare = 0.46 + 0.003 * i})
                .stand(8.4);
        }
        const SyntheticRecording r = builder.noise(2).build();
        return frameOf(r, r.size());
    }();
    return frame;
}

// One window of the live analysis: the last 6 s of a running recording of a plate sampling
// at 988.4 Hz (5,930 samples), holding one countermovement jump.
const DataFrame& liveWindow() {
    static const DataFrame frame = [] {
        const SyntheticRecording r =
            RecordingBuilder(78, 988.4, 2).stand(3.2).jump({}).stand(2).noise(2).build();
        if (r.size() < 5930)
            throw std::logic_error("window recording too short");
        return frameOf(r, 5930, 120.0);
    }();
    return frame;
}

void analyse(benchmark::State& state, const DataFrame& frame, std::size_t jumps) {
    const auto quiet = vg::DebugLog::setSink([](std::string_view) {});
    for (auto _ : state) {
        vg::JumpAnalyser analyser;
        analyser.loadData(frame);
        analyser.setParameters(true, frame.fs(), 5);
        analyser.runAnalysis();
        if (analyser.results()->size() != jumps) {
            state.SkipWithError(("found " + std::to_string(analyser.results()->size()) +
                                 " jumps, not " + std::to_string(jumps))
                                    .c_str());
            break;
        }
        benchmark::DoNotOptimize(analyser.results());
    }
    vg::DebugLog::setSink(quiet);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frame.length()));
}

void BM_JumpAnalysisFullRecording(benchmark::State& state) {
    analyse(state, fullRecording(), 30);
}
BENCHMARK(BM_JumpAnalysisFullRecording)->Unit(benchmark::kMillisecond);

// The worker's whole analysis of the 300-s recording once it has stopped, from the logged force
// columns to the jump records.
void BM_FullAnalysisAtStop(benchmark::State& state) {
    const DataFrame& frame = fullRecording();
    auto columns = std::make_shared<vg::ForceColumns>();
    for (std::size_t i = 0; i < frame.length(); ++i) {
        columns->cha1.push_back(frame.fp1()[i]);
        columns->cha2.emplace_back((*frame.fp2())[i]);
    }
    vg::FullAnalysisRequest request;
    request.forces = columns;
    request.stamp.sampleRate = frame.fs();
    const auto quiet = vg::DebugLog::setSink([](std::string_view) {});
    for (auto _ : state) {
        const vg::FullAnalysisReply reply = vg::analyseJumpRecording(request);
        if (reply.error || reply.jumps.size() != 30) {
            state.SkipWithError(reply.error.value_or("not 30 jumps").c_str());
            break;
        }
        benchmark::DoNotOptimize(reply.jumps.data());
    }
    vg::DebugLog::setSink(quiet);
}
BENCHMARK(BM_FullAnalysisAtStop)->Unit(benchmark::kMillisecond);

// vg-analyse --analysis jump --metrics-only on the 300-s recording as the user's CSV file: the
// whole process, from start to exit, as a user at the command line waits for it. Reports the
// child's CPU time too, which a loaded machine disturbs less than the wall time.
void BM_VgAnalyseMetricsOnlyProcess(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "vg_jump_bench_300s.csv";
    {
        const DataFrame& frame = fullRecording();
        vg::ForceColumns columns;
        for (std::size_t i = 0; i < frame.length(); ++i) {
            columns.cha1.push_back(frame.fp1()[i]);
            columns.cha2.emplace_back((*frame.fp2())[i]);
        }
        std::ofstream(file, std::ios::binary)
            << vg::CsvExportUtils::exportForceDataToCsv(2, vg::DeviceType::plate, columns);
    }
    const std::string exe = VG_ANALYSE_EXE;
    const std::string assets = VG_ASSET_DIR;
    const std::string path = file.string();
    std::vector<std::string> words = {
        exe, "--analysis", "jump", "--rate", "1000", "--metrics-only", "--assets", assets, path};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    double cpuSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("vg-analyse did not start");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("vg-analyse failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.counters["cpu_ms"] = 1000.0 * cpuSeconds / static_cast<double>(state.iterations());
    if (!std::getenv("VG_BENCH_KEEP_CSV"))
        std::filesystem::remove(file);
}
BENCHMARK(BM_VgAnalyseMetricsOnlyProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_JumpAnalysisLiveWindow(benchmark::State& state) {
    analyse(state, liveWindow(), 1);
}
BENCHMARK(BM_JumpAnalysisLiveWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
