#pragma once

#include <string>
#include <string_view>

namespace vg {

// A device serial with the hardware revision it encodes.
class SerialNumber {
  public:
    // Reads the revision from the trimmed text (case-sensitive): "GR-R020125-0001" (prefix,
    // R, two-digit revision, MMYY date code, counter) has revision 2, "CABLE-R3B1-0125-0042"
    // (prefix, R revision, B board, date code, counter) revision 3; older serials without a
    // "-" and anything else have revision 0.
    static SerialNumber parse(std::string_view text);

    const std::string& text() const { return text_; }
    int revision() const { return revision_; }

    friend bool operator==(const SerialNumber& a, const SerialNumber& b) {
        return a.text_ == b.text_;
    }

  private:
    SerialNumber(std::string text, int revision) : text_(std::move(text)), revision_(revision) {}

    std::string text_;
    int revision_;
};

}  // namespace vg
