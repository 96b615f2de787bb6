// An example recording played into the force data container in one pass, as a simulated
// device does when a recording starts: the 33,600 rows of the isometric recording with
// bodyweight (two channels at 960 Hz), from the asset file to the stopped recording.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider_local.h"
#include "core/debug_log.h"
#include "device/old_dataset_service.h"
#include "device/simulated_device_provider.h"

namespace {

using namespace vg;

QCoreApplication& application() {
    // The comma expression runs setSink once, on the first call, and before the application below
    // is constructed.
    static const bool quiet = (DebugLog::setSink([](std::string_view) {}), true);
    (void)quiet;
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "example_playback_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// No waiting: every wait ends at once, so the timing holds the playback's own work only.
class ImmediateClock final : public Clock {
  public:
    // Time stands still at zero, so a difference between two readings is zero as well.
    std::chrono::milliseconds steadyTime() const override { return {}; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    // The action runs inside this call, before it returns, so a caller has to have its state ready
    // beforehand; the delay and the context object are ignored.
    void callAfter(std::chrono::milliseconds, QObject*, std::function<void()> action) override {
        action();
    }
};

// Answers each request without suspending, so a coroutine that awaits a dialog carries on at once:
// with an invalid QVariant, or with no file chosen.
class NoDialogs final : public DialogHost {
  public:
    QCoro::Task<QVariant> openDialog(QString, QVariantMap) override { co_return QVariant(); }
    QCoro::Task<> showErrorDialog(QString) override { co_return; }
    QCoro::Task<> showSuccessDialog(QString) override { co_return; }
    QCoro::Task<std::optional<QString>> chooseSaveFile(SaveFileRequest) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> chooseOpenFile(OpenFileRequest) override {
        co_return std::nullopt;
    }
    void closeTopDialog(QVariant) override {}
    void closeDialog(const QString&) override {}
    void closeAllDialogs() override {}
    QStringList openDialogs() const override { return {}; }
    void showOverlayMessage(QString, SnackbarType) override {}
    void showSnackbar(TitledSnackbar) override {}
};

// Starts at isometric, the type of the recording played here, but keeps a later pick and returns
// it.
class FixedChoice final : public AnalysisChoice {
  public:
    AnalysisType pickedAnalysisType() const override { return picked_; }
    void setPickedAnalysisType(AnalysisType type) override { picked_ = type; }
    QCoro::Task<> setSampleRateFor120Hz() override { co_return; }

  private:
    AnalysisType picked_ = AnalysisType::isometric;
};

// Drops what it is told and answers the one question with a constant, so no live analysis adds to
// the timing.
class NoLiveAnalysis final : public LiveAnalysisHooks {
  public:
    void setIsometricBodyweightN(std::optional<double>) override {}
    void setPogoBodyweightN(std::optional<double>) override {}
    int copTestDurationSeconds() const override { return 15; }
    void clearCopTrialData() override {}
    void setCopActivePlates(bool, bool) override {}
    void setCopTrial(CopTrial) override {}
};

class NoConnectDialog final : public ConnectDialogCloser {
  public:
    void closeConnectDeviceDialog() override {}
};

void BM_PlayImtpWithBodyweight(benchmark::State& state) {
    application();
    ImmediateClock clock;
    QTemporaryDir settingsFolder;
    SafeSharedPreferences preferences(settingsFolder.path(), clock);
    UserSettingsProviderLocal settings(preferences);
    ForceDataContainer container(clock);
    NoConnectDialog connectDialog;
    SimulatedDeviceProvider simulator(container, connectDialog, clock);
    FixedChoice choice;
    NoLiveAnalysis live;
    NoDialogs dialogs;
    const AssetLocator assets(QString::fromUtf8(VG_ASSET_DIR));
    // Declared after the objects it is given, so it is destroyed before them.
    OldDatasetService service(
        {container, simulator, choice, live, settings, assets, dialogs, clock});
    // Not awaited: the loop asks for connectedDevice() straight away, so the connection has to be
    // complete when this call returns.
    [[maybe_unused]] auto connect =
        simulator.connect(SimulatedDeviceProvider::availableDevices()[0]);
    // Chosen by position: reordering the datasets would select another recording, which the row
    // count below reveals if its length differs.
    const OldDataset& imtp = OldDatasetService::datasets()[8];

    for (auto _ : state) {
        [[maybe_unused]] auto played = service.simulate(imtp, simulator.connectedDevice());
        state.PauseTiming();
        // Delivers the events queued by the playback outside the timing, so that they do not pile
        // up into the next iteration.
        QCoreApplication::sendPostedEvents();
        // 33,600 rows at 960 Hz are 35 seconds. The count is of one playback, so rows left from
        // the previous iteration would fail it too.
        if (container.loggedSamples().size() != 33600)
            state.SkipWithError("the recording was not played whole");
        state.ResumeTiming();
    }
    // Counts rows, not playbacks, so the reported rate is in rows per second.
    state.SetItemsProcessed(state.iterations() * 33600);
}
BENCHMARK(BM_PlayImtpWithBodyweight)->Unit(benchmark::kMillisecond);

}  // namespace
