#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_type.h"
#include "device/available_usb_device.h"
#include "device/serial_port.h"
#include "device/serial_port_info.h"
#include "device/usb_device_communicator.h"
#include "mfg_services/serial_line_assembler.h"
#include "platform/periodic_timer.h"

namespace vg {

class CalibrationService;
class Clock;
class SerialPortEnumerator;

// The state and operations of the manual calibration tab: it opens one device's serial port
// itself, puts the device at its idle sample rate, reads its gains, streams and smooths its
// sample lines, tares, and for each channel writes a new gain that makes a known weight read
// true, recording it in the cloud. A Tenvo device has one channel, an Adlox device two, every
// other device takes the four-channel plate path.
//
// The screen attaches when it is first shown and disposes when it goes for good; steps said
// to run "while shown" run only in between. changed() is one screen update. Operations never
// fail to their caller (their outcome shows in the status), and an operation left running
// when the state goes stops at its next step.
class CalibrationTabState : public QObject {
    Q_OBJECT

  public:
    static constexpr int defaultGain = 32768;
    static constexpr std::chrono::milliseconds pollInterval{10};
    static constexpr std::size_t maxReadSize = 1024;
    // Why Set refuses a target weight that is no weight (empty, not a number, not above 0): a
    // gain computed from a guess would make the device read wrong.
    static constexpr const char* noTargetWeightText =
        "Enter the target weight in grams before pressing Set";
    static constexpr int autoTareLines = 10;
    // Why a channel's Set and Reset cannot act: they write to the device.
    static constexpr const char* notConnectedText = "Set and Reset work once a device is connected";
    // Why Connect cannot act: nothing is listed, or nothing of the list is chosen.
    static constexpr const char* noDeviceText =
        "No device to connect: plug one in, then search again";
    static constexpr const char* noChoiceText = "Please select a device";
    // The poll found the port gone.
    static constexpr const char* connectionLostText =
        "Connection lost: Device disconnected or port not found";
    // Connect found another board at the chosen port than the last search listed there (one
    // swapped in, which the system gave the same port name): what the tab records would be
    // recorded under the serial of the board listed, so it connects nothing.
    static constexpr const char* notListedDeviceText =
        "Not connected: the device at this port is not the one listed. Search again, then "
        "connect";
    // The weights the devices are calibrated with, in grams: a Tenvo device's, an Adlox
    // device's and a plate's (every other device takes the plate path).
    static constexpr const char* tenvoTargetGrams = "20036";
    static constexpr const char* adloxTargetGrams = "16130";
    static constexpr const char* plateTargetGrams = "20011";
    static constexpr int linesPerRepaint = 3;
    static constexpr double smoothing = 0.15;

    using Values = std::array<double, 4>;

    // `tabSerialNumber`: the serial number calibrations are recorded under (the workflow's);
    // none records them under the device's USB serial number.
    CalibrationTabState(const SerialPortEnumerator& ports, CalibrationService& calibrationService,
                        Clock& clock, std::optional<std::string> tabSerialNumber,
                        QObject* parent = nullptr);
    // Disposes.
    ~CalibrationTabState() override;

    // The screen is shown for the first time: the device list is filled.
    void attach();
    // The screen goes for good: polling stops and the port is closed, the screen is not
    // updated again.
    void dispose();
    bool isShown() const { return shown_; }

    // --- what the screen reads ---
    const std::vector<AvailableUsbDevice>& availableDevices() const { return availableDevices_; }
    const std::optional<std::string>& selectedPort() const { return selectedPort_; }
    bool isConnected() const { return isConnected_; }
    bool isConnecting() const { return isConnecting_; }
    bool isReadingGains() const { return isReadingGains_; }
    const std::string& targetWeightText() const { return targetWeightText_; }
    const std::string& statusMessage() const { return statusMessage_; }
    const std::optional<QDateTime>& lastGainRead() const { return lastGainRead_; }
    bool isTenvo() const { return isTenvo_; }
    bool isAdlox() const { return isAdlox_; }
    const Values& displayedValues() const { return displayedValues_; }
    const Values& tareOffsets() const { return tareOffsets_; }
    const Values& currentGains() const { return currentGains_; }
    const Values& smoothedValues() const { return smoothedValues_; }
    const std::optional<std::string>& serialNumber() const { return serialNumber_; }
    // The serial number calibrations are recorded under when one was given; none: the
    // connected device's own.
    const std::optional<std::string>& tabSerialNumber() const { return tabSerialNumber_; }
    const std::optional<DeviceType>& deviceType() const { return deviceType_; }
    bool hasOpenPort() const { return port_ != nullptr; }
    // notConnectedText while no device is connected; none once one is.
    std::optional<std::string> channelActionsRefusal() const;
    // Why Connect has nothing to connect (noDeviceText, noChoiceText); none while a device is
    // chosen, connecting or connected.
    std::optional<std::string> connectRefusal() const;
    // 1 for a Tenvo device, 2 for an Adlox device, else 4.
    int channelCount() const;
    // The type whose conversion the screen shows: cable for Tenvo, groin for Adlox, else the
    // device's type, or plate.
    DeviceType displayDeviceType() const;
    // "just now", "12 min ago", "3 hours ago".
    std::string formatTime(const QDateTime& time) const;

    // --- what the screen does ---
    void selectPort(const std::string& portName);
    // The operator's weight, for the device chosen in the list (the connected one while
    // connected): it stays when that device connects again. A device without a known serial
    // is never known to connect again: it gets its type's weight.
    void setTargetWeightText(std::string text);
    void detectDevices();
    // The same with ports listed elsewhere (off the UI thread, while the screen shows a ring).
    void takeDetectedPorts(const std::vector<SerialPortInfo>& listed);
    QCoro::Task<> connect();
    void disconnect(bool updateUI = true);
    QCoro::Task<bool> requestCurrentGains();
    void tare();
    QCoro::Task<> calibrateChannel(int channel);
    QCoro::Task<> resetChannelGain(int channel);
    // Writes the gain to the device (fails when no port is open or the write fails).
    QCoro::Task<> setChannelGain(int channel, int gain);

    // --- the receive path ---
    void pollSerialData();
    void handleSerialData(std::span<const std::uint8_t> bytes);
    void parseForceData(const std::vector<std::string_view>& parts);
    void parseAdloxData(const std::vector<std::string_view>& parts);
    void parseTenvoData(const std::vector<std::string_view>& parts);
    void parseGainResponse(const std::vector<int>& gains);

  signals:
    void changed();

  private:
    // The device list's entry for a port, or a placeholder without a type.
    struct PortEntry {
        std::string portName;
        std::string productName;
        std::string serialNumber;
        std::optional<DeviceType> deviceType;

        static PortEntry of(const AvailableUsbDevice& device);
        static PortEntry placeholder(const std::string& portName);
    };

    PortEntry entryFor(const std::string& portName) const;
    // The entry of the device the system lists at the port now, as a search would offer it, or
    // the placeholder. Throws SerialPortError when the system cannot be asked.
    PortEntry entryListedNow(const std::string& portName) const;
    // A device that connects gets its own type's target weight back, unless the text was
    // set for this same device.
    void takeTargetWeightFor(const PortEntry& entry);
    void dispatchLine(const std::string& line);
    // The values of channels 0, 1, … from these parts of the line.
    void parseChannels(const std::vector<std::string_view>& parts,
                       std::initializer_list<std::size_t> partOfChannel, const char* failureLine);
    void acceptFrame(const Values& values);
    // After a wait: whether the state still exists and is shown.
    static bool stillShown(const QPointer<CalibrationTabState>& self);
    // With no device to write to: the status says so, and true.
    bool refuseChannelAction();
    // True when the gain was written, whether or not the tab is still shown.
    QCoro::Task<bool> writeChannelGain(int channel, int gain);
    // A calibration record of one channel, taken before the gain is written: the record goes
    // out even when the tab goes during the write, as the gain is then in the device.
    struct ChannelRecord {
        CalibrationService* service = nullptr;
        std::string serialNumber;
        std::optional<DeviceType> deviceType;
        int channel = 0;
        int gain = 0;
        double referenceGrams = 0.0;
        double tareOffset = 0.0;
        const char* savedLine = "";
        const char* failedLine = "";
    };
    ChannelRecord channelRecord(int channel, int gain, double referenceGrams, double tareOffset,
                                const char* savedLine, const char* failedLine) const;
    // Sends the record when the device's serial number and type are known.
    static QCoro::Task<> recordChannel(ChannelRecord record);
    // Stops polling, closes the port (a failure to close is only logged) and forgets the
    // automatic tare.
    void closePort();
    void releaseConnection();
    // A connect begins: the readings, tare and gains of the device connected before go.
    void forgetPreviousDevice();
    // A connect that ends without a connection: released, and the status says why.
    void endFailedConnect(std::string status);
    // The poll found the port gone: the connection is released, the readings of the gone
    // device are cleared, and the status says so.
    void loseConnection();
    void notify();

    const SerialPortEnumerator& ports_;
    CalibrationService& calibrationService_;
    Clock& clock_;
    std::optional<std::string> tabSerialNumber_;

    std::shared_ptr<SerialPort> port_;
    PeriodicTimer pollTimer_;
    std::shared_ptr<const UsbDeviceCommunicator> deviceCommunicator_;
    bool isConnected_ = false;
    bool isConnecting_ = false;
    std::optional<std::string> selectedPort_;
    std::vector<AvailableUsbDevice> availableDevices_;
    std::optional<std::string> serialNumber_;
    std::optional<DeviceType> deviceType_;
    std::string targetWeightText_ = plateTargetGrams;
    // The known USB serial number of the device the target weight text was set for; none
    // before any, and for a device without one.
    std::optional<std::string> targetWeightDevice_;
    Values currentGains_{defaultGain, defaultGain, defaultGain, defaultGain};
    Values displayedValues_{};
    Values tareOffsets_{};
    bool isReadingGains_ = false;
    std::optional<QDateTime> lastGainRead_;
    bool isTenvo_ = false;
    bool isAdlox_ = false;
    Values smoothedValues_{};
    int repaintCounter_ = 0;
    bool autoTared_ = false;
    int autoTareCount_ = 0;
    std::string statusMessage_;
    SerialLineAssembler lineBuffer_{"CalibrationTab"};

    bool shown_ = false;
    bool disposed_ = false;
};

}  // namespace vg
