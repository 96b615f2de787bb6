#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "account/user_settings_provider.h"
#include "device/analysis_choice.h"
#include "device/device.h"
#include "device/device_connection_interface.h"
#include "device/force_data_container.h"
#include "device/live_analysis_hooks.h"
#include "device/old_dataset.h"
#include "platform/asset_locator.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"

namespace vg {

// Plays the built-in example recordings through a simulated device: when a recording starts
// on one, the device connection facade asks this service to offer the recordings that fit the
// device and the picked analysis; the picked one is then appended to the force data container
// in one pass, exactly as a device would deliver it, between a start and a stop of logging, so
// the live and final analyses run on it unchanged. A centre-of-pressure recording also gets
// its balance trial.
//
// Everything runs on the UI thread. The service keeps no state of its own beyond the table of
// recordings; nothing prevents two playbacks from interleaving at their one wait.
class OldDatasetService {
  public:
    // The pause after the analysis switch, before the samples are played.
    static constexpr std::chrono::milliseconds settleTime{300};
    // The pogo bodyweight of the recordings that name none.
    static constexpr double defaultPogoBodyweightN = 856.0;
    static constexpr double newtonsPerKilogram = 9.81;
    // A centre-of-pressure recording repeats at most this many seconds of itself.
    static constexpr double copCycleSeconds = 5.0;

    // What the playback uses. `simulator` is the simulated interface: the only writer of its
    // device's rate.
    struct Services {
        ForceDataContainer& container;
        DeviceConnectionInterface& simulator;
        AnalysisChoice& choice;
        LiveAnalysisHooks& liveAnalysis;
        UserSettingsProvider& settings;
        const AssetLocator& assets;
        DialogHost& dialogs;
        Clock& clock;
    };

    explicit OldDatasetService(Services services) : s_(services) {}

    // The sixteen example recordings, in the picker's order.
    static const std::vector<OldDataset>& datasets();

    // The rows of datasets() (indexes, in table order) whose single-plate flag, device kind
    // and suggested analysis equal the arguments; for an isometric analysis with a
    // find-bodyweight flag given, only those whose requiresBodyweight is none or equals it.
    // Without a device kind nothing matches.
    static std::vector<std::size_t> datasetsFromDeviceType(std::optional<DeviceType> deviceType,
                                                           AnalysisType analysisType,
                                                           std::optional<bool> findBodyweight,
                                                           bool singlePlate);

    // The rows the picker offers now: those of the connected device (none: no rows), the
    // picked analysis and, for isometric, the device's find-bodyweight setting. A plate
    // without a second plate counts as single, everything else as dual.
    std::vector<std::size_t> offeredDatasets(const Device* device);

    // Opens the picker with the offered rows and completes when it has closed; a picked row
    // starts its playback without being waited for.
    QCoro::Task<> showPickOldDatasetDialog(std::shared_ptr<const Device> device);

    // Starts the playback of the recording without waiting. A failure (a missing asset, a
    // field that is not a number, a ragged file) is logged and shown as an error message with
    // its text; nothing escapes.
    void startPlayback(OldDataset dataset, std::shared_ptr<const Device> device);

    // Plays the recording into the container for the simulated device and completes when the
    // samples are logged, logging has stopped and a centre-of-pressure trial has been handed
    // on. Fails, before logging starts, when the asset cannot be read, a field is not a number
    // or a row has fewer fields than the others (no partial recording); the rate, the reset,
    // the analysis switch and the bodyweights have then taken effect.
    QCoro::Task<> simulate(OldDataset dataset, std::shared_ptr<const Device> device);

  private:
    QCoro::Task<> playSafely(OldDataset dataset, std::shared_ptr<const Device> device);

    Services s_;
};

}  // namespace vg
