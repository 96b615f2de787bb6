#pragma once

#include <QString>
#include <optional>
#include <string>

namespace vg {

// How esptool's output becomes progress, status texts and failure messages while firmware is
// flashed. Pure functions over the pieces of output as they arrive (pieces are not lines).
class ESP32FlashOutput {
  public:
    // What one piece of standard output reports.
    struct Report {
        std::optional<double> progress;
        std::optional<std::string> status;

        friend bool operator==(const Report&, const Report&) = default;
    };

    // The first rule that holds decides: a "Writing at 0x… (NN %)" progress line (only its
    // first percentage), "Chip is ESP32", "Erasing flash" (progress 0), "Compressed", "Hash of
    // data verified" (progress 100), "Hard resetting".
    static Report forOutput(const QString& piece);
    // A status for a piece of error output: port access, connection or packet problems.
    static std::optional<std::string> forError(const QString& piece, const std::string& port);
    // The failure message of a non-zero exit, from the error text (or the output when that is
    // empty).
    static std::string failureMessage(const QString& details, const std::string& port);
    // Whether the output shows a finished flash ("Hash of data verified" or "Hard resetting").
    static bool showsSuccess(const QString& output);

    // "Cannot access port <port>. Please check:\n1. …" — shared with the NVS scripts.
    static std::string portAccessMessage(const std::string& port);
};

}  // namespace vg
