#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "mfg_services/bridge_tool_programmer.h"

namespace vg {

// Programs FTDI FT230X bridges with FT_Prog-CmdLine: fills a per-device XML template with the
// serial number and product name and writes it, as UTF-16 little-endian, to
// "temp_config.xml" in the tool's folder (left there afterwards).
class FTDIProgrammer final : public BridgeToolProgrammer {
  public:
    // Fails to initialise with "Failed to initialize FTDI programmer: Exception:
    // FT_Prog-CmdLine… not found at …" or "… FTDI configuration directory not found at:\n…".
    FTDIProgrammer(ManufacturingTools tools, UsbBridgeScanner& scanner)
        : BridgeToolProgrammer(tools, scanner,
                               {ManufacturingTools::ftProg(), "ftdi_programming/templates",
                                "FTDI configuration directory", "FTDI"}) {}

    QCoro::Task<std::vector<CP2102Device>> listDevices() override;
    // Runs "scan prog <index> temp_config.xml cycl <index>"; failures are wrapped as "Failed
    // to program FTDI device: …". A product name outside printable ASCII or longer than 126
    // characters is refused; both placeholders are filled XML-escaped. A tool that runs
    // longer than two minutes is killed.
    QCoro::Task<bool> programDevice(int deviceIndex, CP2102Config config) override;
    bool validateSerialNumber(const std::string& serial, DeviceType deviceType) const override {
        return acceptsSerialNumber(serial, deviceType);
    }

    // The FTDI check: 1 to 15 characters, new form only (PL-R07, GR-R04, NO-R03, CB-R06).
    // Logs each refusal as an "FTDI Debug: " line.
    static bool acceptsSerialNumber(const std::string& serial, DeviceType deviceType);

    // FF FE, then every UTF-16 code unit low byte first.
    static QByteArray encodeUtf16Le(const QString& text);
    // UTF-16 LE after an FF FE mark; otherwise UTF-8, or UTF-16 LE when that is not valid.
    static QString decodeUtf16Le(const QByteArray& bytes);
    // The template of a device type inside the template folder; absent for other types.
    std::optional<QString> getConfigPath(DeviceType deviceType) const;

  private:
    QCoro::Task<ProcessResult> runFTProg(QStringList arguments);
    QCoro::Task<bool> program(int deviceIndex, CP2102Config config);
    // Replaces the working file with the bytes, whole, or fails saying why.
    static void writeWorkingFile(const QString& path, const QByteArray& bytes);
};

}  // namespace vg
