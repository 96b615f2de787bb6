#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vg {

class SerialRecordKeeper;

// What the screens that write serials (the Serial tab and the workflow's serial step) say of
// the record keeper beside the serials that wait for their record: that the waiting list cannot
// be kept, so that no serial is proposed or written; the serials of a device type the registry
// files nothing under; and the stored entries that could not be read, with their texts.
class KeptSerialNotices {
  public:
    // The longest text of an unreadable entry shown; a longer one is cut with "…".
    static constexpr int shownEntryLength = 80;

    // Why no serial may be proposed or written now; none while the waiting list is kept.
    static std::optional<std::string> whyNoSerialIsWritten(const SerialRecordKeeper& records);
    // Every notice, one line each, in the order above; empty when there is none.
    static std::vector<std::string> lines(const SerialRecordKeeper& records);
};

}  // namespace vg
