/*
 * Plays the device at the far end of a line, driven by a clock instead of threads or timers. Bytes
 * passed to receive() are gathered into three-byte commands or, once the bootloader is entered,
 * into packets; waiting() and take() hand back what the device has sent. Output is made only on
 * demand: produceDueOutput() catches up with the clock, merging queued replies and sample lines by
 * the time they fall due. Setters that alter the sample lines call it first, so lines already due
 * still show the old state.
 */
#include "support/simulated_device_peer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "device/force_conversions.h"

namespace vg::test {
namespace {

// Added to the time of the command or packet, so a reply can be read only after the clock has
// moved on.
constexpr double kReplyDelayMs = 1.0;
constexpr int kMaxCount = 9'999'999;  // seven digits after the sign
constexpr double kDefaultGain = 32768.0;
constexpr std::uint8_t kLineFeed = '\n';
constexpr int kBlankBootloaderBaud = 115'200;
constexpr int kDefaultLinkBaud = 1'000'000;
// With the 12 bytes that precede the data in a FRAME, the longest packet accepted is 140 bytes.
constexpr std::size_t kMaxFrameData = 128;

// Least significant byte first: 00 01 00 00 gives 256. The caller must make sure that four bytes
// follow the offset.
std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

std::uint32_t sumOf(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    return sum;
}

struct RateStep {
    std::uint8_t code;
    double samplesPerSecond;
};

// The rates the converters run at for each rate code.
constexpr std::array<RateStep, 6> kCs5530Rates = {
    {{3, 30.0}, {1, 60.0}, {0, 120.0}, {12, 240.0}, {11, 480.0}, {10, 960.0}}};
// Code 1 is the idle rate the calibration tools ask for; the ADS1220 idles at its slowest.
constexpr std::array<RateStep, 5> kAds1220Rates = {
    {{0, 20.0}, {1, 20.0}, {2, 88.77}, {3, 173.09}, {6, 988.4}}};

// None for a code the converter does not have, which is how handle() knows to ignore a rate
// change. The same code can differ between converters: 1 means 60 samples per second on the CS5530
// and 20 on the ADS1220.
std::optional<double> samplesPerSecondOf(ADCType adc, std::uint8_t code) {
    const auto find = [code](const auto& table) -> std::optional<double> {
        for (const RateStep& step : table) {
            if (step.code == code)
                return step.samplesPerSecond;
        }
        return std::nullopt;
    };
    return adc == ADCType::CS5530 ? find(kCs5530Rates) : find(kAds1220Rates);
}

// Fixed width, a sign and seven digits: 1234 gives "+0001234". The clamp keeps larger counts from
// widening the line.
std::string signedCount(int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%+08d", std::clamp(count, -kMaxCount, kMaxCount));
    return text;
}

// Zero-padded and wrapping at the field's width: with 8 digits, 123 gives "00000123" and
// 100,000,000 starts again at zero.
std::string deviceTime(std::int64_t ms, int digits) {
    char text[24];
    const auto modulus = static_cast<std::int64_t>(std::pow(10, digits));
    std::snprintf(text, sizeof text, "%0*lld", digits, static_cast<long long>(ms % modulus));
    return text;
}

}  // namespace

SimulatedDevicePeer::Profile SimulatedDevicePeer::plate(ADCType adcType, bool secondPlate) {
    return {DeviceType::plate, adcType, secondPlate, {1, 4, 2}, {32768, 32768, 32768, 32768}};
}

SimulatedDevicePeer::Profile SimulatedDevicePeer::cable() {
    return {DeviceType::cable, ADCType::ADS1220, false, {5, 0, 0}, {32768}};
}

SimulatedDevicePeer::Profile SimulatedDevicePeer::groin() {
    return {DeviceType::groin, ADCType::CS5530, false, {3, 0, 0}, {32768, 32768, 32768, 32768}};
}

SimulatedDevicePeer::Profile SimulatedDevicePeer::nordic() {
    return {DeviceType::nordic, ADCType::CS5530, false, {4, 0, 0}, {32768, 32768, 32768, 32768}};
}

// The clock's time at construction is the device's zero; every due time and printed time counts
// from there. The starting rate code gives 60 samples per second on the CS5530 and 88.77 on the
// ADS1220.
SimulatedDevicePeer::SimulatedDevicePeer(const Clock& clock, Profile profile)
    : clock_(clock),
      start_(clock.now()),
      profile_(std::move(profile)),
      rateCode_(profile_.adcType == ADCType::CS5530 ? 1 : 2) {
    if (profile_.inBootloader)
        bootloader_ = kBlankBootloaderBaud;
}

std::int64_t SimulatedDevicePeer::nowMs() const {
    return start_.msecsTo(clock_.now());
}

std::vector<DeviceCommand> SimulatedDevicePeer::commandBytes() const {
    std::vector<DeviceCommand> bytes;
    for (const ReceivedCommand& command : commands_)
        bytes.push_back(command.bytes);
    return bytes;
}

double SimulatedDevicePeer::samplesPerSecond() const {
    return samplesPerSecondOf(profile_.adcType, rateCode_).value_or(60.0);
}

void SimulatedDevicePeer::setLoad(double first, double second) {
    produceDueOutput();
    switch (profile_.type) {
        case DeviceType::groin:
        case DeviceType::nordic:
            channelLoads_ = {first, second, 0.0, 0.0};
            break;
        case DeviceType::cable:
            channelLoads_ = {first, 0.0, 0.0, 0.0};
            break;
        default:
            // A plate's load is shared evenly by its four cells: 800 N puts 200 N on each.
            channelLoads_.fill(first / 4.0);
            break;
    }
    load2_ = second;
}

void SimulatedDevicePeer::setChannelLoads(const std::array<double, 4>& newtons) {
    produceDueOutput();
    channelLoads_ = newtons;
}

void SimulatedDevicePeer::setSensitivity(const std::array<double, 4>& factors) {
    produceDueOutput();
    sensitivity_ = factors;
}

void SimulatedDevicePeer::setNoiseCounts(int counts) {
    produceDueOutput();
    noiseCounts_ = std::max(counts, 0);
}

// Freezing takes only the noise off the second plate's counts, so they repeat exactly while the
// load stays the same.
void SimulatedDevicePeer::freezeSecondPlate(bool frozen) {
    produceDueOutput();
    secondPlateFrozen_ = frozen;
}

// While silent, commands are still recorded but not carried out and no sample lines are made;
// replies already queued still go out.
void SimulatedDevicePeer::setSilent(bool silent) {
    produceDueOutput();
    silent_ = silent;
}

void SimulatedDevicePeer::spoilNextLine(LineFault fault) {
    produceDueOutput();
    nextLineFault_ = fault;
}

// Replaces the device's own answer to a metadata or gains request; an empty reply makes it give
// none.
void SimulatedDevicePeer::setReply(std::uint8_t commandCode, std::vector<std::uint8_t> reply) {
    replyOverrides_[commandCode] = std::move(reply);
}

void SimulatedDevicePeer::injectGarbage(std::span<const std::uint8_t> bytes) {
    produceDueOutput();
    output_.insert(output_.end(), bytes.begin(), bytes.end());
}

void SimulatedDevicePeer::unplugAfter(std::size_t bytes) {
    // Stored as a position in the whole delivered stream: after 100 bytes taken, unplugAfter(5)
    // stops delivery at byte 105.
    unplugAtByte_ = delivered_ + bytes;
}

void SimulatedDevicePeer::receive(std::span<const std::uint8_t> bytes) {
    // Lines due before this moment must come out before a command can stop them or change their
    // rate.
    produceDueOutput();
    const std::int64_t now = nowMs();
    for (std::uint8_t b : bytes) {
        received_.push_back(b);
        // Tested for every byte, because a command earlier in the same span may have just entered
        // the bootloader.
        if (bootloader_) {
            receiveBootloaderByte(b, now);
            continue;
        }
        partialCommand_.push_back(b);
        // An incomplete command is kept for the next call, so the sender may split it anywhere.
        if (partialCommand_.size() == 3) {
            const DeviceCommand command = {partialCommand_[0], partialCommand_[1],
                                           partialCommand_[2]};
            partialCommand_.clear();
            handle(command, now);
        }
    }
}

std::size_t SimulatedDevicePeer::waiting() {
    produceDueOutput();
    std::size_t available = output_.size();
    if (unplugAtByte_)
        available = std::min(available, *unplugAtByte_ - std::min(*unplugAtByte_, delivered_));
    return available;
}

std::vector<std::uint8_t> SimulatedDevicePeer::take(std::size_t maxCount) {
    const std::size_t count = std::min(maxCount, waiting());
    std::vector<std::uint8_t> bytes(output_.begin(), output_.begin() + count);
    output_.erase(output_.begin(), output_.begin() + count);
    delivered_ += count;
    // Bytes that trail a bootloader reply arrive once the reply has been read.
    if (count > 0 && output_.empty() && !trailing_.empty()) {
        output_.insert(output_.end(), trailing_.begin(), trailing_.end());
        trailing_.clear();
    }
    return bytes;
}

// --- the bootloader ---

void SimulatedDevicePeer::setBootloaderReply(BootloaderReply reply, std::size_t fromPacket) {
    bootloaderReply_ = reply;
    // Counts from 1, since a packet is recorded before it is answered: 2 leaves the first reply
    // normal and changes those from the second packet on.
    bootloaderReplyFrom_ = fromPacket;
}

// Sample lines stop at once, including those still owed after a stop command, and a half-received
// command is dropped.
void SimulatedDevicePeer::enterBootloader(int baud) {
    bootloader_ = baud;
    logging_ = false;
    linesAfterStopLeft_ = 0;
    partialCommand_.clear();
}

void SimulatedDevicePeer::receiveBootloaderByte(std::uint8_t b, std::int64_t atMs) {
    const int lineBaud = lineSettings_ ? lineSettings_->baudRate : kDefaultLinkBaud;
    // At the wrong baud rate a byte is only counted as garbled; it never reaches the packet
    // buffer, so no reply follows.
    if (lineBaud != *bootloader_) {
        ++garbled_;
        return;
    }
    packetBuffer_.push_back(b);
    // The length field sits in bytes 4 and 5, so nothing can be judged before six bytes are there.
    if (packetBuffer_.size() < 6)
        return;
    const std::size_t length = packetBuffer_[4] | (packetBuffer_[5] << 8);
    // A length out of range drops the bytes gathered so far and gets no reply, unlike a packet
    // that fails checkPacket(), which is answered as refused.
    if (length < 8 || length > 12 + kMaxFrameData) {
        faults_.push_back("packet length " + std::to_string(length));
        packetBuffer_.clear();
        return;
    }
    if (packetBuffer_.size() < length)
        return;
    const std::vector<std::uint8_t> packet = std::exchange(packetBuffer_, {});
    // Recorded before the check, so the number in a fault's text counts from 1 and includes the
    // faulty packet.
    packets_.push_back({packet[6], length, atMs});
    const bool passed = checkPacket(packet);
    answerPacket(packet[6], passed, atMs);
}

// Notes the first rule a packet breaks and gives false. State changes only after all checks of its
// type have passed, so a refused FRAME leaves the image as it was and can be sent again.
bool SimulatedDevicePeer::checkPacket(const std::vector<std::uint8_t>& packet) {
    const auto fault = [this](const std::string& what) {
        faults_.push_back("packet " + std::to_string(packets_.size()) + ": " + what);
        return false;
    };
    // The first four bytes hold the sum of all bytes after them.
    if (u32At(packet, 0) != sumOf(std::span(packet).subspan(4)))
        return fault("checksum");
    if (packet[7] != 0)
        return fault("byte 7");
    switch (packet[6]) {
        case 1: {
            if (packet.size() != 36)
                return fault("INIT length");
            const std::string key(packet.begin() + 8, packet.begin() + 24);
            if (key != bootloaderKey)
                return fault("INIT key text");
            if (u32At(packet, 24) != 1)
                return fault("INIT word 1");
            // INIT announces the image's length and byte sum, against which the frames and the
            // COMMIT are checked, and discards any image gathered before.
            expectedLength_ = u32At(packet, 28);
            expectedSum_ = u32At(packet, 32);
            image_.clear();
            committed_ = false;
            return true;
        }
        case 2: {
            // Wraps for a packet shorter than 12 bytes, but the size check below returns before
            // the value is used.
            const std::size_t n = packet.size() - 12;
            if (!expectedLength_)
                return fault("FRAME before INIT");
            if (packet.size() < 13)
                return fault("empty FRAME");
            // Frames must follow each other without gap or repeat: after a first frame of 128
            // bytes, the next must carry offset 128.
            if (u32At(packet, 8) != image_.size())
                return fault("FRAME offset " + std::to_string(u32At(packet, 8)));
            if (image_.size() + n > *expectedLength_)
                return fault("FRAME beyond the image");
            image_.insert(image_.end(), packet.begin() + 12, packet.end());
            return true;
        }
        case 3:
            if (packet.size() != 8)
                return fault("COMMIT length");
            if (!expectedLength_ || image_.size() != *expectedLength_)
                return fault("COMMIT of an incomplete image");
            if (sumOf(image_) != expectedSum_)
                return fault("image sum");
            committed_ = true;
            return true;
        default:
            return fault("type " + std::to_string(packet[6]));
    }
}

void SimulatedDevicePeer::answerPacket(std::uint8_t type, bool passed, std::int64_t atMs) {
    // Byte sum, length 8, type and verdict. An accepted FRAME sums 8 + 0 + 2 + 1 = 11 and is
    // answered 0B 00 00 00 08 00 02 01.
    std::vector<std::uint8_t> reply = {0, 0, 0, 0, 8, 0, type, static_cast<std::uint8_t>(passed)};
    const std::uint32_t sum = sumOf(std::span(reply).subspan(4));
    for (std::size_t i = 0; i < 4; ++i)
        reply[i] = static_cast<std::uint8_t>(sum >> (8 * i));
    const BootloaderReply mode =
        packets_.size() >= bootloaderReplyFrom_ ? bootloaderReply_ : BootloaderReply::normal;
    switch (mode) {
        case BootloaderReply::normal:
            break;
        case BootloaderReply::shortReply:
            reply.resize(5);
            break;
        case BootloaderReply::longAtOnce:
            // The extra bytes come in the same batch as the reply, whose length field still says
            // 8; trailingBytes holds them back until take() has emptied the output.
            reply.insert(reply.end(), {0xAA, 0xBB, 0xCC, 0xDD});
            break;
        case BootloaderReply::trailingBytes:
            trailing_ = {0xAA, 0xBB, 0xCC, 0xDD};
            break;
        case BootloaderReply::none:
            return;
    }
    replies_.push_back({static_cast<double>(atMs) + kReplyDelayMs, std::move(reply)});
}

void SimulatedDevicePeer::handle(const DeviceCommand& command, std::int64_t atMs) {
    commands_.push_back({command, atMs});
    if (silent_)
        return;
    const std::uint8_t code = command[0];
    switch (code) {
        case DeviceCommands::CMD_ENTER_BOOTLOADER:
            // The cable enters its bootloader by the other command below. A plate's always listens
            // at 115,200 baud, so the sender must change its line rate first; the other types stay
            // at the line's current rate.
            if (profile_.type != DeviceType::cable)
                enterBootloader(profile_.type == DeviceType::plate
                                    ? kBlankBootloaderBaud
                                    : (lineSettings_ ? lineSettings_->baudRate : kDefaultLinkBaud));
            return;
        case DeviceCommands::CMD_UPLOAD_FIRMWARE:
            if (profile_.type == DeviceType::cable)
                enterBootloader(lineSettings_ ? lineSettings_->baudRate : kDefaultLinkBaud);
            return;
        case DeviceCommands::CMD_CONTROL_LOG:
            // A repeated start is ignored, so it does not shift the time of the next line. The
            // first line comes one period after the start.
            if (command[1] == 1 && !logging_) {
                logging_ = true;
                nextSampleMs_ = static_cast<double>(atMs) + periodMs();
            } else if (command[1] == 0 && logging_ && !ignoresStop_) {
                logging_ = false;
                // The device may send a few more lines after the stop, as a set number still owed.
                linesAfterStopLeft_ = linesAfterStop_;
            }
            return;
        case DeviceCommands::CMD_SET_SAMPLE_RATE:
            // An unknown code leaves rate and timing alone; a known one puts the next line a full
            // new period from now.
            if (samplesPerSecondOf(profile_.adcType, command[1])) {
                rateCode_ = command[1];
                nextSampleMs_ = static_cast<double>(atMs) + periodMs();
            }
            return;
        case DeviceCommands::CMD_REQUEST_METADATA:
        case DeviceCommands::CMD_GET_ALL_ADC_GAINS: {
            const auto overridden = replyOverrides_.find(code);
            std::vector<std::uint8_t> reply =
                overridden != replyOverrides_.end() ? overridden->second : ownReply(code);
            if (!reply.empty())
                replies_.push_back({static_cast<double>(atMs) + kReplyDelayMs, std::move(reply)});
            return;
        }
        default:
            break;
    }
    const int channel = code - DeviceCommands::CMD_SET_ADC_GAIN_CHANNEL_0;
    if (channel >= 0 && channel < static_cast<int>(profile_.gains.size()))
        profile_.gains[channel] = (command[1] << 8) | command[2];
    // Load-cell and unknown commands (3, 0, 0 among them) change nothing the line shows.
}

std::vector<std::uint8_t> SimulatedDevicePeer::ownReply(std::uint8_t commandCode) const {
    if (commandCode == DeviceCommands::CMD_GET_ALL_ADC_GAINS) {
        std::vector<std::uint8_t> reply;
        for (int gain : profile_.gains) {
            // Low byte first, the reverse of the set command: 32768 goes out as 00 80.
            reply.push_back(static_cast<std::uint8_t>(gain & 0xFF));
            reply.push_back(static_cast<std::uint8_t>(gain >> 8));
        }
        return reply;
    }
    const DeviceFirmwareVersion& v = profile_.firmware;
    // Only a plate reports its full version, second plate and converter; the other types answer
    // with the major number alone.
    if (profile_.type != DeviceType::plate)
        return {static_cast<std::uint8_t>(v.major())};
    return {static_cast<std::uint8_t>(v.major()), static_cast<std::uint8_t>(v.minor()),
            static_cast<std::uint8_t>(v.patch()),
            static_cast<std::uint8_t>(profile_.secondPlate ? 1 : 0),
            static_cast<std::uint8_t>(profile_.adcType == ADCType::CS5530 ? 1 : 0)};
}

bool SimulatedDevicePeer::streaming() const {
    return !silent_ && (logging_ || linesAfterStopLeft_ > 0);
}

// Makes everything due up to and including now, however far the clock has jumped, in the order the
// device would have sent it. Replies share one delay and are queued in order of arrival, so
// looking at the front one is enough.
void SimulatedDevicePeer::produceDueOutput() {
    const auto now = static_cast<double>(nowMs());
    constexpr double never = std::numeric_limits<double>::infinity();
    for (;;) {
        const double nextReply = replies_.empty() ? never : replies_.front().dueMs;
        const double nextLine = streaming() ? nextSampleMs_ : never;
        if (std::min(nextReply, nextLine) > now)
            return;
        // On a tie the reply goes first; both are appended whole, so a reply never splits a line.
        if (nextReply <= nextLine) {
            output_.insert(output_.end(), replies_.front().bytes.begin(),
                           replies_.front().bytes.end());
            replies_.pop_front();
        } else {
            emitLine(nextLine);
            // Steps from the due time, not from now, so a late call still gives evenly spaced
            // lines with their own times.
            nextSampleMs_ += periodMs();
            if (!logging_)
                --linesAfterStopLeft_;
        }
    }
}

void SimulatedDevicePeer::emitLine(double atMs) {
    std::string line = sampleLine(atMs);
    if (nextLineFault_) {
        const std::size_t blank = line.find(' ');
        switch (*nextLineFault_) {
            case LineFault::doubleBlank:
                // Overwrites the sign after the first blank, so the line keeps its length:
                // "+0001234" becomes " 0001234".
                line[blank + 1] = ' ';
                break;
            case LineFault::notANumber:
                line[2] = '#';
                break;
            case LineFault::shortLine:
                // The last character is the carriage return, so this removes the final digit
                // before it.
                line.erase(line.size() - 2, 1);
                break;
        }
        nextLineFault_.reset();
    }
    line.push_back(static_cast<char>(kLineFeed));
    output_.insert(output_.end(), line.begin(), line.end());
    ++linesSent_;
}

int SimulatedDevicePeer::noisyCount(double base, bool frozen) {
    int noise = 0;
    // With noiseCounts_ at 3 the remainder runs from 0 to 6, giving noise from -3 to 3.
    if (!frozen && noiseCounts_ > 0)
        noise = static_cast<int>(noise_() % (2 * noiseCounts_ + 1)) - noiseCounts_;
    return static_cast<int>(std::lround(base)) + noise;
}

double SimulatedDevicePeer::channelCount(int channel) const {
    const auto index = static_cast<std::size_t>(channel);
    // 32768 is a gain of one: 16384 halves the counts. A channel without a gain in the profile
    // counts as 32768.
    const double gain = index < profile_.gains.size() ? profile_.gains[index] : kDefaultGain;
    return ForceConversions::newtonToRawAdc(profile_.type, channelLoads_[index]) *
           sensitivity_[index] * gain / kDefaultGain;
}

// Builds the line up to its carriage return; emitLine() adds the line feed. The cable sends time
// and one count, groin and nordic two counts without a time, and a plate the time with four
// counts, or eight with a second plate.
std::string SimulatedDevicePeer::sampleLine(double atMs) {
    const auto deviceMs = static_cast<std::int64_t>(atMs);
    const DeviceType type = profile_.type;
    switch (type) {
        case DeviceType::cable:
            // The cable's load cell is mounted so that a pull gives negative counts.
            return deviceTime(deviceMs, 8) + " " +
                   signedCount(noisyCount(-channelCount(0), false)) + "\r";
        case DeviceType::groin:
        case DeviceType::nordic:
            return signedCount(noisyCount(channelCount(0), false)) + " " +
                   signedCount(noisyCount(channelCount(1), false)) + "\r";
        default:
            break;
    }
    std::string line = deviceTime(deviceMs, 9);
    for (int k = 0; k < 4; ++k)
        line += " " + signedCount(noisyCount(channelCount(k), false));
    if (profile_.secondPlate) {
        // The second plate's cells share its load evenly and are not touched by the gains or
        // sensitivities of the first.
        const double cell2 = ForceConversions::newtonToRawAdc(DeviceType::plate, load2_ / 4.0);
        for (int k = 0; k < 4; ++k)
            line += " " + signedCount(noisyCount(cell2, secondPlateFrozen_));
    }
    return line + "\r";
}

}  // namespace vg::test
