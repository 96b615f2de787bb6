#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/firmware/esp32_firmware_programmer.h"

namespace vg::test {

// ESP32 programmers that flash nothing: each records what it was asked (with the bytes of the
// images as they were when the flash began) and plays the outcome its script names. The
// factory hands out fresh ones sharing one record.
class RecordingEsp32Programmers {
  public:
    struct Flash {
        std::string port;
        QString firmwarePath;
        Esp32CompanionImages images;
        QByteArray firmware;
        QByteArray bootloader;
    };
    struct Script {
        // initialize() fails with this text.
        std::optional<std::string> initializeFailure;
        // Statuses and percents reported during the flash, in order.
        std::vector<std::string> statuses = {"Initializing flash process...",
                                             "Firmware flashed successfully!"};
        std::vector<double> percents = {0.0, 50.0, 100.0};
        bool result = true;
        // With a result: the flash is not verified, for this reason.
        std::optional<std::string> notVerified;
        // The flash fails with this text (after reporting "ERROR: " + it).
        std::optional<std::string> flashFailure;
    };

    RecordingEsp32Programmers();

    Esp32ProgrammerFactory factory() const;

    Script& script() { return state_->script; }
    int created() const { return state_->created; }
    int initialized() const { return state_->initialized; }
    const std::vector<Flash>& flashes() const { return state_->flashes; }

  private:
    struct State {
        Script script;
        int created = 0;
        int initialized = 0;
        std::vector<Flash> flashes;
    };
    std::shared_ptr<State> state_;
};

}  // namespace vg::test
