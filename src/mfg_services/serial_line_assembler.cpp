/*
 * Cuts a byte stream into trimmed lines, carrying the unfinished tail in pending_ from one append
 * to the next. When the tail grows too long, a flag makes later calls skip input until a line feed
 * shows up.
 */
#include "mfg_services/serial_line_assembler.h"

#include <string_view>

#include "core/debug_log.h"
#include "core/text.h"

namespace vg {

std::vector<std::string> SerialLineAssembler::append(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    if (discardingToLineEnd_) {
        std::size_t lineFeed = 0;
        while (lineFeed < bytes.size() && bytes[lineFeed] != '\n')
            ++lineFeed;
        if (lineFeed == bytes.size())
            return lines;
        discardingToLineEnd_ = false;
        start = lineFeed + 1;
    }
    pending_.append(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());

    std::size_t lineStart = 0;
    for (std::size_t lineFeed = pending_.find('\n'); lineFeed != std::string::npos;
         lineFeed = pending_.find('\n', lineStart)) {
        // A view into pending_, so each line is copied out before the erase below.
        const std::string_view line =
            trimmed(std::string_view(pending_).substr(lineStart, lineFeed - lineStart));
        if (!line.empty())
            lines.emplace_back(line);
        lineStart = lineFeed + 1;
    }
    pending_.erase(0, lineStart);
    // Measured after complete lines are removed, so only the unfinished tail counts: 4096
    // characters stay, 4097 are dropped.
    if (pending_.size() > maxPendingLength)
        dropOverlongLine();
    return lines;
}

// Keeps overflowLogged_, so a cleared assembler does not log a second overflow.
void SerialLineAssembler::clear() {
    pending_.clear();
    discardingToLineEnd_ = false;
}

void SerialLineAssembler::dropOverlongLine() {
    if (!overflowLogged_) {
        DebugLog::write(source_ + ": more than " + std::to_string(maxPendingLength) +
                        " characters without a line feed; dropping them up to the next line feed");
        overflowLogged_ = true;
    }
    pending_.clear();
    discardingToLineEnd_ = true;
}

}  // namespace vg
