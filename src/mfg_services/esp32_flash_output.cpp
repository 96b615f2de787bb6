/*
 * Recognises fixed phrases in esptool's text and turns them into progress numbers, short statuses
 * and longer failure messages. No state is kept between calls, so a phrase cut in two by a piece
 * boundary matches in neither piece. Matching stops at the first phrase found, which makes the
 * order of the checks part of the behaviour. The one-line texts suit a running flash, the
 * multi-line ones its final failure.
 */
#include "mfg_services/esp32_flash_output.h"

#include <QRegularExpression>
#include <cmath>

namespace vg {

ESP32FlashOutput::Report ESP32FlashOutput::forOutput(const QString& piece) {
    // Within one line: neither a line feed nor a carriage return is crossed.
    static const QRegularExpression progressPattern(
        R"(Writing at 0x([0-9a-fA-F]+)\.\.\.[^\r\n]*\((\d+)\s*%\))");
    // This branch always returns, so a cut-off "Writing at" line gives an empty report even if the
    // piece also holds a later phrase. "Writing at 0x00010000... (12 %)" gives progress 12 and
    // "Flashing firmware... 12%".
    if (piece.contains("Writing at")) {
        const QRegularExpressionMatch match = progressPattern.match(piece);
        if (!match.hasMatch())
            return {};
        bool ok = false;
        double percent = match.captured(2).toDouble(&ok);
        if (!ok)
            percent = 0;
        return {percent, "Flashing firmware... " + std::to_string(std::llround(percent)) + "%"};
    }
    // Without a progress value the phrase says nothing about how far the flash is, unlike the 0
    // that erasing reports.
    if (piece.contains("Chip is ESP32"))
        return {std::nullopt, "Connected to ESP32 device"};
    if (piece.contains("Erasing flash"))
        return {0.0, "Erasing flash memory..."};
    if (piece.contains("Compressed"))
        return {std::nullopt, "Compressing firmware..."};
    if (piece.contains("Hash of data verified"))
        return {100.0, "Firmware verified successfully"};
    if (piece.contains("Hard resetting"))
        return {std::nullopt, "Resetting device... You may need to reconnect the device."};
    return {};
}

std::optional<std::string> ESP32FlashOutput::forError(const QString& piece,
                                                      const std::string& port) {
    if (piece.contains("could not open port") || piece.contains("Access is denied") ||
        piece.contains("PermissionError"))
        return "ERROR: Cannot access port " + port + ". Is it in use?";
    if (piece.contains("Failed to connect"))
        return "ERROR: Failed to connect to ESP32. Is it in bootloader mode?";
    if (piece.contains("Invalid head of packet"))
        return "ERROR: Communication error. Try a different USB cable.";
    return std::nullopt;
}

std::string ESP32FlashOutput::portAccessMessage(const std::string& port) {
    return "Cannot access port " + port +
           ". Please check:\n1. Port is not in use by another application\n2. You have "
           "permission to access the port\n3. The device is properly connected";
}

std::string ESP32FlashOutput::failureMessage(const QString& details, const std::string& port) {
    // Only this phrase selects the port advice; other access errors end in the general message
    // with their text kept whole.
    if (details.contains("could not open port"))
        return portAccessMessage(port);
    if (details.contains("Failed to connect"))
        return "Failed to connect to ESP32. Please check:\n1. Device is in bootloader mode\n2. "
               "Correct port is selected\n3. USB cable is working properly";
    return "Flash failed: " + details.toStdString();
}

bool ESP32FlashOutput::showsSuccess(const QString& output) {
    // Either phrase is enough, so a reset line counts without a verified hash.
    return output.contains("Hash of data verified") || output.contains("Hard resetting");
}

}  // namespace vg
