#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vg {

// Joins the bytes of a device's serial line into text lines, one character per byte (no
// UTF-8 decoding). A line ends at a line feed; it is given without the white space at either
// end, and only when something is left. Text after the last line feed waits for the next
// bytes, so lines split across reads are joined.
//
// The waiting text is bounded: a device that sends more than maxPendingLength characters
// without a line feed is sending no lines we can read, so that text is dropped together with
// the rest of its line (up to the next line feed), and the first such drop is logged once.
class SerialLineAssembler {
  public:
    static constexpr std::size_t maxPendingLength = 4096;

    // `source` names the line in the log ("SerialPortLineReader on COM5").
    explicit SerialLineAssembler(std::string source) : source_(std::move(source)) {}

    // The lines that these bytes complete, in order.
    std::vector<std::string> append(std::span<const std::uint8_t> bytes);
    void clear();

    // Text received after the last line feed.
    const std::string& pending() const { return pending_; }

  private:
    void dropOverlongLine();

    std::string source_;
    std::string pending_;
    bool discardingToLineEnd_ = false;
    bool overflowLogged_ = false;
};

}  // namespace vg
