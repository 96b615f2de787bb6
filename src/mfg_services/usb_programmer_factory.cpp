/*
 * Asks the scanner for one chip after the other and turns the first match into an initialised
 * programmer. Creation goes through detection, so both follow the same order of preference, and
 * each stage ends a failure in a log line and an empty result.
 */
#include "mfg_services/usb_programmer_factory.h"

#include "core/debug_log.h"
#include "mfg_services/cp2102_programmer_smt.h"
#include "mfg_services/ftdi_programmer.h"
#include "mfg_services/usb_bridge_scanner.h"
#include "platform/failure.h"

namespace vg {

QCoro::Task<std::optional<std::string>> UsbProgrammerFactory::detectChipType() {
    try {
        for (const UsbBridgeChip* chip : {&UsbBridgeChip::cp210x(), &UsbBridgeChip::ftdi()})
            if (co_await scanner_.isConnected(*chip))
                co_return chip->chipType;
    } catch (...) {
        DebugLog::write("Chip detection failed: " + currentFailureText());
    }
    co_return std::nullopt;
}

QCoro::Task<std::unique_ptr<CP2102ProgrammerBase>>
UsbProgrammerFactory::detectAndCreateProgrammer() {
    try {
        const std::optional<std::string> chip = co_await detectChipType();
        std::unique_ptr<CP2102ProgrammerBase> programmer;
        // An absent chip equals neither name, so the pointer stays null and skips initialisation.
        if (chip == UsbBridgeChip::cp210x().chipType)
            programmer = std::make_unique<CP2102ProgrammerSMT>(tools_, scanner_);
        else if (chip == UsbBridgeChip::ftdi().chipType)
            programmer = std::make_unique<FTDIProgrammer>(tools_, scanner_);
        // If this throws, unwinding destroys the new programmer and the caller gets null.
        if (programmer)
            co_await programmer->initialize();
        co_return programmer;
    } catch (...) {
        DebugLog::write("Failed to detect and create programmer: " + currentFailureText());
    }
    co_return std::unique_ptr<CP2102ProgrammerBase>();
}

}  // namespace vg
