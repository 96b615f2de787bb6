#pragma once

#include <QString>
#include <map>
#include <optional>
#include <string>

namespace vg {

// How the NVS scripts' output becomes status texts, failure messages and the entries read
// back from a generated partition image. Pure functions over whole lines.
class ESP32NvsOutput {
  public:
    // The status of a line of the flash script's standard output, first rule that holds.
    static std::optional<std::string> forOutputLine(const QString& line);
    // The status of a line of its error output.
    static std::optional<std::string> forErrorLine(const QString& line);
    // The failure message of a non-zero exit, from the examined output.
    static std::string failureMessage(const QString& examined, const std::string& port);

    // The "manufacturer", "product_name" and "serial_string" entries of the verify script's
    // "key = value" lines: value after the first "=", trimmed, double quotes removed; a later
    // line replaces an earlier one.
    static std::map<std::string, std::string> entries(const QString& output);
    // Exit code 0 and "All expected entries found and verified!".
    static bool verified(int exitCode, const QString& output);
};

}  // namespace vg
