/*
 * Finds the maker's peripherals among advertisements and among those the system already knows, and
 * decodes what a hub advertises about the device behind it. A scan start clears the old lists,
 * checks support, waits for the adapter if needed, lists system devices, subscribes to results and
 * only then starts the central. A failure on that path is kept as the scan error, reported and
 * rethrown. The adapter and scanning states mirror the central's signals, and listeners learn of
 * updates through changed().
 */
#include "device/ble/ble_scanner.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/debug_log.h"
#include "core/text.h"
#include "device/ble/ble_gatt.h"
#include "device/ble/ble_support.h"
#include "device/device_errors.h"
#include "platform/completion.h"
#include "platform/dialog_host.h"
#include "platform/time_limit.h"

namespace vg {
namespace {

constexpr const char* kBleScannerComponent = "BleScanner";
// Exclusive end of the serial in the manufacturer data: byte 0 is the kind, bytes 1 to 9 are the
// nine serial characters.
constexpr std::size_t kSerialEnd = 10;

void logBleScanner(const std::string& message) {
    DebugLog::write(kBleScannerComponent, message);
}

std::exception_ptr supportTimedOut() {
    return std::make_exception_ptr(TimeoutError("Bluetooth support check timed out"));
}

bool isOurName(const QString& advertisedName) {
    // An exact, case-sensitive comparison; a name with anything added does not match.
    return advertisedName == QLatin1String(ble_gatt::hubAdvertisedName) ||
           advertisedName == QLatin1String(ble_gatt::cableAdvertisedName);
}

bool isOurSystemDevice(const BlePeripheral& peripheral) {
    // A device the system knows may have no advertised name, so its platform name is tried too,
    // and there containing the name is enough: "VG BLE 2" passes here but fails isOurName.
    const QString platformName = peripheral.platformName();
    return isOurName(peripheral.advertisedName()) ||
           platformName.contains(QLatin1String(ble_gatt::hubAdvertisedName)) ||
           platformName.contains(QLatin1String(ble_gatt::cableAdvertisedName));
}

// The pointer refers into the given result and is valid only while that result lives; null means
// it has no entry for the hub's identifier.
const BleBytes* hubManufacturerData(const BleScanResult& result) {
    const auto data = result.manufacturerData.find(ble_gatt::hubManufacturerId);
    return data == result.manufacturerData.end() ? nullptr : &data->second;
}

}  // namespace

BleScanner::BleScanner(BleCentral& central, DialogHost& dialogs, CrashReportSink& reports,
                       Clock& clock, QObject* parent)
    : QObject(parent), central_(central), dialogs_(dialogs), reports_(reports), clock_(clock) {
    // Both signals are connected before the present state is copied below, so no change falls
    // between the two. With this object as context, Qt drops the connections when it is destroyed.
    QObject::connect(&central_, &BleCentral::scanningChanged, this, [this](bool scanning) {
        isScanning_ = scanning;
        emit changed();
    });
    QObject::connect(&central_, &BleCentral::adapterStateChanged, this,
                     [this](BleAdapterState state) {
                         adapterState_ = state;
                         emit changed();
                     });
    // The state streams start with the central's present state.
    isScanning_ = central_.isScanning();
    adapterState_ = central_.adapterState();
}

BleScanner::~BleScanner() = default;

bool BleScanner::isSystemDevice(const BlePeripheral& peripheral) const {
    return std::any_of(systemDevices_.begin(), systemDevices_.end(), [&](const auto& known) {
        // Compared by identifier because the same peripheral may be represented by different
        // objects.
        return known->remoteId() == peripheral.remoteId();
    });
}

void BleScanner::clearScanList() {
    scanResults_.clear();
    systemDevices_.clear();
    emit changed();
}

QCoro::Task<> BleScanner::startScan() {
    // Old results go before the first step that can fail, so a failed start does not leave the
    // previous scan's devices listed.
    clearScanList();
    scanError_.reset();
    // Stays set when a later step fails; scanError_ tells that case apart.
    scanStarted_ = true;
    emit changed();
    std::exception_ptr failure;
    try {
        const bool supported = co_await checkSupported();
        if (!supported) {
            scanError_ = notSupportedText;
            TitledSnackbar snackbar;
            snackbar.title = QStringLiteral("Error");
            snackbar.message = QString::fromLatin1(notSupportedText);
            snackbar.color = snackbar_colors::red;
            dialogs_.showSnackbar(std::move(snackbar));
            emit changed();
            // Caught below like the other failures, so an unsupported system is also logged and
            // reported, in addition to the snackbar.
            throw DeviceError(notSupportedText);
        }
        if (adapterState_ != BleAdapterState::on)
            co_await waitForAdapter();
        // Records its own failure and rethrows it, so such an error ends the start and is recorded
        // again below with the start's context.
        co_await listSystemDevices();
        // Subscribed before the central starts, so the first results are not missed.
        followScanResults();
        co_await central_.startScan();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        keepFailure(failure, "BLE start scan error", true);
        std::rethrow_exception(failure);
    }
}

// False stands for a plain "no" as well as for a check that failed or timed out; startScan treats
// them all as unsupported.
QCoro::Task<bool> BleScanner::checkSupported() {
    try {
        QCoro::Task<bool> check = central_.isSupported();
        std::function<std::exception_ptr()> onTimeout = supportTimedOut;
        const bool supported = co_await withTimeLimit(clock_, std::move(check), supportCheckLimit,
                                                      std::move(onTimeout));
        co_return supported;
    } catch (const std::exception& e) {
        logBleScanner(std::string("Bluetooth support check failed: ") + e.what());
    }
    co_return false;
}

QCoro::Task<> BleScanner::waitForAdapter() {
    // The signal and the timer each hold a copy of this completion, and whichever fires first ends
    // the wait. The timer is not cancelled, so it can call complete(false) after the adapter has
    // turned on, which Completion has to tolerate.
    Completion<bool> turnedOn;
    const QMetaObject::Connection watch = QObject::connect(
        &central_, &BleCentral::adapterStateChanged, this, [turnedOn](BleAdapterState state) {
            // Other states, such as one passed through while turning on, keep the wait going.
            if (state == BleAdapterState::on)
                turnedOn.complete(true);
        });
    clock_.callAfter(adapterWaitLimit, this, [turnedOn] { turnedOn.complete(false); });
    const bool on = co_await turnedOn;
    // Without this the watch would outlive the wait and fire on later adapter changes.
    QObject::disconnect(watch);
    if (!on)
        throw TimeoutError(adapterTimeoutText);
}

QCoro::Task<> BleScanner::listSystemDevices() {
    std::exception_ptr failure;
    try {
        // Collected in a local list and moved over at the end, so an error from the central leaves
        // systemDevices_ as it was.
        std::vector<std::shared_ptr<BlePeripheral>> known;
        std::vector<std::shared_ptr<BlePeripheral>> listed = co_await central_.systemDevices();
        for (auto& peripheral : listed) {
            logBleScanner("systemDevice.advName: " + peripheral->advertisedName().toStdString());
            logBleScanner("systemDevice.platformName: " + peripheral->platformName().toStdString());
            // Moving empties the entry in the listed vector, so the names are logged before this
            // point.
            if (isOurSystemDevice(*peripheral))
                known.push_back(std::move(peripheral));
        }
        systemDevices_ = std::move(known);
        if (!systemDevices_.empty()) {
            std::vector<std::string> names;
            for (const auto& peripheral : systemDevices_)
                names.push_back(peripheral->platformName().toStdString());
            logBleScanner("Found " + std::to_string(names.size()) +
                          " system device(s): " + join(names, ", "));
        }
        emit changed();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        keepFailure(failure, "BLE system devices error");
        std::rethrow_exception(failure);
    }
}

void BleScanner::followScanResults() {
    // Drops the subscriptions of an earlier scan; otherwise each new start would add another pair
    // of handlers and one update would be processed several times.
    QObject::disconnect(resultsSubscription_);
    QObject::disconnect(resultErrorsSubscription_);
    resultsSubscription_ = QObject::connect(
        &central_, &BleCentral::scanResultsChanged, this,
        [this](const std::vector<BleScanResult>& results) {
            std::vector<BleScanResult> ours;
            std::copy_if(results.begin(), results.end(), std::back_inserter(ours),
                         [](const BleScanResult& r) { return isOurName(r.advertisedName); });
            // Replaces the list instead of merging, so a peripheral absent from the latest signal
            // disappears.
            scanResults_ = std::move(ours);
            emit changed();
        });
    resultErrorsSubscription_ = QObject::connect(
        &central_, &BleCentral::scanResultsFailed, this, [this](const QString& message) {
            // An error in the result stream is recorded, but neither the subscription nor the scan
            // is ended here.
            keepFailure(std::make_exception_ptr(DeviceError(message.toStdString())),
                        "BLE scan results stream error");
        });
}

QCoro::Task<> BleScanner::stopScan() {
    std::exception_ptr failure;
    try {
        co_await central_.stopScan();
    } catch (...) {
        failure = std::current_exception();
    }
    // Unlike a failed start, a failed stop is not rethrown; callers can see it only through
    // scanError_.
    if (failure)
        keepFailure(failure, "BLE stop scan error");
}

// The common end of the failure paths: one text serves the log, the scan error and the report. The
// flag only adds a platform entry to the report's context.
void BleScanner::keepFailure(const std::exception_ptr& failure, const std::string& context,
                             bool onWindows) {
    const std::string text = failureMessage(failure);
    logBleScanner(context + ": " + text);
    scanError_ = text;
    CrashReportSink::Report report;
    report.type = failureType(failure);
    report.message = text;
    report.context = {{"context", context}};
    if (onWindows)
        report.context.emplace_back("platform", "windows");
    reports_.report(std::move(report));
    emit changed();
}

std::optional<DeviceType> BleScanner::getDeviceTypeFromScanResult(const BleScanResult& result) {
    const BleBytes* data = hubManufacturerData(result);
    // Byte 0 alone gives the kind, so data too short to hold a serial still yields a type.
    if (data == nullptr || data->empty())
        return std::nullopt;
    return deviceTypeFromInt((*data)[0]);
}

std::optional<std::string> BleScanner::getConnectedDeviceSerialFromScanResult(
    const BleScanResult& result) {
    const BleBytes* data = hubManufacturerData(result);
    if (data == nullptr || data->size() < kSerialEnd)
        return std::nullopt;
    // Takes exactly nine bytes and ignores any after them. With AB-123456 in bytes 1 to 9 the
    // serial is accepted; ABCDEFGHI has neither dash nor digit and gives nullopt.
    const std::string serial(data->begin() + 1, data->begin() + kSerialEnd);
    // Requiring both a dash and a digit filters out bytes that are no serial, such as nine zeros.
    const bool hasDash = serial.find('-') != std::string::npos;
    const bool hasDigit = std::any_of(serial.begin(), serial.end(), [](char c) {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // above 0x7F can be.
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!hasDash || !hasDigit)
        return std::nullopt;
    return serial;
}

}  // namespace vg

#include "moc_ble_scanner.cpp"
