#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vg {

// How a write into a device ended that did not fail: the tool or the device that took it
// confirmed it, or it was made without a confirmation and `notVerified` says why, in words an
// operator reads after "…, not verified: " ("the flashing tool did not report a verified
// write"). An unconfirmed write stands (the device holds whatever arrived), but no screen may
// call it a success.
struct WriteOutcome {
    std::optional<std::string> notVerified;

    bool verified() const { return !notVerified; }

    static WriteOutcome confirmed() { return {}; }
    static WriteOutcome unconfirmed(std::string why) { return {std::move(why)}; }

    // How an unconfirmed write is named: "flashed, not verified: " and why, after what was done.
    static std::string notVerifiedText(std::string_view done, std::string_view why) {
        return std::string(done) + ", not verified: " + std::string(why);
    }

    friend bool operator==(const WriteOutcome&, const WriteOutcome&) = default;
};

}  // namespace vg
