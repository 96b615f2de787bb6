/*
 * Programs a bridge by filling an XML template and running the command-line tool on it.
 * programDevice() initialises, then program() checks the template path, serial and product name,
 * writes the filled copy beside the tool and calls runFTProg(). The tool's text and exit code are
 * then judged together. Failures travel as exceptions, each layer putting its own words in front,
 * so program() returns true or throws.
 */
#include "mfg_services/ftdi_programmer.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <regex>

#include "core/debug_log.h"
#include "mfg_services/usb_bridge_scanner.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

namespace vg {

namespace {

// The refusal text in program() spells this number out too, so the two must change together.
constexpr int kMaximumProductNameLength = 126;

void debug(const std::string& line) {
    DebugLog::write("FTDI Debug: " + line);
}

struct FtdiForm {
    const char* prefix;
    const char* revision;
    // Names both the template's subfolder and the start of its file name; null when the type has a
    // serial format but no template.
    const char* folder;
};

std::optional<FtdiForm> formOf(DeviceType type) {
    switch (type) {
        case DeviceType::plate:
            return FtdiForm{"PL", "R07", "Stadex"};
        case DeviceType::groin:
            return FtdiForm{"GR", "R04", "Adlox"};
        case DeviceType::nordic:
            return FtdiForm{"NO", "R03", "Harnex"};
        case DeviceType::cable:
            return FtdiForm{"CB", "R06", nullptr};
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            break;
    }
    return std::nullopt;
}

QString xmlEscaped(const QString& text) {
    // The apostrophe is replaced last: done first, the "&" of "&apos;" would itself be escaped to
    // "&amp;apos;".
    return text.toHtmlEscaped().replace('\'', "&apos;");
}

bool isPrintableAscii(const QString& text) {
    // Space (0x20) to "~" (0x7E) pass; a tab or "é" does not. An empty text passes, so an empty
    // product name is accepted.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}

QString decodeUtf16LeFrom(const QByteArray& bytes, qsizetype start) {
    QString text;
    // Joins two bytes per character, low byte first: 41 00 gives 0x0041, "A". The casts to quint8
    // keep bytes from 0x80 up from being sign-extended into the high half. A single byte left at
    // the end is ignored.
    for (qsizetype i = start; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))));
    return text;
}

}  // namespace

bool FTDIProgrammer::acceptsSerialNumber(const std::string& serial, DeviceType deviceType) {
    // The limit equals the length of the full form: "PL-R07" has 6 characters, four digits, a
    // hyphen and four digits add 9, which makes 15.
    if (serial.empty() || serial.size() > 15) {
        debug("Serial length validation failed (max 15 chars)");
        return false;
    }
    const auto form = formOf(deviceType);
    if (!form) {
        debug("No serial format for device type " + name(deviceType));
        return false;
    }
    const std::string start = std::string(form->prefix) + "-" + form->revision;
    if (serial.rfind(start, 0) != 0) {
        debug("Serial " + serial + " does not begin with " + start);
        return false;
    }
    // regex_match must cover the whole text, so nothing may follow the last digit: for a plate
    // "PL-R071224-0001" passes and "PL-R071224-001" does not.
    const bool matches = std::regex_match(serial, std::regex(start + R"(\d{4}-\d{4})"));
    debug("Serial " + serial + (matches ? " matches " : " does not match ") + start + "MMYY-NNNN");
    return matches;
}

QByteArray FTDIProgrammer::encodeUtf16Le(const QString& text) {
    QByteArray bytes;
    bytes.reserve(2 + 2 * text.size());
    // The mark lets decodeUtf16Le() recognise the encoding again. "A" becomes FF FE 41 00.
    bytes.append(char(0xFF)).append(char(0xFE));
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString FTDIProgrammer::decodeUtf16Le(const QByteArray& bytes) {
    if (bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xFE)
        return decodeUtf16LeFrom(bytes, 2);
    // Stateless makes a sequence cut off at the end of the bytes count as an error too, instead of
    // being held back for a next call; such input then falls through to UTF-16.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeUtf16LeFrom(bytes, 0);
}

std::optional<QString> FTDIProgrammer::getConfigPath(DeviceType deviceType) const {
    const auto form = formOf(deviceType);
    // A cable passes the serial check but has no folder, so it gets no path and program() refuses
    // it. For a plate the path ends in "Stadex/Stadex_FTDI.xml".
    if (!form || form->folder == nullptr)
        return std::nullopt;
    const QString folder = QString::fromLatin1(form->folder);
    return QDir(configFolder()).filePath(folder + "/" + folder + "_FTDI.xml");
}

QCoro::Task<std::vector<CP2102Device>> FTDIProgrammer::listDevices() {
    co_return co_await scanner_.listDevices(UsbBridgeChip::ftdi());
}

QCoro::Task<ProcessResult> FTDIProgrammer::runFTProg(QStringList arguments) {
    co_await initialize();
    ProcessRequest request =
        toolRequest(std::move(arguments), ManufacturingTools::programmingTimeout);
    // The tool's output is decoded in the system's local encoding; program() searches the decoded
    // text.
    request.encoding = QStringConverter::System;
    debug("Running command: " + request.program.toStdString() + " " +
          request.arguments.join(' ').toStdString());
    debug("Working directory: " + request.workingDirectory.toStdString());
    try {
        co_return co_await tools_.runner.run(std::move(request));
    } catch (...) {
        throw Failure("Failed to run FT_PROG tool: " + currentFailureText());
    }
}

QCoro::Task<bool> FTDIProgrammer::programDevice(int deviceIndex, CP2102Config config) {
    // Declared outside the try so the handler can still name the file; it is empty when
    // initialisation failed before the path was known.
    QString workingFile;
    try {
        co_await initialize();
        workingFile = QFileInfo(toolPath()).absoluteDir().filePath("temp_config.xml");
        const bool done = co_await program(deviceIndex, std::move(config));
        debug("Finally block - temp file kept at: " + workingFile.toStdString());
        co_return done;
    } catch (...) {
        if (!workingFile.isEmpty())
            debug("Finally block - temp file kept at: " + workingFile.toStdString());
        throw Failure("Failed to program FTDI device: " + currentFailureText());
    }
}

void FTDIProgrammer::writeWorkingFile(const QString& path, const QByteArray& bytes) {
    // Put in place whole: the tool never reads half a configuration, not even the previous one
    // cut short.
    if (const std::optional<QString> failure = writeWholeFile(path, bytes))
        throw Failure("Cannot write " + path.toStdString() + ": " + failure->toStdString());
}

QCoro::Task<bool> FTDIProgrammer::program(int deviceIndex, CP2102Config config) {
    const auto templatePath = getConfigPath(config.deviceType);
    if (!templatePath)
        throw Failure("No FTDI configuration file for device type: " + name(config.deviceType));
    QFile templateFile(*templatePath);
    if (!templateFile.exists())
        throw Failure("Configuration file not found: " + templatePath->toStdString());
    // Both values are checked before the working file is touched, so a refused request leaves the
    // previous one as it was.
    if (!acceptsSerialNumber(config.serialNumber, config.deviceType))
        throw Failure("Invalid serial number format: " + config.serialNumber);
    const QString productName = QString::fromStdString(config.productName);
    if (productName.size() > kMaximumProductNameLength || !isPrintableAscii(productName))
        throw Failure("Invalid product name: use at most 126 printable ASCII characters");

    if (!templateFile.open(QIODevice::ReadOnly))
        throw Failure("Cannot read configuration file " + templatePath->toStdString() + ": " +
                      templateFile.errorString().toStdString());
    QString xml = decodeUtf16Le(templateFile.readAll());
    // The serial goes in first and its checked form cannot contain a placeholder. A product name
    // that happens to hold "{SERIAL_NUMBER}" stays literal, since that replacement is already
    // over.
    xml.replace("{SERIAL_NUMBER}", xmlEscaped(QString::fromStdString(config.serialNumber)));
    xml.replace("{PRODUCT_NAME}", xmlEscaped(productName));

    const QString workingPath = QFileInfo(toolPath()).absoluteDir().filePath("temp_config.xml");
    writeWorkingFile(workingPath, encodeUtf16Le(xml));
    debug("Config file: " + workingPath.toStdString() +
          (QFileInfo::exists(workingPath) ? " (exists)" : " (missing)"));
    debug("Config content: " + xml.left(500).toStdString());
    debug("Device index: " + std::to_string(deviceIndex));

    const QString index = QString::number(deviceIndex);
    // Built before the await: GCC 12 cannot keep a braced list of literals across one.
    const QStringList arguments{"scan", "prog", index, "temp_config.xml", "cycl", index};
    const ProcessResult result = co_await runFTProg(arguments);
    const std::string output = result.standardOutput.toStdString();
    const std::string error = result.standardError.toStdString();
    DebugLog::write("FTDI Program output: " + output);
    DebugLog::write("FTDI Program error output: " + error);
    DebugLog::write("FTDI Program exit code: " + std::to_string(result.exitCode));

    if (result.timedOut)
        throw Failure("Programming timed out after 2 minutes");
    const QString& out = result.standardOutput;
    // Looked at before the exit code, so a reported failure counts even when the tool exits with
    // 0.
    if (out.contains("Failed to program") || out.contains("Programming failed") ||
        out.contains("Error programming"))
        throw Failure(
            "Device programming failed. The output message indicates the programming operation "
            "was unsuccessful.");
    if (result.exitCode != 0) {
        const QString& err = result.standardError;
        // The first match decides: an error text with both "locked" and "permission" is reported
        // as a locked device.
        if (err.contains("locked"))
            throw Failure("Device is locked and cannot be reprogrammed");
        if (err.contains("not found") || err.contains("No devices"))
            throw Failure("Device not found. Please check connection.");
        if (err.contains("permission"))
            throw Failure("Permission denied. Try running as administrator.");
        throw Failure("Programming failed with exit code " + std::to_string(result.exitCode) +
                      ": " + error + "\nOutput: " + output);
    }
    // Exit code 0 is not enough: without a success phrase in the standard output the result is
    // treated as a failure.
    if (out.contains("successfully") || out.contains("Success") ||
        out.contains("Programmed successfully") || out.contains("Programming Complete"))
        co_return true;
    throw Failure("Programming result unclear. No success confirmation found in output:\n" +
                  output);
}

}  // namespace vg
