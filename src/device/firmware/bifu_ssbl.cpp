/*
 * Cuts a firmware image into an ordered list of finished bootloader packets, reporting problems
 * through the log and an empty list. processBinaryFromFile() loads the whole file into memory and
 * hands it to processBinary(). The packets copy the bytes they carry, so the image may go away
 * once the list is returned.
 */
#include "device/firmware/bifu_ssbl.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include "core/debug_log.h"

namespace vg {

namespace {

void logBifuSsbl(const std::string& message) {
    DebugLog::write("BiFuSSBL", message);
}

}  // namespace

std::uint32_t BiFuSSBL::calculateChecksum(std::span<const std::uint8_t> bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0});
}

std::vector<BiFuSSBLPacket> BiFuSSBL::processBinary(std::span<const std::uint8_t> image,
                                                    std::string_view keyText) {
    if (image.size() < minimumImageLength) {
        logBifuSsbl("File is < 1000 bytes. Aborting as it doesn't seem like a real program.");
        return {};
    }
    std::vector<BiFuSSBLPacket> packets;
    // Room for INIT, COMMIT and the frames, rounded up: 1,000 bytes give (1000 + 127) / 128 = 8
    // frames, seven full and one of 104 bytes, so 10 packets.
    packets.reserve(2 + (image.size() + BiFuSSBLFramePacket::maxDataLength - 1) /
                            BiFuSSBLFramePacket::maxDataLength);
    // Storing it as the base type loses nothing, because the derived packets add no fields and
    // have already computed their checksum.
    packets.push_back(BiFuSSBLInitPacket(static_cast<std::uint32_t>(image.size()),
                                         calculateChecksum(image), keyText));
    for (std::size_t offset = 0; offset < image.size();
         offset += BiFuSSBLFramePacket::maxDataLength) {
        const std::size_t count =
            std::min(BiFuSSBLFramePacket::maxDataLength, image.size() - offset);
        packets.push_back(
            BiFuSSBLFramePacket(static_cast<std::uint32_t>(offset), image.subspan(offset, count)));
    }
    packets.push_back(BiFuSSBLCommitPacket());
    logBifuSsbl("Created " + std::to_string(packets.size()) + " BiFuSSBL packets");
    return packets;
}

std::vector<BiFuSSBLPacket> BiFuSSBL::processBinaryFromFile(const std::string& path,
                                                            std::string_view keyText) {
    try {
        std::error_code error;
        // With the error code this overload does not throw; a path that cannot be examined counts
        // as missing.
        if (!std::filesystem::is_regular_file(path, error)) {
            logBifuSsbl("File does not exist: " + path);
            return {};
        }
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw std::runtime_error("Cannot open " + path);
        const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        if (file.bad())
            throw std::runtime_error("Cannot read " + path);
        // A short file is left to processBinary(), which logs its own refusal.
        if (image.size() >= minimumImageLength)
            logBifuSsbl("Read file with length: " + std::to_string(image.size()));
        return processBinary(image, keyText);
    } catch (const std::exception& e) {
        logBifuSsbl(std::string("Error processing binary file: ") + e.what());
        return {};
    }
}

}  // namespace vg
