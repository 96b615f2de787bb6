#pragma once

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <vector>

#include "device/ble/ble_connection_provider.h"
#include "device/ble/ble_scanner.h"
#include "device/ble/simulated_ble_central.h"
#include "device/force_data_container.h"
#include "support/english_texts.h"
#include "support/manual_clock.h"
#include "support/recording_connect_dialog.h"
#include "support/recording_crash_reports.h"
#include "support/recording_dialog_host.h"
#include "support/run_on_clock.h"

namespace vg::test {

// One of our Bluetooth devices in range of a simulated central, the Bluetooth link and the
// force data container, all on one manual clock.
class BleRig {
  public:
    explicit BleRig(SimulatedBlePeripheral::Profile profile)
        : peripheral(std::make_shared<SimulatedBlePeripheral>(clock, std::move(profile))) {
        central.addPeripheral(peripheral);
        QObject::connect(&provider, &DeviceConnectionInterface::connectionChanged,
                         [this] { connectionEvents.push_back(provider.isConnected()); });
    }

    // Ends whatever still runs: the link, its waits and the dialogs still open.
    ~BleRig() {
        { QCoro::Task<> ending = provider.disconnect(); }
        for (int round = 0; round < 3; ++round) {
            dialogs.closeAllDialogs();
            clock.advance(std::chrono::seconds(20));
        }
        QCoreApplication::sendPostedEvents();
    }

    // Connects the peripheral and runs the clock until connect() has ended.
    TaskOutcome<std::monostate> connect(
        std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        return runOnClock(clock, provider.connect(peripheral), {}, limit);
    }

    // Runs a task on the clock to its end.
    template <typename T>
    TaskOutcome<OutcomeValue<T>> run(QCoro::Task<T> task,
                                     std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        return runOnClock(clock, std::move(task), {}, limit);
    }

    // The writes since `from` (an index into the peripheral's writes).
    std::vector<SimulatedBlePeripheral::Write> writesSince(std::size_t from) const {
        const auto& all = peripheral->writes();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }

    std::unique_ptr<LocalizationScope> texts = englishTextsUnlessScoped();
    ManualClock clock;
    SimulatedBleCentral central{clock};
    std::shared_ptr<SimulatedBlePeripheral> peripheral;
    ForceDataContainer container{clock};
    RecordingDialogHost dialogs;
    RecordingCrashReports reports;
    RecordingConnectDialog connectDialog;
    BleScanner scanner{central, dialogs, reports, clock};
    BleConnectionProvider provider{central,       scanner, container, dialogs,
                                   connectDialog, reports, clock};
    // isConnected() at every connectionChanged().
    std::vector<bool> connectionEvents;
};

}  // namespace vg::test
