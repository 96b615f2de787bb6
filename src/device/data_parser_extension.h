#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/ble/bridge_packets.h"
#include "device/device.h"
#include "device/force_data_container.h"

namespace vg {

// What one parse of the carry-over buffer did.
struct SampleLineParse {
    // Samples handed to the container, all in one delivery.
    std::size_t samples = 0;
    // One text per dropped line: a wrong token count or a token that is no number.
    std::vector<std::string> errors;

    bool failed() const { return !errors.empty(); }
};

// The sample lines of the USB devices, turned into force samples of the container.
//
// A device streams ASCII lines, each framed by line feeds, one character per byte: cable,
// groin and nordic devices 18 characters and 2 blank-separated tokens, a plate 46 characters
// and 5 tokens (device milliseconds and its four load cells), a plate with a second plate
// attached 82 characters and 9 tokens. A carriage return before the line feed belongs to the
// line. Lines of another length are skipped silently (bytes before the first line feed of a
// buffer are discarded with the first line). A line of the right length whose token count is
// wrong or one of whose tokens is no decimal number is dropped and reported; the lines after
// it are parsed as usual, so one corrupted line loses only its own sample.
//
// The parse operations hand the samples of one buffer to the container together, as one
// delivery (ForceDataContainer::addBatch). They consume the complete lines of `buffer` in
// place; an incomplete last line stays, opened by its line feed, for the bytes of the next
// read. A buffer that holds more than maxCarryOver bytes after the parse can hold no line of
// any device and is emptied, so a stream without line feeds cannot grow it without bound.
class DataParserExtension {
  public:
    static constexpr std::size_t twoTokenLineLength = 18;
    static constexpr std::size_t onePlateLineLength = 46;
    static constexpr std::size_t twoPlateLineLength = 82;
    static constexpr std::size_t maxCarryOver = 4096;

    using Tokens = std::span<const std::string_view>;

    // Cable lines (device milliseconds, raw count), groin and nordic lines (two raw counts).
    static SampleLineParse parseUsbData1And2Channel(ForceDataContainer& container,
                                                    std::vector<std::uint8_t>& buffer,
                                                    const std::shared_ptr<const Device>& device);
    // Plate lines; the device's metadata tells whether a second plate is attached.
    static SampleLineParse parseUsbStadexData(ForceDataContainer& container,
                                              std::vector<std::uint8_t>& buffer,
                                              const std::shared_ptr<const Device>& device);

    // The sample lines of one Bluetooth notification of a cable device (cutCableLines): cable
    // lines as placeSingleChannelDataInContainer, any other device's as
    // placeDualChannelDataInContainer, handed over as one delivery. A line whose part is no
    // number is dropped and reported; the other lines of the notification still count.
    static SampleLineParse parseBleData1And2Channel(ForceDataContainer& container,
                                                    std::span<const std::uint8_t> notification,
                                                    const std::shared_ptr<const Device>& device);
    // The packets of one notification of the wireless hub (parseBridgePackets, placed by the
    // device's hub mark), handed over as one delivery; the parse's log lines go to the debug
    // log. An unknown packet kind ends the parse: the result's failure says so.
    static BridgeDataParse parseBridgeData(ForceDataContainer& container,
                                           std::span<const std::uint8_t> notification,
                                           const std::shared_ptr<const Device>& device);

    // One sample from the two tokens of a cable line: channel 1 = the count in newtons with
    // its sign changed (the cable's load cell reads a pull as negative), time = device ms /
    // 1000. Throws FormatError for a bad token or another token count.
    static void placeSingleChannelDataInContainer(ForceDataContainer& container, Tokens tokens,
                                                  const std::shared_ptr<const Device>& device);
    // One sample from the two raw counts of a groin or nordic line: channels 1 and 2 in
    // newtons, no time.
    static void placeDualChannelDataInContainer(ForceDataContainer& container, Tokens tokens,
                                                const std::shared_ptr<const Device>& device);
    // One plate sample from 5 or 9 tokens: the cells in newtons in token order, channel 1 the
    // sum of cells 1–4, channel 2 that of cells 5–8 (none with one plate), time = device ms /
    // 1000.
    static void addDualChannelPlateData(ForceDataContainer& container, Tokens tokens,
                                        const std::shared_ptr<const Device>& device);
};

}  // namespace vg
