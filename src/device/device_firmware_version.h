#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vg {

// A firmware version major.minor.patch. Comparison and equality look at the three numbers
// only, so the invalid version equals any other -1.-1.-1.
class DeviceFirmwareVersion {
  public:
    constexpr DeviceFirmwareVersion(int major, int minor, int patch)
        : major_(major), minor_(minor), patch_(patch) {}

    // -1.-1.-1, marked invalid: the version of a device whose firmware is not known yet.
    static DeviceFirmwareVersion createInvalidVersion();
    // "2" → 2.0.0, "1.6" → 1.6.0, "1.6.3"; any other count of parts, or a part that is not a
    // decimal integer, gives the invalid version. Never fails.
    static DeviceFirmwareVersion fromString(std::string_view text);

    int major() const { return major_; }
    int minor() const { return minor_; }
    int patch() const { return patch_; }
    bool isInvalid() const { return isInvalid_; }

    // "1.6.0", or "Invalid version (-1.-1.-1)" for an invalid version; also the text form.
    std::string versionString() const;
    std::string toString() const { return versionString(); }

    friend bool operator==(const DeviceFirmwareVersion& a, const DeviceFirmwareVersion& b) {
        return a.major_ == b.major_ && a.minor_ == b.minor_ && a.patch_ == b.patch_;
    }
    friend std::strong_ordering operator<=>(const DeviceFirmwareVersion& a,
                                            const DeviceFirmwareVersion& b);

  private:
    int major_;
    int minor_;
    int patch_;
    bool isInvalid_ = false;
};

}  // namespace vg

template <>
struct std::hash<vg::DeviceFirmwareVersion> {
    std::size_t operator()(const vg::DeviceFirmwareVersion& v) const noexcept {
        const std::hash<int> h;
        return h(v.major()) ^ h(v.minor()) ^ h(v.patch());
    }
};
