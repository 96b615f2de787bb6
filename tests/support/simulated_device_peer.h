#pragma once

#include <QDateTime>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/device_type.h"
#include "device/adc_type.h"
#include "device/device_commands.h"
#include "device/device_firmware_version.h"
#include "device/serial_port.h"
#include "platform/clock.h"

namespace vg::test {

// A force device on the far side of a serial line, byte for byte: it takes three-byte
// commands, answers the metadata, firmware and gain requests, and while logging streams
// sample lines at the rate it was set to, with a little deterministic noise. It plays a plate
// (one or two plates, CS5530 or ADS1220), a cable, a groin or a nordic device, and misbehaves
// on request.
//
// Time comes from the clock the code under test uses: output falls due when the clock reaches
// it, and is produced when the line is next looked at, so tests advance a manual clock and
// the device keeps pace. Replies are due one millisecond after their command.
//
// The counts of a channel are its load in newtons as raw counts (ForceConversions), times
// the channel's sensitivity factor (1 unless set: a load cell that reads low or high) and its
// ADC gain / 32768, as the device's gain scales its readings; so a calibration that writes
// gains changes what the device sends. The idle-rate command (1, 1, 0) gives 60 lines a
// second on a CS5530 and 20 on an ADS1220.
//
// Sample lines are framed by line feeds and end with a carriage return, one character per
// byte: cable "TTTTTTTT ±RRRRRRR\r" (device milliseconds, raw count), groin and nordic
// "±RRRRRRR ±RRRRRRR\r" (two channels), one plate "TTTTTTTTT" then four " ±RRRRRRR" and "\r"
// (46 characters), two plates the same with eight load cells (82 characters).
class SimulatedDevicePeer {
  public:
    struct Profile {
        DeviceType type = DeviceType::plate;
        ADCType adcType = ADCType::CS5530;
        bool secondPlate = false;
        // Plates report all three numbers in their metadata; the other devices only the major
        // number, as their firmware byte.
        DeviceFirmwareVersion firmware{1, 4, 2};
        // Per channel: four, or one for a one-channel device.
        std::vector<int> gains;
        // A blank device: it waits in its serial bootloader from the start (at 115200 baud).
        bool inBootloader = false;
    };

    static Profile plate(ADCType adcType = ADCType::CS5530, bool secondPlate = false);
    static Profile cable();
    static Profile groin();
    static Profile nordic();

    // A command as the device received it, with the device time it arrived at.
    struct ReceivedCommand {
        DeviceCommand bytes;
        std::int64_t atMs;
    };

    // How the bootloader answers a packet: its 8 bytes, only 5 of them, 12 bytes at once, 8
    // bytes followed by 4 more that arrive right after the reply was read, or nothing.
    enum class BootloaderReply { normal, shortReply, longAtOnce, trailingBytes, none };

    // A bootloader packet as the device received it, complete, with the device time it was.
    struct BootloaderPacket {
        std::uint8_t type;
        std::size_t length;
        std::int64_t atMs;
    };

    // The text the bootloader expects in INIT.
    static constexpr const char* bootloaderKey = "7E2C9A4F1D6B3805";

    // Ways to spoil the next sample line.
    enum class LineFault {
        doubleBlank,  // same length, one token more
        notANumber,   // same length and tokens, a token that is no number
        shortLine,    // one character short
    };

    SimulatedDevicePeer(const Clock& clock, Profile profile);

    // --- the line, as the port on the application's side uses it ---

    // Bytes from the application; every three make a command.
    void receive(std::span<const std::uint8_t> bytes);
    // Bytes due by now and not yet taken.
    std::size_t waiting();
    std::vector<std::uint8_t> take(std::size_t maxCount);
    // The device is gone (unplug()): the port fails every operation.
    bool isUnplugged() const { return unplugAtByte_ && delivered_ >= *unplugAtByte_; }
    bool refusesOpen() const { return refusesOpen_; }
    void setLineSettings(const SerialPortConfig& settings) { lineSettings_ = settings; }

    // --- what the device saw ---

    const Profile& profile() const { return profile_; }
    const std::vector<std::uint8_t>& received() const { return received_; }
    const std::vector<ReceivedCommand>& commands() const { return commands_; }
    // The command bytes only, in arrival order.
    std::vector<DeviceCommand> commandBytes() const;
    // The line settings the application set, none before it configured the port.
    const std::optional<SerialPortConfig>& lineSettings() const { return lineSettings_; }
    bool isLogging() const { return logging_; }
    // Samples per second of the current rate.
    double samplesPerSecond() const;
    const std::vector<int>& gains() const { return profile_.gains; }
    // Sample lines sent so far.
    std::size_t linesSent() const { return linesSent_; }

    // --- the load on the device ---
    // (Every change here and below takes effect from the clock's present time on.)

    // Newtons on plate 1 and plate 2 (spread evenly over their four cells), or on channels 1
    // and 2 of a groin or nordic device; a cable device pulls with the first.
    void setLoad(double first, double second = 0.0);
    // Newtons on each channel (the four cells of plate 1; channels 1 and 2 of a groin or
    // nordic device; channel 1 of a cable device); replaces what setLoad() gave plate 1.
    void setChannelLoads(const std::array<double, 4>& newtons);
    // Per channel, how much the load cell reads of its true load (1: exactly).
    void setSensitivity(const std::array<double, 4>& factors);
    // Counts of noise either side of the true count (3 unless set; 0: exact counts).
    void setNoiseCounts(int counts);
    // Plate 2 repeats the same counts, as a second plate that was unplugged does.
    void freezeSecondPlate(bool frozen);
    // The idle-rate command was the last rate command.
    bool isAtIdleRate() const { return rateCode_ == DeviceCommands::setSampleRateIdle()[1]; }

    // --- misbehaviour ---

    // Answers nothing and streams nothing; still records what it receives.
    void setSilent(bool silent);
    // Answers a command code with these bytes instead of its own reply; no bytes: no reply.
    void setReply(std::uint8_t commandCode, std::vector<std::uint8_t> reply);
    // Keeps streaming after a stop command, as if it never heard it.
    void setIgnoresStop(bool ignores) { ignoresStop_ = ignores; }
    // Lines the device still sends after it was told to stop.
    void setLinesAfterStop(int lines) { linesAfterStop_ = lines; }
    // Bytes that appear on the line now, between sample lines.
    void injectGarbage(std::span<const std::uint8_t> bytes);
    // The next line sent after now.
    void spoilNextLine(LineFault fault);
    // Pulled from the computer: nothing more arrives, every port operation fails.
    void unplug() { unplugAfter(0); }
    // Pulled after `bytes` more bytes reached the application, mid-line if it falls so.
    void unplugAfter(std::size_t bytes);
    // The port cannot be opened (another program holds it).
    void setRefusesOpen(bool refuses) { refusesOpen_ = refuses; }
    // From the packet with this number on (INIT is 1), the bootloader answers so.
    void setBootloaderReply(BootloaderReply reply, std::size_t fromPacket = 1);

    // --- the bootloader ---
    // After 2, 0, 0 (plates, groin and nordic devices) or 11, 0, 0 (the cable device) the
    // device is in its bootloader: a plate's then listens at 115200 baud, the others' at the
    // line's rate; bytes at another rate are lost. It takes BiFu SSBL packets, checks every
    // checksum, length, offset and the image's length and sum, answers each with 8 bytes
    // (byte 7: 1 when the packet passed its checks) and keeps the image it put together.

    bool inBootloader() const { return bootloader_.has_value(); }
    // The baud rate the bootloader listens at; none outside the bootloader.
    std::optional<int> bootloaderBaud() const { return bootloader_; }
    const std::vector<BootloaderPacket>& bootloaderPackets() const { return packets_; }
    // The image as the frames delivered it so far.
    const std::vector<std::uint8_t>& flashedImage() const { return image_; }
    // A COMMIT arrived for a complete image whose length and sum match INIT's.
    bool imageCommitted() const { return committed_; }
    // What failed the bootloader's checks, in order; empty when everything passed.
    const std::vector<std::string>& bootloaderFaults() const { return faults_; }
    // Bytes the bootloader lost, sent at a rate it does not listen at.
    std::size_t garbledBytes() const { return garbled_; }

  private:
    std::int64_t nowMs() const;
    // Produces every reply and line due by now, in time order.
    void produceDueOutput();
    void handle(const DeviceCommand& command, std::int64_t atMs);
    std::vector<std::uint8_t> ownReply(std::uint8_t commandCode) const;
    void enterBootloader(int baud);
    void receiveBootloaderByte(std::uint8_t b, std::int64_t atMs);
    // Checks the complete packet; whether it passed.
    bool checkPacket(const std::vector<std::uint8_t>& packet);
    void answerPacket(std::uint8_t type, bool passed, std::int64_t atMs);
    bool streaming() const;
    double periodMs() const { return 1000.0 / samplesPerSecond(); }
    void emitLine(double atMs);
    std::string sampleLine(double atMs);
    int noisyCount(double base, bool frozen);
    // The count of channel 0–3 of plate 1 (or of the smaller device) before noise.
    double channelCount(int channel) const;

    struct PendingReply {
        double dueMs;
        std::vector<std::uint8_t> bytes;
    };

    const Clock& clock_;
    QDateTime start_;
    Profile profile_;
    std::uint8_t rateCode_;
    std::vector<std::uint8_t> received_;
    std::vector<std::uint8_t> partialCommand_;
    std::vector<ReceivedCommand> commands_;
    std::optional<SerialPortConfig> lineSettings_;
    std::deque<PendingReply> replies_;
    std::deque<std::uint8_t> output_;
    std::size_t delivered_ = 0;
    std::size_t linesSent_ = 0;
    bool logging_ = false;
    double nextSampleMs_ = 0.0;
    int linesAfterStopLeft_ = 0;
    std::array<double, 4> channelLoads_{};
    std::array<double, 4> sensitivity_{1.0, 1.0, 1.0, 1.0};
    int noiseCounts_ = 3;
    double load2_ = 0.0;
    bool secondPlateFrozen_ = false;
    std::minstd_rand noise_{20240517};

    bool silent_ = false;
    std::map<std::uint8_t, std::vector<std::uint8_t>> replyOverrides_;
    bool ignoresStop_ = false;
    int linesAfterStop_ = 0;
    std::optional<LineFault> nextLineFault_;
    std::optional<std::size_t> unplugAtByte_;
    bool refusesOpen_ = false;

    std::optional<int> bootloader_;
    std::vector<std::uint8_t> packetBuffer_;
    std::vector<BootloaderPacket> packets_;
    std::vector<std::uint8_t> image_;
    std::optional<std::uint32_t> expectedLength_;
    std::uint32_t expectedSum_ = 0;
    bool committed_ = false;
    std::vector<std::string> faults_;
    std::size_t garbled_ = 0;
    BootloaderReply bootloaderReply_ = BootloaderReply::normal;
    std::size_t bootloaderReplyFrom_ = 1;
    // Bytes that follow a reply once it has been read.
    std::vector<std::uint8_t> trailing_;
};

}  // namespace vg::test
