/*
 * Adapts ESP32Programmer to the Esp32FirmwareProgrammer interface and hands out a function that
 * makes a new adapter at each call. A caller awaits initialize() and then flashFirmware(); both go
 * to the one programmer inside the adapter.
 */
#include "mfg_services/esp32_programmer_factory.h"

#include "mfg_services/esp32_programmer.h"

namespace vg {

namespace {

class Esp32ProgrammerForUpdates final : public Esp32FirmwareProgrammer {
  public:
    Esp32ProgrammerForUpdates(ManufacturingTools tools, const SerialPortEnumerator& ports)
        : programmer_(tools, ports) {}

    QCoro::Task<> initialize() override { co_await programmer_.initialize(); }

    QCoro::Task<std::optional<WriteOutcome>> flashFirmware(std::string port, QString firmwarePath,
                                                           Esp32CompanionImages images,
                                                           Progress onProgress,
                                                           Status onStatus) override {
        // Carries the companion images and both callbacks over into the option struct; fields not
        // set here keep the defaults of ESP32FlashOptions.
        ESP32FlashOptions options;
        options.bootloaderPath = std::move(images.bootloaderPath);
        options.partitionTablePath = std::move(images.partitionTablePath);
        options.otaDataPath = std::move(images.otaDataPath);
        options.onProgress = std::move(onProgress);
        options.onStatus = std::move(onStatus);
        QCoro::Task<WriteOutcome> flashing =
            programmer_.flashFirmware(std::move(port), std::move(firmwarePath), std::move(options));
        co_return co_await std::move(flashing);
    }

  private:
    ESP32Programmer programmer_;
};

}  // namespace

Esp32ProgrammerFactory esp32ProgrammerFactory(ManufacturingTools tools,
                                              const SerialPortEnumerator& ports) {
    // `tools` is copied into the function but `ports` is held by reference, so the enumerator must
    // also outlive the returned function, not only the programmers.
    return [tools, &ports]() -> std::unique_ptr<Esp32FirmwareProgrammer> {
        return std::make_unique<Esp32ProgrammerForUpdates>(tools, ports);
    };
}

}  // namespace vg
