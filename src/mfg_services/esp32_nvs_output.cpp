/*
 * Interprets the output of the flash and verify scripts by looking for fixed phrases, without
 * keeping state. Single lines give short statuses during the run, the examined output gives the
 * failure message after it, and the verify script's text gives entries and a verdict. The port
 * advice is borrowed from ESP32FlashOutput so that both ways of flashing word it alike.
 */
#include "mfg_services/esp32_nvs_output.h"

#include <QStringList>
#include <array>
#include <utility>

#include "mfg_services/esp32_flash_output.h"

namespace vg {

std::optional<std::string> ESP32NvsOutput::forOutputLine(const QString& line) {
    // The order matters when a line holds several phrases: the earliest rule in the table wins.
    // The array size is fixed, so adjust it when adding a rule.
    static const std::array<std::pair<const char*, const char*>, 9> rules{{
        {"Generating NVS partition", "Generating NVS partition..."},
        {"Generated NVS CSV", "NVS CSV created..."},
        {"Binary created", "NVS binary created..."},
        {"Flashing NVS partition", "Flashing to device..."},
        {"Writing at", "Writing NVS data..."},
        {"Hash of data verified", "NVS verified on device!"},
        {"SUCCESS!", "NVS programmed successfully!"},
        {"Connecting to", "Connecting to ESP32..."},
        {"Detected", "ESP32 detected..."},
    }};
    for (const auto& [phrase, status] : rules)
        if (line.contains(QLatin1String(phrase)))
            return status;
    return std::nullopt;
}

std::optional<std::string> ESP32NvsOutput::forErrorLine(const QString& line) {
    if (line.contains("could not open port") || line.contains("Access is denied") ||
        line.contains("PermissionError"))
        return "ERROR: Cannot access port. Is it in use?";
    if (line.contains("Failed to connect"))
        return "ERROR: Cannot connect to ESP32";
    if (line.contains("No such file or directory"))
        return "ERROR: Missing required file";
    return std::nullopt;
}

std::string ESP32NvsOutput::failureMessage(const QString& examined, const std::string& port) {
    if (examined.contains("could not open port"))
        return ESP32FlashOutput::portAccessMessage(port);
    if (examined.contains("Failed to connect"))
        return "Failed to connect to ESP32. Please check:\n1. Device is in bootloader mode (or "
               "will auto-reset)\n2. Correct port is selected\n3. USB cable is working properly";
    // Both words are required, because "esptool" alone also appears in the text of other failures.
    if (examined.contains("esptool") && examined.contains("not found"))
        return "esptool.py not found. Please install:\npip install esptool";
    // Any mention of the module name leads here, so this check stays behind the more specific
    // ones.
    if (examined.contains("esp_idf_nvs_partition_gen"))
        return "NVS partition generator not found. Please install:\npip install "
               "esp-idf-nvs-partition-gen";
    return "Python script failed: " + examined.toStdString();
}

std::map<std::string, std::string> ESP32NvsOutput::entries(const QString& output) {
    std::map<std::string, std::string> found;
    for (const QString& rawLine : output.split('\n')) {
        if (!rawLine.contains('='))
            continue;
        const QString line = rawLine.trimmed();
        // Just the beginning is compared, so "manufacturer_id = 3" passes as well and is stored
        // under its own full key.
        if (!line.startsWith("manufacturer") && !line.startsWith("product_name") &&
            !line.startsWith("serial_string"))
            continue;
        QStringList parts = line.split('=');
        if (parts.size() < 2)
            continue;
        const QString key = parts.takeFirst().trimmed();
        // Joining the remaining parts restores equals signs inside the value: serial_string =
        // "A=B" is stored as A=B. Quotes go after trimming, so blanks inside them are kept.
        found[key.toStdString()] = parts.join('=').trimmed().remove('"').toStdString();
    }
    return found;
}

bool ESP32NvsOutput::verified(int exitCode, const QString& output) {
    // The exit code alone is not enough; the sentence must match exactly, so it has to change
    // together with the script's wording.
    return exitCode == 0 && output.contains("All expected entries found and verified!");
}

}  // namespace vg
