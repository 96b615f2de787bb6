#include "mfg_services/esp32_nvs_flasher.h"

#include "core/debug_log.h"

namespace vg {

QCoro::Task<NvsFlashOutcome> ESP32NvsFlasher::generateAndFlashNvs(
    std::string serialNumber, std::string port, ESP32FlashPython::StatusCallback onStatus) {
    DebugLog::write("ESP32NvsFlasher", "Using Python implementation");
    // Keeps the Python flasher alive while it works, whatever happens to this object.
    const std::shared_ptr<ESP32FlashPython> flasher = pythonFlasher;
    co_return co_await flasher->generateAndFlashNvs(std::move(serialNumber), std::move(port),
                                                    std::move(onStatus));
}

}  // namespace vg
