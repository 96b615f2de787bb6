#pragma once

#include <QDate>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_type.h"

namespace vg {

// The shape of a serial number: PREFIX-REVISION-MMYY-NNNN (legacy) or
// PREFIX-REVISIONMMYY-NNNN (new, no dash between revision and date code).
struct SerialNumberForm {
    std::string prefix;
    std::string revision;
    bool legacy = false;

    // Everything before the counter: "PLATE-R5B1-0125-" or "PL-R070125-".
    std::string stem(const std::string& dateCode) const;

    friend bool operator==(const SerialNumberForm&, const SerialNumberForm&) = default;
};

// Proposes the next free serial number of a device type from the serials already issued.
// Nothing is reserved: two stations that generate before either records get the same one.
class SerialNumberGenerator {
  public:
    // The form a request gets: legacy with the caller's revision when one is given (cable
    // devices always CABLE-R6B1, wireless modules always BRIDGE-R2B1), else the new form
    // (GR-R04, NO-R03, PL-R07). Throws Failure "Unsupported device type: DeviceType.…" for
    // notOurDevice.
    static SerialNumberForm formFor(DeviceType type,
                                    const std::optional<std::string>& customRevision);

    // The legacy revision of a device's first boards: groin R3B1, nordic R2B1, cable R6B1,
    // plate R5B1, wireless module R2B1; none for notOurDevice.
    static std::optional<std::string> legacyRevision(DeviceType type);
    // The revision to ask for so that a device's own serial check (its USB bridge's) takes what
    // is generated: none (the new form) when the check takes the new form, else the legacy
    // revision when the check takes that, else none. A CP210x plate takes PLATE-R5B1 but not
    // the generator's PL-R07, an FTDI bridge only the new form.
    static std::optional<std::string> revisionAcceptedBy(
        DeviceType type, const std::function<bool(const std::string&)>& accepts);

    // The device type a serial names by its prefix, in either form: PLATE-/PL- plate,
    // GROIN-/GR- groin, NORDIC-/NO- nordic, CABLE-/CB- cable, BRIDGE- wireless module; none for
    // any other text. Case-sensitive, as the checks are.
    static std::optional<DeviceType> typeOfSerial(std::string_view serial);

    // MMYY of the date: "0125" for January 2025.
    static std::string dateCode(const QDate& date);

    // The stem followed by the highest counter among the serials of exactly this stem plus
    // one, at least four digits ("0001" when none matches). Serials of another form, revision
    // or month do not count.
    static std::string nextSerialNumber(const SerialNumberForm& form, const std::string& dateCode,
                                        const std::vector<std::string>& existingSerials);
};

}  // namespace vg
