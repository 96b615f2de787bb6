// The jump live page while a long recording comes in, in the whole application offscreen at
// 1200 × 800 with its real providers: a generated 300-s dual-plate recording with 30
// countermovement jumps fed to the force data container 10 samples every 10 ms of wall-clock
// time, as USB delivers them. Every dispatch of the UI thread is timed (a QApplication::notify
// override), and a 1-ms heartbeat timer's lateness is measured; the worker's time per window
// and for the whole recording come from the live jump analysis's own lines. A thread that only
// sleeps measures the machine's own stalls, and the dispatch figures are also given net of them;
// a watcher thread measures how long each dispatch waited for a processor, and the figures
// "running" are the dispatches less that wait.
//
// The recording plays in real time; VG_LIVE_BENCH_SECONDS shortens it (default 300).
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <csignal>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_root.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "core/debug_log.h"
#include "device/device.h"
#include "device/force_data_container.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/results_navigation.h"
#include "synthetic/synthetic_jump.h"

namespace {

using namespace vg;
using Clock = std::chrono::steady_clock;

// Watches each dispatch of the UI thread from another thread, which signals it every
// millisecond while the dispatch lasts. A thread on a processor takes a signal within
// microseconds, so the time a signal waits is time the UI thread did not run: another thread
// had its processor, or the host held the virtual processor under it. The host's holds show in
// no figure inside the machine (not as steal here, and the thread's processor time keeps
// counting), so this is how a dispatch is measured net of them. Standard signals do not queue:
// a second signal sent while one waits is merged with it, and the wait counts from the first.
//
// With VG_LIVE_BENCH_SLOW=stacks, the signal also has the thread record its stack once a
// dispatch has lasted 8 ms (backtrace()); the functions seen are printed with a slow dispatch,
// most frequent first.
class DispatchWatcher {
  public:
    static constexpr int maxSamples = 64;
    static constexpr int maxDepth = 64;

    // `slow`: slow dispatches are printed, with the steal time around them.
    DispatchWatcher(pthread_t uiThread, bool slow, bool stacks)
        : uiThread_(uiThread), readSteal_(slow) {
        stacks_ = stacks;
        void* warmUp[4];
        backtrace(warmUp, 4);  // loads what backtrace() needs outside the signal handler
        struct sigaction action {};
        action.sa_handler = &DispatchWatcher::onSignal;
        action.sa_flags = SA_RESTART;
        sigaction(SIGPROF, &action, nullptr);
        watcher_ = std::thread([this] { watch(); });
    }
    ~DispatchWatcher() {
        stop_ = true;
        watcher_.join();
        signal(SIGPROF, SIG_IGN);
    }

    void begin() {
        count_ = 0;
        waitedNs_ = 0;
        sentNs_ = 0;
        signalsSent_ = 0;
        wakesAtBegin_ = wakes_.load();
        stealAtBegin_ = steal_.load();
        startNs_ = nowNs();
    }
    // Ends the dispatch; what it returns is how long the thread waited for a processor in it.
    double end() {
        startNs_ = 0;
        return static_cast<double>(waitedNs_.load()) / 1e6;
    }

    void print() const {
        const long long wakes = wakes_ - wakesAtBegin_;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // one more steal reading
        // Few wakes of the watcher in a long dispatch mean the whole process was held; steal is
        // what the hypervisor reports having given to someone else (often nothing).
        std::fprintf(stderr,
                     "  the watcher (1-ms sleeps) woke %lld times in it and signalled %d times; "
                     "steal around it: %lld ms summed over all processors\n",
                     wakes, signalsSent_.load(), steal_ - stealAtBegin_.load());
        if (!stacks_)
            return;
        std::map<std::string, int> seen;
        const int samples = std::min<int>(count_, maxSamples);
        for (int i = 0; i < samples; ++i) {
            char** names = backtrace_symbols(frames_[i], depths_[i]);
            std::map<std::string, bool> once;
            for (int f = 0; f < depths_[i]; ++f)
                once[functionName(names[f])] = true;
            for (const auto& entry : once)
                ++seen[entry.first];
            std::free(names);
        }
        std::vector<std::pair<int, std::string>> ranked;
        for (const auto& [name, times] : seen)
            ranked.emplace_back(times, name);
        std::sort(ranked.rbegin(), ranked.rend());
        std::fprintf(stderr, "  %d stack samples:\n", samples);
        for (std::size_t i = 0; i < std::min<std::size_t>(ranked.size(), 45); ++i)
            std::fprintf(stderr, "  %4d %s\n", ranked[i].first,
                         ranked[i].second.substr(0, 150).c_str());
    }

  private:
    static long long nowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
    }

    // "lib.so(_ZN3foo3barEv+0x1c) [0x…]" → "foo::bar()"
    static std::string functionName(const char* symbol) {
        std::string text(symbol);
        const auto open = text.find('(');
        const auto plus = text.find('+', open);
        if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
            return text.substr(0, text.find(' '));
        const std::string mangled = text.substr(open + 1, plus - open - 1);
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        std::string name = status == 0 && plain != nullptr ? plain : mangled;
        std::free(plain);
        return name;
    }

    static void onSignal(int) {
        const long long now = nowNs();
        const long long sent = sentNs_.exchange(0);
        if (sent != 0)
            waitedNs_ += std::max(0LL, now - sent);
        const long long start = startNs_;
        if (!stacks_ || start == 0 || now - start < 8'000'000)
            return;
        const int slot = count_;
        if (slot >= maxSamples)
            return;
        depths_[slot] = backtrace(frames_[slot], maxDepth);
        count_ = slot + 1;
    }

    // The machine's steal time so far, summed over its processors ("cpu" line of /proc/stat).
    static long long stealMilliseconds() {
        std::FILE* stat = std::fopen("/proc/stat", "r");
        if (stat == nullptr)
            return -1;
        long long fields[8] = {};
        const int read =
            std::fscanf(stat, "cpu %lld %lld %lld %lld %lld %lld %lld %lld", &fields[0], &fields[1],
                        &fields[2], &fields[3], &fields[4], &fields[5], &fields[6], &fields[7]);
        std::fclose(stat);
        return read == 8 ? fields[7] * 1000 / sysconf(_SC_CLK_TCK) : -1;
    }

    void watch() {
        int tick = 0;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++wakes_;
            if (readSteal_ && ++tick % 4 == 0)
                steal_ = stealMilliseconds();
            if (startNs_ == 0)
                continue;
            // The first signal still waiting keeps its time; a later one merges with it.
            long long none = 0;
            sentNs_.compare_exchange_strong(none, nowNs());
            ++signalsSent_;
            pthread_kill(uiThread_, SIGPROF);
        }
    }

    pthread_t uiThread_;
    bool readSteal_;
    std::thread watcher_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> wakes_{0};
    std::atomic<long long> wakesAtBegin_{0};
    std::atomic<long long> steal_{0};
    std::atomic<long long> stealAtBegin_{0};
    std::atomic<int> signalsSent_{0};
    // Shared with the signal handler.
    static inline bool stacks_ = false;
    static inline std::atomic<long long> startNs_{0};
    static inline std::atomic<long long> sentNs_{0};
    static inline std::atomic<long long> waitedNs_{0};
    static inline void* frames_[maxSamples][maxDepth];
    static inline int depths_[maxSamples];
    static inline std::atomic<int> count_{0};
};

// A thread that does nothing but sleep 1 ms at a time. When it wakes much later than that on an
// otherwise idle machine, the machine (a virtual machine's host, for one) held the whole process
// up, and no code of ours ran meanwhile. A slow UI dispatch that overlaps such a gap is counted
// net of it as well.
class MachineStallProbe {
  public:
    struct Gap {
        Clock::time_point start;
        Clock::time_point end;
    };

    MachineStallProbe() : thread_([this] { run(); }) {}
    ~MachineStallProbe() {
        stop_ = true;
        thread_.join();
    }

    std::vector<Gap> gaps() const {
        const std::lock_guard lock(lock_);
        return gaps_;
    }
    void clear() {
        const std::lock_guard lock(lock_);
        gaps_.clear();
    }

  private:
    void run() {
        auto last = Clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto now = Clock::now();
            if (now - last > std::chrono::milliseconds(4)) {
                const std::lock_guard lock(lock_);
                gaps_.push_back({last, now});
            }
            last = now;
        }
    }

    mutable std::mutex lock_;
    std::vector<Gap> gaps_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Times every event the UI thread dispatches from its event loop (nested dispatches count
// within the outer one).
class TimedApplication final : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!timing_ || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const bool outer = depth_++ == 0;
        if (outer)
            watcher_->begin();
        const auto start = Clock::now();
        const double cpuStart = threadCpuMilliseconds();
        rusage usageStart{};
        if (outer && showSlow_)
            getrusage(RUSAGE_THREAD, &usageStart);
        // What the event went to, read before the dispatch: it may delete the receiver.
        const int eventType = static_cast<int>(event->type());
        const char* receiverClass = receiver->metaObject()->className();
        const QString receiverName = showSlow_ ? receiver->objectName() : QString();
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        if (outer) {
            const auto waited = static_cast<float>(watcher_->end());
            const float ms = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
            dispatches_.push_back(ms);
            running_.push_back(std::max(0.0f, ms - waited));
            if (ms > 8.0f)
                longSpans_.push_back({start, Clock::now()});
            cpu_.push_back(static_cast<float>(threadCpuMilliseconds() - cpuStart));
            if (showSlow_)
                records_.push_back({start, ms, cpu_.back(), eventType, receiverClass});
            // With VG_LIVE_BENCH_SLOW set, what the long dispatches were.
            if (ms > slowMs_ && showSlow_) {
                std::fprintf(
                    stderr,
                    "slow dispatch %.1f ms (%.1f ms processor) at %.3f s: event %d to %s \"%s\"\n",
                    ms, cpu_.back(), std::chrono::duration<double>(start - timingStart_).count(),
                    eventType, receiverClass, qPrintable(receiverName));
                // How much of it the kernel took, and the page faults it met.
                rusage usage{};
                getrusage(RUSAGE_THREAD, &usage);
                std::fprintf(
                    stderr, "  %.1f ms in the kernel, %ld minor and %ld major page faults\n",
                    milliseconds(usage.ru_stime) - milliseconds(usageStart.ru_stime),
                    usage.ru_minflt - usageStart.ru_minflt, usage.ru_majflt - usageStart.ru_majflt);
                std::fprintf(stderr, "  %.1f ms of it waiting for a processor\n", waited);
                watcher_->print();
            }
        }
        return handled;
    }

    void startTiming() {
        dispatches_.clear();
        running_.clear();
        cpu_.clear();
        longSpans_.clear();
        records_.clear();
        timing_ = true;
        timingStart_ = Clock::now();
    }
    void stopTiming() { timing_ = false; }
    // The wall-clock times of the dispatches since startTiming(); the UI thread's processor
    // time in each goes to `cpu` (on a busy machine wall time also counts the time the thread
    // waited for a processor); each less the time it waited for a processor goes to `running`.
    std::vector<float> takeDispatches(std::vector<float>& cpu, std::vector<float>& running) {
        stopTiming();
        cpu = std::move(cpu_);
        running = std::move(running_);
        return std::move(dispatches_);
    }

    // Every dispatch since startTiming(), with VG_LIVE_BENCH_SLOW set.
    struct DispatchRecord {
        Clock::time_point start;
        float ms;
        float cpuMs;
        int eventType;
        const char* receiverClass;
    };
    const std::vector<DispatchRecord>& records() const { return records_; }
    Clock::time_point timingStarted() const { return timingStart_; }

    // The dispatches over 8 ms since startTiming(), start and end.
    const std::vector<MachineStallProbe::Gap>& longDispatches() const { return longSpans_; }

    static double milliseconds(const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    }

    static double threadCpuMilliseconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

  private:
    bool showSlow_ = !qgetenv("VG_LIVE_BENCH_SLOW").isEmpty();
    // What counts as slow there: 16 ms unless VG_LIVE_BENCH_SLOW_MS says otherwise.
    float slowMs_ = qEnvironmentVariableIsSet("VG_LIVE_BENCH_SLOW_MS")
                        ? qEnvironmentVariable("VG_LIVE_BENCH_SLOW_MS").toFloat()
                        : 16.0f;
    std::unique_ptr<DispatchWatcher> watcher_ = std::make_unique<DispatchWatcher>(
        pthread_self(), showSlow_, qgetenv("VG_LIVE_BENCH_SLOW") == "stacks");
    bool timing_ = false;
    Clock::time_point timingStart_;
    int depth_ = 0;
    std::vector<float> dispatches_;
    std::vector<float> running_;  // each dispatch less the time it waited for a processor
    std::vector<float> cpu_;
    std::vector<MachineStallProbe::Gap> longSpans_;
    std::vector<DispatchRecord> records_;
};

// With VG_LIVE_BENCH_SLOW set: what the UI thread dispatched while a heartbeat was more than
// 16 ms late (net of the machine's stalls), and how much of the gap no dispatch accounts for.
void printLateBeats(const std::vector<MachineStallProbe::Gap>& lateBeats,
                    const std::vector<float>& lateNet,
                    const std::vector<TimedApplication::DispatchRecord>& records,
                    Clock::time_point timingStart) {
    using Ms = std::chrono::duration<double, std::milli>;
    for (std::size_t i = 0; i < lateBeats.size(); ++i) {
        if (lateNet[i] <= 16.0f)
            continue;
        const auto& beat = lateBeats[i];
        double dispatched = 0;
        double processor = 0;
        std::vector<const TimedApplication::DispatchRecord*> within;
        for (const auto& record : records) {
            if (record.start >= beat.start && record.start < beat.end) {
                within.push_back(&record);
                dispatched += record.ms;
                processor += record.cpuMs;
            }
        }
        std::fprintf(stderr,
                     "late heartbeat %.1f ms (%.1f net) at %.3f s: %zu dispatches took %.1f ms "
                     "(%.1f processor), %.1f ms outside them\n",
                     Ms(beat.end - beat.start).count(), lateNet[i],
                     std::chrono::duration<double>(beat.start - timingStart).count(), within.size(),
                     dispatched, processor, Ms(beat.end - beat.start).count() - dispatched);
        std::sort(within.begin(), within.end(),
                  [](const auto* a, const auto* b) { return a->ms > b->ms; });
        for (std::size_t k = 0; k < std::min<std::size_t>(within.size(), 6); ++k)
            std::fprintf(stderr, "  %.1f ms (%.1f processor): event %d to %s\n", within[k]->ms,
                         within[k]->cpuMs, within[k]->eventType, within[k]->receiverClass);
    }
}

TimedApplication& application() {
    static int argc = 1;
    static char name[] = "live_page_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = new TimedApplication(argc, argv);
    return *app;
}

struct Spread {
    double max = 0;
    double p999 = 0;
    double mean = 0;
    std::size_t over16 = 0;
};

Spread spreadOf(std::vector<float> values) {
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    spread.max = values.back();
    spread.p999 = values[std::min(values.size() - 1,
                                  static_cast<std::size_t>(std::ceil(values.size() * 0.999)) - 1)];
    double sum = 0;
    for (const float value : values) {
        sum += value;
        if (value > 16.0f)
            ++spread.over16;
    }
    spread.mean = sum / static_cast<double>(values.size());
    return spread;
}

// The number in a line "<prefix><number>ms".
std::optional<double> numberAfter(std::string_view line, std::string_view prefix) {
    const auto at = line.find(prefix);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string text(line.substr(at + prefix.size()));
    return std::stod(text);
}

// The long dispatches' times net of the machine's stalls that overlap them (each gap of the
// probe less the 1 ms it meant to sleep), the short ones as they were.
std::vector<float> netOfMachineStalls(const std::vector<MachineStallProbe::Gap>& dispatches,
                                      const std::vector<MachineStallProbe::Gap>& stalls) {
    using Ms = std::chrono::duration<float, std::milli>;
    std::vector<float> net;
    for (const auto& dispatch : dispatches) {
        float stalled = 0;
        for (const auto& stall : stalls) {
            const auto overlap =
                std::min(dispatch.end, stall.end) - std::max(dispatch.start, stall.start);
            stalled += std::max(0.0f, Ms(overlap).count() - 1.0f);
        }
        net.push_back(std::max(0.0f, Ms(dispatch.end - dispatch.start).count() - stalled));
    }
    return net;
}

int recordingSeconds() {
    const QByteArray value = qgetenv("VG_LIVE_BENCH_SECONDS");
    const int seconds = value.isEmpty() ? 300 : value.toInt();
    return std::clamp(seconds, 20, 300);
}

// Standing with a countermovement jump about every ten seconds.
synthetic::SyntheticRecording generatedRecording(int seconds, double rate) {
    synthetic::RecordingBuilder builder(78, rate);
    builder.stand(3.0);
    const int jumps = seconds / 10;
    for (int i = 0; i < jumps; ++i) {
        builder.jump({.flightTime = 0.45 + 0.01 * (i % 8)});
        builder.stand(8.4);
    }
    return builder.noise(2.0).build();
}

// The application offscreen at 1200 × 800, started, its preferences in `folder`.
std::unique_ptr<Application> startedApplication(const QTemporaryDir& folder) {
    AppOptions options;
    options.settings.preferencesFolder = folder.path();
    options.settings.credentialStore = QStringLiteral("memory");
    options.settings.bluetoothCentral = QStringLiteral("simulated");
    options.settings.crashDsn.clear();
    options.settings.assetsFolder = QString::fromUtf8(VG_ASSET_DIR);
    options.executableFolder = folder.path();
    auto app = std::make_unique<Application>(std::move(options));
    app->start();
    while (!app->isStarted())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    app->window().resize(1200, 800);
    QCoreApplication::processEvents();
    return app;
}

// A dual plate sampling at 1000 Hz.
std::shared_ptr<Device> benchPlate() {
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::plate;
    device->serialNumber = "PL-BENCH-0001";
    device->metaData = StadexMetaData({1, 6, 0}, true, ADCType::ADS1220);
    device->setLastSentSampleRate(
        SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::ADS1220));
    return device;
}

std::vector<ForceSample> recordingSamples(int seconds, double rate) {
    const synthetic::SyntheticRecording recording = generatedRecording(seconds, rate);
    std::vector<ForceSample> samples;
    samples.reserve(recording.size());
    for (std::size_t i = 0; i < recording.size(); ++i)
        samples.emplace_back(recording.fp1[i], recording.fp2[i]);
    return samples;
}

// Runs the event loop until `done`, sleeping between events; false after `limitMs`.
template <typename Done>
bool waitFor(Done done, int limitMs = 60'000) {
    QElapsedTimer waited;
    waited.start();
    QTimer guard;  // wakes the loop now and then, so that the limit holds
    guard.start(100);
    while (!done()) {
        if (waited.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Sets `painted` when a paint event reaches the results page (or a widget in it) once the
// full analysis is done and its jumps are in.
class ResultsPaintWatch final : public QObject {
  public:
    explicit ResultsPaintWatch(const LiveJumpAnalysisProvider& liveJump) : liveJump_(liveJump) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ResultsPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    QPointer<QWidget> page;
    bool painted = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || page.isNull() || painted)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !(widget == page || page->isAncestorOf(widget)))
            return false;
        if (!liveJump_.isAnalysingFullDataset() && !liveJump_.jumpResults().empty())
            painted = true;
        return false;
    }

  private:
    const LiveJumpAnalysisProvider& liveJump_;
};

// A 300-s recording (VG_LIVE_BENCH_SECONDS) fed at once, then "View results" pressed on the
// jump live page: the time until the results page, with the recording's jumps, is painted
// (the page is pushed 100 ms after the press, as the button schedules it). Also the time from
// the stop to the full analysis's results. Run it with --benchmark_repetitions=5.
void BM_ViewResultsToPainted(benchmark::State& state) {
    TimedApplication& qt = application();
    DebugLog::setSink([](std::string_view) {});
    QTemporaryDir folder;
    auto app = startedApplication(folder);
    ForceDataContainer& container = app->registry().get<ForceDataContainer>();
    LiveJumpAnalysisProvider& liveJump = app->root()->liveJumpAnalysis();
    ResultsNavigation& navigation = app->root()->resultsNavigation();
    const std::shared_ptr<Device> device = benchPlate();
    const std::vector<ForceSample> samples =
        recordingSamples(recordingSeconds(), device->lastSentSampleRate().actualFs());
    const auto resultsIn = [&] {
        return !liveJump.isAnalysingFullDataset() && !liveJump.jumpResults().empty() &&
               liveJump.jumpResults().back()->jumpIndex ==
                   static_cast<std::int64_t>(liveJump.jumpResults().size()) - 1;
    };

    for (auto _ : state) {
        container.startLogging(device);
        for (std::size_t at = 0; at < samples.size(); at += 1000) {
            const std::size_t end = std::min(samples.size(), at + 1000);
            container.addBatch(std::span(samples).subspan(at, end - at), device);
            QCoreApplication::processEvents();
        }
        QElapsedTimer stopWatch;
        stopWatch.start();
        container.stopLogging();
        if (!waitFor(resultsIn))
            state.SkipWithError("no results after the stop");
        const double stopToResults = static_cast<double>(stopWatch.elapsed());

        AnalyseNowBtn* viewResults = nullptr;
        for (AnalyseNowBtn* button : app->window().findChildren<AnalyseNowBtn*>())
            if (button->isVisible() && button->isEnabled())
                viewResults = button;
        if (viewResults == nullptr) {
            state.SkipWithError("no enabled \"View results\" button in view");
            break;
        }
        ResultsPaintWatch watch(liveJump);
        const QMetaObject::Connection pushed = QObject::connect(
            &navigation, &ResultsNavigation::pagePushed, [&](QWidget* page) { watch.page = page; });
        QElapsedTimer toPainted;
        // Times the dispatches, so that VG_LIVE_BENCH_SLOW lists the slow ones.
        qt.startTiming();
        toPainted.start();
        viewResults->click();
        if (!waitFor([&] { return watch.painted; }))
            state.SkipWithError("the results page was not painted");
        const double viewToPainted = static_cast<double>(toPainted.elapsed());
        qt.stopTiming();
        QObject::disconnect(pushed);
        state.SetIterationTime(viewToPainted / 1000.0);
        state.counters["view_results_to_painted_ms"] = viewToPainted;
        state.counters["stop_to_results_ms"] = stopToResults;
        state.counters["final_jumps"] = static_cast<double>(liveJump.jumpResults().size());
    }
    app.reset();
    DebugLog::setSink({});
}
BENCHMARK(BM_ViewResultsToPainted)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LivePageWhileRecording(benchmark::State& state) {
    TimedApplication& qt = application();
    std::mutex linesLock;
    std::vector<double> windowWorker;
    std::vector<double> fullWorker;
    DebugLog::setSink([&](std::string_view line) {
        const std::lock_guard lock(linesLock);
        if (auto ms = numberAfter(line, "[RT] Worker took: "))
            windowWorker.push_back(*ms);
        else if (auto full = numberAfter(line, "[Full] Worker took: "))
            fullWorker.push_back(*full);
    });

    QTemporaryDir folder;
    auto app = startedApplication(folder);
    ForceDataContainer& container = app->registry().get<ForceDataContainer>();
    LiveJumpAnalysisProvider& liveJump = app->root()->liveJumpAnalysis();
    const std::shared_ptr<Device> device = benchPlate();
    const std::vector<ForceSample> samples =
        recordingSamples(recordingSeconds(), device->lastSentSampleRate().actualFs());

    for (auto _ : state) {
        container.startLogging(device);
        QCoreApplication::processEvents();

        std::vector<float> lateness;
        std::vector<MachineStallProbe::Gap> lateBeats;  // the beats over 8 ms apart
        QTimer heartbeat;
        heartbeat.setObjectName(QStringLiteral("heartbeat"));
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        Clock::time_point lastBeat;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            const float late =
                std::chrono::duration<float, std::milli>(now - lastBeat).count() - 1.0f;
            lateness.push_back(late);
            if (late > 8.0f)
                lateBeats.push_back({lastBeat, now});
            lastBeat = now;
        });

        // 10 samples every 10 ms, each delivery on its due time (a late one is caught up).
        QTimer feeder;
        feeder.setObjectName(QStringLiteral("feeder"));
        feeder.setTimerType(Qt::PreciseTimer);
        feeder.setInterval(10);
        std::size_t fed = 0;
        QElapsedTimer wall;
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            const auto due =
                std::min(samples.size(), static_cast<std::size_t>(wall.elapsed()) / 10 * 10 + 10);
            if (due > fed) {
                container.addBatch(std::span(samples).subspan(fed, due - fed), device);
                fed = due;
            }
        });

        MachineStallProbe machine;
        qt.startTiming();
        wall.start();
        lastBeat = Clock::now();
        heartbeat.start();
        feeder.start();
        // Untimed: a timed processEvents never sleeps, and the UI thread would spin a core.
        while (fed < samples.size())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        feeder.stop();
        heartbeat.stop();
        std::vector<float> recordingCpu;
        std::vector<float> recordingRunning;
        const Spread recordingDispatch =
            spreadOf(qt.takeDispatches(recordingCpu, recordingRunning));
        const Spread recordingRunningSpread = spreadOf(std::move(recordingRunning));
        const std::size_t recordingDispatches = recordingCpu.size();
        const Spread recordingCpuSpread = spreadOf(std::move(recordingCpu));
        const Spread beat = spreadOf(lateness);
        const std::size_t cards = liveJump.jumpResults().size();
        const std::vector<MachineStallProbe::Gap> stalls = machine.gaps();
        const Spread net = spreadOf(netOfMachineStalls(qt.longDispatches(), stalls));
        std::vector<float> stallLengths;
        for (const auto& stall : stalls)
            stallLengths.push_back(
                std::chrono::duration<float, std::milli>(stall.end - stall.start).count());
        const Spread machineStalls = spreadOf(std::move(stallLengths));
        std::vector<float> lateBeatsNet = netOfMachineStalls(lateBeats, stalls);
        for (float& late : lateBeatsNet)
            late = std::max(0.0f, late - 1.0f);
        if (!qgetenv("VG_LIVE_BENCH_SLOW").isEmpty())
            printLateBeats(lateBeats, lateBeatsNet, qt.records(), qt.timingStarted());
        const Spread beatNet = spreadOf(std::move(lateBeatsNet));

        qt.startTiming();
        QElapsedTimer stopWatch;
        stopWatch.start();
        // Wakes the wait below now and then, so that its 60-s guard holds without spinning.
        QTimer guard;
        guard.start(100);
        container.stopLogging();
        while (!(!liveJump.isAnalysingFullDataset() && !liveJump.jumpResults().empty() &&
                 liveJump.jumpResults().back()->jumpIndex ==
                     static_cast<std::int64_t>(liveJump.jumpResults().size()) - 1) &&
               stopWatch.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        guard.stop();
        const double stopToResults = static_cast<double>(stopWatch.elapsed());
        std::vector<float> stopCpu;
        std::vector<float> stopRunning;
        const Spread stopDispatch = spreadOf(qt.takeDispatches(stopCpu, stopRunning));

        state.counters["rec_dispatch_max_ms"] = recordingDispatch.max;
        state.counters["rec_dispatch_p999_ms"] = recordingDispatch.p999;
        state.counters["rec_dispatch_over_16ms"] = static_cast<double>(recordingDispatch.over16);
        state.counters["rec_dispatch_cpu_max_ms"] = recordingCpuSpread.max;
        state.counters["rec_dispatch_cpu_p999_ms"] = recordingCpuSpread.p999;
        state.counters["rec_ui_cpu_share"] = recordingCpuSpread.mean *
                                             static_cast<double>(recordingDispatches) /
                                             std::max(1.0, static_cast<double>(wall.elapsed()));
        state.counters["rec_dispatch_cpu_over_16ms"] =
            static_cast<double>(recordingCpuSpread.over16);
        state.counters["rec_dispatch_running_max_ms"] = recordingRunningSpread.max;
        state.counters["rec_dispatch_running_over_16ms"] =
            static_cast<double>(recordingRunningSpread.over16);
        state.counters["rec_dispatch_net_of_machine_max_ms"] = net.max;
        state.counters["rec_dispatch_net_of_machine_over_16ms"] = static_cast<double>(net.over16);
        state.counters["machine_stall_max_ms"] = machineStalls.max;
        state.counters["machine_stalls_over_16ms"] = static_cast<double>(machineStalls.over16);
        state.counters["heartbeat_late_max_ms"] = beat.max;
        state.counters["heartbeat_late_p999_ms"] = beat.p999;
        state.counters["heartbeat_late_over_16ms"] = static_cast<double>(beat.over16);
        state.counters["heartbeat_late_net_of_machine_max_ms"] = beatNet.max;
        state.counters["heartbeat_late_net_of_machine_over_16ms"] =
            static_cast<double>(beatNet.over16);
        state.counters["live_jumps"] = static_cast<double>(cards);
        state.counters["stop_dispatch_max_ms"] = stopDispatch.max;
        state.counters["stop_dispatch_cpu_max_ms"] = spreadOf(std::move(stopCpu)).max;
        state.counters["stop_dispatch_running_max_ms"] = spreadOf(std::move(stopRunning)).max;
        state.counters["stop_to_results_ms"] = stopToResults;
        state.counters["final_jumps"] = static_cast<double>(liveJump.jumpResults().size());
        {
            const std::lock_guard lock(linesLock);
            const Spread worker =
                spreadOf(std::vector<float>(windowWorker.begin(), windowWorker.end()));
            state.counters["windows"] = static_cast<double>(windowWorker.size());
            state.counters["window_worker_mean_ms"] = worker.mean;
            state.counters["window_worker_max_ms"] = worker.max;
            state.counters["full_worker_ms"] = fullWorker.empty() ? 0.0 : fullWorker.back();
        }
    }
    app.reset();
    DebugLog::setSink({});
}
BENCHMARK(BM_LivePageWhileRecording)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
