/*
 * Turns what the devices send into force samples. USB bytes go through cutLines, which cuts lines
 * out of the carry-over buffer, splits them and passes the tokens to a sample builder; cable
 * notifications arrive as token pairs and use the same builders, while hub packets are decoded by
 * parseBridgePackets. The parse operations gather their samples first and hand them to the
 * container at the end, and the last three operations convert one line's tokens directly. A bad
 * token surfaces as an exception, which the line loops turn into an error text.
 */
#include "device/data_parser_extension.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/debug_log.h"
#include "core/errors.h"
#include "device/ble/cable_lines.h"
#include "device/decimal_token.h"
#include "device/force_conversions.h"

namespace vg {
namespace {

constexpr char kDataParserExtensionLineFeed = '\n';
constexpr char kBlank = ' ';
constexpr std::size_t kMaxTokens = 9;

// A line's blank-separated tokens; two blanks in a row give an empty token.
struct SplitLine {
    std::array<std::string_view, kMaxTokens> tokens;
    // A ten-token line counts 10 although view() shows 9, so a caller must compare this count, not
    // the view's size, to notice the surplus.
    std::size_t count = 0;  // may exceed kMaxTokens; only the first kMaxTokens are kept

    DataParserExtension::Tokens view() const {
        return {tokens.data(), std::min(count, kMaxTokens)};
    }
};

// The tokens are views into the line, so they are valid only while its bytes stay put. "12  7"
// gives "12", "" and "7", a count of 3; an empty line still counts one empty token.
SplitLine split(std::string_view line) {
    SplitLine result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(kBlank, start);
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
        if (result.count < kMaxTokens)
            result.tokens[result.count] = line.substr(start, end - start);
        ++result.count;
        if (blank == std::string_view::npos)
            return result;
        start = blank + 1;
    }
}

std::string unexpectedCount(std::size_t count, std::size_t expected) {
    return "Unexpected data length: " + std::to_string(count) +
           ", expected: " + std::to_string(expected);
}

// Lines from cutLines have had their count checked already; this guards the indexing in the
// builders for tokens a caller passes in directly.
void requireCount(DataParserExtension::Tokens tokens, std::size_t expected) {
    if (tokens.size() != expected)
        throw FormatError(unexpectedCount(tokens.size(), expected));
}

// Cuts every complete line out of the buffer and hands those of `length` characters, split
// into tokens, to `build`. A line whose token count differs from `tokenCount`, or that
// `build` refuses, is dropped and reported.
template <typename Build>
SampleLineParse cutLines(std::vector<std::uint8_t>& buffer, std::size_t length,
                         std::size_t tokenCount, Build&& build) {
    SampleLineParse parse;
    const char* data = reinterpret_cast<const char*>(buffer.data());
    // This view and the tokens cut from it point into the buffer, so the buffer may change only
    // after the loop, and `build` must keep values rather than views.
    const std::string_view text(data, buffer.size());

    // With "xx\nA\nB" the first feed is at 2 and the next at 4, so the line is "A"; erasing the
    // first 4 bytes then leaves "\nB" for the next read.
    std::size_t opening = text.find(kDataParserExtensionLineFeed);
    bool cut = false;
    while (opening != std::string_view::npos) {
        const std::size_t closing = text.find(kDataParserExtensionLineFeed, opening + 1);
        if (closing == std::string_view::npos)
            break;
        const std::string_view line = text.substr(opening + 1, closing - opening - 1);
        if (line.size() == length) {
            try {
                const SplitLine tokens = split(line);
                if (tokens.count != tokenCount)
                    throw FormatError(unexpectedCount(tokens.count, tokenCount));
                build(tokens.view());
                // Counted after `build` returns, so a line it refuses adds an error but no sample.
                ++parse.samples;
            } catch (const std::exception& e) {
                parse.errors.emplace_back(e.what());
            }
        }
        // One line feed both closes a line and opens the next. Two feeds in a row merely give an
        // empty line, which the length test skips.
        opening = closing;
        // Stays false when the buffer has fewer than two line feeds; `opening` may then be npos,
        // which must not be used as an erase offset.
        cut = true;
    }
    // The last line feed stays: it opens the line still arriving.
    if (cut)
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(opening));
    // Tested after the erase, so a large read full of complete lines is parsed first and only the
    // leftover counts against the limit.
    if (buffer.size() > DataParserExtension::maxCarryOver)
        buffer.clear();
    return parse;
}

double newtons(DeviceType type, std::string_view token) {
    return ForceConversions::rawAdcToNewton(type, readDecimalNumber(token));
}

// The token must be a whole number: "1500" gives 1.5 s, while "1500.5" is refused by the integer
// reader.
double seconds(std::string_view deviceMilliseconds) {
    return static_cast<double>(readDecimalInteger(deviceMilliseconds)) / 1000.0;
}

ForceSample singleChannelSample(DataParserExtension::Tokens tokens, const Device& device) {
    requireCount(tokens, 2);
    const double time = seconds(tokens[0]);
    double force = newtons(device.deviceType, tokens[1]);
    // The sign depends on the device type, not on the line's layout: tokens placed for a device of
    // another type keep the sign they were read with.
    if (device.deviceType == DeviceType::cable)
        force = -force;
    return ForceSample(force, std::nullopt, std::nullopt, time);
}

ForceSample dualChannelSample(DataParserExtension::Tokens tokens, const Device& device) {
    requireCount(tokens, 2);
    const double channel1 = newtons(device.deviceType, tokens[0]);
    const double channel2 = newtons(device.deviceType, tokens[1]);
    return ForceSample(channel1, channel2);
}

ForceSample plateSample(DataParserExtension::Tokens tokens) {
    if (tokens.size() != 5 && tokens.size() != 9)
        throw FormatError(unexpectedCount(tokens.size(), 5));
    const double time = seconds(tokens[0]);
    // Room for two plates; with one plate only the first four entries are filled, and the span
    // below is cut to cellCount so the unused zeros are not passed on as cells.
    std::array<double, 8> cells{};
    const std::size_t cellCount = tokens.size() - 1;
    for (std::size_t i = 0; i < cellCount; ++i)
        cells[i] = newtons(DeviceType::plate, tokens[i + 1]);
    const double channel1 = ((cells[0] + cells[1]) + cells[2]) + cells[3];
    // Left empty for a single plate, which keeps "no second plate" distinct from a second plate
    // reading 0 N.
    std::optional<double> channel2;
    if (cellCount == 8)
        channel2 = ((cells[4] + cells[5]) + cells[6]) + cells[7];
    return ForceSample(channel1, channel2,
                       LoadCells(std::span<const double>(cells.data(), cellCount)), time);
}

}  // namespace

SampleLineParse DataParserExtension::parseUsbData1And2Channel(
    ForceDataContainer& container, std::vector<std::uint8_t>& buffer,
    const std::shared_ptr<const Device>& device) {
    const bool singleChannel = device->deviceType == DeviceType::cable;
    std::vector<ForceSample> samples;
    const SampleLineParse parse = cutLines(buffer, twoTokenLineLength, 2, [&](Tokens tokens) {
        samples.push_back(singleChannel ? singleChannelSample(tokens, *device)
                                        : dualChannelSample(tokens, *device));
    });
    container.addBatch(samples, device);
    return parse;
}

SampleLineParse DataParserExtension::parseUsbStadexData(
    ForceDataContainer& container, std::vector<std::uint8_t>& buffer,
    const std::shared_ptr<const Device>& device) {
    // Until the metadata is known the device counts as one plate, so 82-character lines are passed
    // over without a sample or an error.
    const bool twoPlates = device->metaData && device->metaData->anotherConnected;
    const std::size_t lineLength = twoPlates ? twoPlateLineLength : onePlateLineLength;
    std::vector<ForceSample> samples;
    // One allocation per read: a read holds at most one sample per full line.
    samples.reserve(buffer.size() / lineLength + 1);
    const SampleLineParse parse =
        cutLines(buffer, lineLength, twoPlates ? 9 : 5,
                 [&](Tokens tokens) { samples.push_back(plateSample(tokens)); });
    // The samples hold numbers rather than views, so they outlive the bytes cutLines has just
    // erased.
    container.addBatch(samples, device);
    return parse;
}

SampleLineParse DataParserExtension::parseBleData1And2Channel(
    ForceDataContainer& container, std::span<const std::uint8_t> notification,
    const std::shared_ptr<const Device>& device) {
    const bool singleChannel = device->deviceType == DeviceType::cable;
    SampleLineParse parse;
    std::vector<ForceSample> samples;
    for (const auto& parts : cutCableLines(notification)) {
        const std::array<std::string_view, 2> tokens{parts[0], parts[1]};
        // The try sits inside the loop so that a bad line costs only its own sample. Only
        // FormatError is treated that way; another exception leaves before addBatch, and nothing
        // of the notification is delivered.
        try {
            samples.push_back(singleChannel ? singleChannelSample(tokens, *device)
                                            : dualChannelSample(tokens, *device));
        } catch (const FormatError& e) {
            parse.errors.emplace_back(e.what());
        }
    }
    parse.samples = samples.size();
    container.addBatch(samples, device);
    return parse;
}

BridgeDataParse DataParserExtension::parseBridgeData(ForceDataContainer& container,
                                                     std::span<const std::uint8_t> notification,
                                                     const std::shared_ptr<const Device>& device) {
    BridgeDataParse parse = parseBridgePackets(notification, device->isBridge);
    for (const std::string& line : parse.log)
        DebugLog::write("DataParserExtension", line);
    // The result's failure is not consulted here: whatever samples the parse holds are handed
    // over, and the caller has to check the returned result.
    container.addBatch(parse.samples, device);
    return parse;
}

void DataParserExtension::placeSingleChannelDataInContainer(
    ForceDataContainer& container, Tokens tokens, const std::shared_ptr<const Device>& device) {
    // The sample is built before add is called, so a FormatError reaches the caller with the
    // container untouched.
    container.add(singleChannelSample(tokens, *device), device);
}

void DataParserExtension::placeDualChannelDataInContainer(
    ForceDataContainer& container, Tokens tokens, const std::shared_ptr<const Device>& device) {
    container.add(dualChannelSample(tokens, *device), device);
}

void DataParserExtension::addDualChannelPlateData(ForceDataContainer& container, Tokens tokens,
                                                  const std::shared_ptr<const Device>& device) {
    container.add(plateSample(tokens), device);
}

}  // namespace vg
