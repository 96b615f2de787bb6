/*
 * Builds, recognises and counts up device serial numbers. formFor picks prefix, revision and
 * layout for a device type, stem joins them with a date code, and nextSerialNumber appends the
 * next counter after comparing that stem with the serials given. revisionAcceptedBy runs sample
 * serials from the same formFor through a caller's check, so a change to a form also changes what
 * is tested there. No state is kept between calls.
 */
#include "mfg_services/serial_number_generator.h"

#include <algorithm>
#include <cstdio>

#include "platform/failure.h"

namespace vg {

namespace {

bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Pads but never cuts: with width 4, 7 gives "0007" and 12345 stays "12345".
std::string padded(long long value, int width) {
    std::string text = std::to_string(value);
    if (int(text.size()) < width)
        text.insert(0, std::size_t(width) - text.size(), '0');
    return text;
}

}  // namespace

std::string SerialNumberForm::stem(const std::string& dateCode) const {
    return prefix + "-" + revision + (legacy ? "-" : "") + dateCode + "-";
}

// For cable and bleHub the custom revision is ignored and the layout is legacy even without one.
// For the other supported types, giving a revision also switches the prefix, for example from "PL"
// to "PLATE".
SerialNumberForm SerialNumberGenerator::formFor(DeviceType type,
                                                const std::optional<std::string>& customRevision) {
    switch (type) {
        case DeviceType::cable:
            return {"CABLE", "R6B1", true};
        case DeviceType::bleHub:
            return {"BRIDGE", "R2B1", true};
        case DeviceType::groin:
            return customRevision ? SerialNumberForm{"GROIN", *customRevision, true}
                                  : SerialNumberForm{"GR", "R04", false};
        case DeviceType::nordic:
            return customRevision ? SerialNumberForm{"NORDIC", *customRevision, true}
                                  : SerialNumberForm{"NO", "R03", false};
        case DeviceType::plate:
            return customRevision ? SerialNumberForm{"PLATE", *customRevision, true}
                                  : SerialNumberForm{"PL", "R07", false};
        case DeviceType::notOurDevice:
            break;
    }
    throw Failure("Unsupported device type: " + toString(type));
}

std::optional<std::string> SerialNumberGenerator::legacyRevision(DeviceType type) {
    switch (type) {
        case DeviceType::groin:
            return "R3B1";
        case DeviceType::nordic:
        case DeviceType::bleHub:
            return "R2B1";
        case DeviceType::cable:
            return "R6B1";
        case DeviceType::plate:
            return "R5B1";
        case DeviceType::notOurDevice:
            break;
    }
    return std::nullopt;
}

std::optional<DeviceType> SerialNumberGenerator::typeOfSerial(std::string_view serial) {
    struct Prefix {
        std::string_view text;
        DeviceType type;
    };
    static constexpr Prefix prefixes[] = {
        {"PLATE-", DeviceType::plate},   {"PL-", DeviceType::plate},
        {"GROIN-", DeviceType::groin},   {"GR-", DeviceType::groin},
        {"NORDIC-", DeviceType::nordic}, {"NO-", DeviceType::nordic},
        {"CABLE-", DeviceType::cable},   {"CB-", DeviceType::cable},
        {"BRIDGE-", DeviceType::bleHub},
    };
    // Each text includes its dash, so "PL-" does not match "PLATE-R5B1" and the order of the table
    // does not matter.
    for (const Prefix& prefix : prefixes)
        if (serial.starts_with(prefix.text))
            return prefix.type;
    return std::nullopt;
}

std::optional<std::string> SerialNumberGenerator::revisionAcceptedBy(
    DeviceType type, const std::function<bool(const std::string&)>& accepts) {
    // Leaves early because formFor would throw for this type.
    if (type == DeviceType::notOurDevice)
        return std::nullopt;
    // Date code and counter are fixed placeholders; for a plate the samples are "PL-R070101-0001"
    // and then "PLATE-R5B1-0101-0001".
    const auto sample = [](const SerialNumberForm& form) { return form.stem("0101") + "0001"; };
    if (accepts(sample(formFor(type, std::nullopt))))
        return std::nullopt;
    const std::optional<std::string> legacy = legacyRevision(type);
    if (legacy && accepts(sample(formFor(type, legacy))))
        return legacy;
    // The same empty result as when the new form is accepted, so a caller cannot tell from it that
    // both samples were refused.
    return std::nullopt;
}

std::string SerialNumberGenerator::dateCode(const QDate& date) {
    // Adding 100 and taking the remainder again keeps the two digits non-negative for years below
    // zero: -1 gives 99. December 2024 gives "1224".
    return padded(date.month(), 2) + padded(((date.year() % 100) + 100) % 100, 2);
}

// With the stem "PL-R070125-" and counters 0003 and 0007 present, the result ends in 0008. Gaps
// are not filled, and the order of the list and duplicates in it make no difference.
std::string SerialNumberGenerator::nextSerialNumber(
    const SerialNumberForm& form, const std::string& dateCode,
    const std::vector<std::string>& existingSerials) {
    const std::string stem = form.stem(dateCode);
    long long current = 0;
    for (const std::string& serial : existingSerials) {
        // Exactly four characters must follow the stem, which also keeps the number small enough
        // for std::stoll.
        if (serial.size() != stem.size() + 4 || serial.compare(0, stem.size(), stem) != 0)
            continue;
        const std::string counter = serial.substr(stem.size());
        // Rules out text such as "-001", which std::stoll would accept as a number, and "A001", on
        // which it would throw.
        if (allDigits(counter))
            current = std::max(current, std::stoll(counter));
    }
    return stem + padded(current + 1, 4);
}

}  // namespace vg
