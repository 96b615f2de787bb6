#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_type.h"
#include "device/device.h"
#include "device/firmware/bifu_ssbl_packet.h"
#include "device/firmware/firmware_uploader.h"
#include "device/serial_port.h"
#include "device/serial_port_enumerator.h"
#include "platform/clock.h"

namespace vg {

class DeviceConnectionProvider;

// Sends a firmware image to a device's serial bootloader in BiFu SSBL packets, each answered
// by 8 bytes within 2 s. Two ways in: over the application's open USB connection, after
// commanding the connected device into its bootloader (updateWithExistingConnection), or by
// finding a device that already waits in its bootloader on a port of a known USB bridge chip
// (forceDisconnectAndUpload, for blank devices). Progress (percent) and status texts are
// signalled as they happen; the last error text stays until the next start or resetError().
//
// One instance lives in the firmware update provider. Everything runs on the UI thread; the
// connection's poll loop is paused while the uploader talks to the port, so it is the port's
// only reader. The uploader never fails to its caller: every failure is false plus error().
class UsbFirmwareUploader : public FirmwareUploader {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds replyTimeout{2000};
    static constexpr std::chrono::milliseconds replyPollInterval{1};
    static constexpr std::chrono::milliseconds replyReadTimeout{100};
    static constexpr std::chrono::milliseconds packetWriteTimeout{1000};
    static constexpr std::chrono::milliseconds commandWriteTimeout{300};
    // Between the steps that move a running device into its bootloader.
    static constexpr std::chrono::milliseconds commandSettleTime{300};
    static constexpr std::chrono::milliseconds logDrainDelay{100};
    static constexpr std::chrono::milliseconds portOpenSettleTime{200};
    static constexpr std::chrono::milliseconds transferStartDelay{1000};
    // After a packet, before its reply is read: INIT and COMMIT, and FRAMEs to the STM32
    // bootloaders (the cable device's takes frames at once).
    static constexpr std::chrono::milliseconds controlPacketWait{250};
    static constexpr std::chrono::milliseconds stm32FrameWait{150};
    static constexpr int bootloaderBaudRate = 115'200;
    static constexpr std::size_t replyLength = 8;

    // A USB bridge chip whose port may hold a device waiting in its bootloader, and the kind
    // of device a blank one (no USB serial) on it is.
    struct BootloaderBridge {
        int vendorId;
        int productId;
        const char* chip;
        DeviceType blankDeviceType;
    };
    static constexpr std::array<BootloaderBridge, 3> bootloaderBridges{{
        {0x303A, 0x8156, "ESP32-S3 native USB", DeviceType::cable},
        {0x10C4, 0xEA60, "Silicon Labs CP210x", DeviceType::plate},
        {0x0403, 0x6015, "FTDI FT230X", DeviceType::cable},
    }};

    // `keyText` is the text the bootloaders expect in INIT (a setting of the build).
    UsbFirmwareUploader(DeviceConnectionProvider& connection, const SerialPortEnumerator& ports,
                        std::string keyText, Clock& clock = Clock::system(),
                        QObject* parent = nullptr);
    ~UsbFirmwareUploader() override;

    // Commands the connected device into its bootloader (3,0,0; then 2,0,0, or 11,0,0 for a
    // cable device; a plate's port then switches to 115200 baud) and uploads the image. The
    // application's connection is disconnected when it ends, successful or not.
    QCoro::Task<bool> updateWithExistingConnection(std::shared_ptr<SerialPort> port,
                                                   std::shared_ptr<const Device> device,
                                                   QString imagePath);
    // Uploads firmwareFilePath() to the first device found waiting in its bootloader.
    QCoro::Task<bool> forceDisconnectAndUpload();
    // Closes a port this uploader opened.
    void dispose();

    const std::shared_ptr<const Device>& device() const { return device_; }
    // The port of the device the last forced upload found waiting in its bootloader, which
    // need not be the port an operator chose; none until one was found.
    const std::optional<std::string>& bootloaderPort() const { return bootloaderPort_; }

    // The first of "GROIN", "NORDIC", "CABLE", "PLATE" that the upper-cased serial contains;
    // notOurDevice for none.
    static DeviceType getDeviceTypeFromSerialNumber(std::string_view serialNumber);
    // 115200 baud 8N1 without flow control; the modem lines stay as they are.
    static SerialPortConfig bootloaderPortConfig();

  private:
    QCoro::Task<std::shared_ptr<const Device>> connectToFirstAvailableDevice();
    QCoro::Task<bool> sendProgramToDevice(std::vector<BiFuSSBLPacket> packets);
    QCoro::Task<> sendPacket(const std::shared_ptr<SerialPort>& port, const BiFuSSBLPacket& packet,
                             std::size_t number, std::size_t count);
    QCoro::Task<std::optional<std::vector<std::uint8_t>>> readWithTimeout(
        std::shared_ptr<SerialPort> port);
    QCoro::Task<bool> upload();
    std::vector<BiFuSSBLPacket> processFirmwareFile() const;
    std::chrono::milliseconds waitAfter(const BiFuSSBLPacket& packet) const;
    void startDeviceLogging();
    void closePort();

    DeviceConnectionProvider& connection_;
    const SerialPortEnumerator& ports_;
    std::string keyText_;

    std::shared_ptr<SerialPort> port_;
    std::shared_ptr<const Device> device_;
    std::optional<std::string> bootloaderPort_;
};

}  // namespace vg
