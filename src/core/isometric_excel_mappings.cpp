// The labelled rows of the isometric workbook sheet.
#include <array>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/isometric_metric_table.h"

namespace vg {
namespace {

// Ties a stored metric's key, by which storedRow finds the entry, to the text of its sheet row.
// Only stored metrics have an entry; the rows of net and relative variants are made from their
// base's entry, so a label changed here changes in all of its variants too.
struct StoredRow {
    std::string_view key;
    std::string_view label;
    bool opensGroup = false;  // the writer leaves an empty sheet row before it
};

// The stored metrics in listing order, each with its sheet label. The variants of a force
// follow it under the same label with " net", " relative" and " relative net" appended.
constexpr std::array<StoredRow, 73> kStoredRows{{
    {"dt_onset", "onset time"},
    {"dt_onset_to_peak_force", "time to peak force"},
    {"dt_onset_to_force_end_of_rise", "time to force end of rise"},
    {"dt_onset_to_peak_rfd", "time to peak RFD"},
    {"force_onset", "onset force", true},
    {"force_onset_torque", "onset torque"},
    {"force_end_of_rise", "end of rise force"},
    {"force_end_of_rise_torque", "end of rise torque"},
    {"force_peak", "peak force"},
    {"force_peak_torque", "peak torque"},
    {"force_peak_left", "peak force left"},
    {"force_peak_left_torque", "peak torque left"},
    {"force_peak_right", "peak force right"},
    {"force_peak_right_torque", "peak torque right"},
    {"force_peak_symmetry_index", "peak force SI"},
    {"force_at_max_rfd", "force at max RFD"},
    {"force_at_max_rfd_torque", "torque at max RFD"},
    {"force_at_max_rfd_left", "force at max RFD left"},
    {"force_at_max_rfd_left_torque", "torque at max RFD left"},
    {"force_at_max_rfd_right", "force at max RFD right"},
    {"force_at_max_rfd_right_torque", "torque at max RFD right"},
    {"force_at_max_rfd_symmetry_index", "force at max RFD SI"},
    {"force_50ms", "force 50ms", true},
    {"force_50ms_torque", "torque 50ms"},
    {"force_100ms", "force 100ms"},
    {"force_100ms_torque", "torque 100ms"},
    {"force_150ms", "force 150ms"},
    {"force_150ms_torque", "torque 150ms"},
    {"force_200ms", "force 200ms"},
    {"force_200ms_torque", "torque 200ms"},
    {"force_250ms", "force 250ms"},
    {"force_250ms_torque", "torque 250ms"},
    {"force_50ms_left", "force 50ms left", true},
    {"force_50ms_left_torque", "torque 50ms left"},
    {"force_50ms_right", "force 50ms right"},
    {"force_50ms_right_torque", "torque 50ms right"},
    {"force_50ms_symmetry_index", "force 50ms SI"},
    {"force_100ms_left", "force 100ms left"},
    {"force_100ms_left_torque", "torque 100ms left"},
    {"force_100ms_right", "force 100ms right"},
    {"force_100ms_right_torque", "torque 100ms right"},
    {"force_100ms_symmetry_index", "force 100ms SI"},
    {"force_150ms_left", "force 150ms left"},
    {"force_150ms_left_torque", "torque 150ms left"},
    {"force_150ms_right", "force 150ms right"},
    {"force_150ms_right_torque", "torque 150ms right"},
    {"force_150ms_symmetry_index", "force 150ms SI"},
    {"force_200ms_left", "force 200ms left"},
    {"force_200ms_left_torque", "torque 200ms left"},
    {"force_200ms_right", "force 200ms right"},
    {"force_200ms_right_torque", "torque 200ms right"},
    {"force_200ms_symmetry_index", "force 200ms SI"},
    {"force_250ms_left", "force 250ms left"},
    {"force_250ms_left_torque", "torque 250ms left"},
    {"force_250ms_right", "force 250ms right"},
    {"force_250ms_right_torque", "torque 250ms right"},
    {"force_250ms_symmetry_index", "force 250ms SI"},
    {"rfd_max", "max RFD", true},
    {"rfd_50ms", "RFD 50ms"},
    {"rfd_100ms", "RFD 100ms"},
    {"rfd_150ms", "RFD 150ms"},
    {"rfd_200ms", "RFD 200ms"},
    {"rfd_250ms", "RFD 250ms"},
    {"impulse_rfd_max", "impulse at max RFD", true},
    {"impulse_rfd", "RFD impulse"},
    {"impulse_50ms", "impulse 50ms"},
    {"impulse_100ms", "impulse 100ms"},
    {"impulse_150ms", "impulse 150ms"},
    {"impulse_200ms", "impulse 200ms"},
    {"impulse_250ms", "impulse 250ms"},
    {"steadiness_rsme_force", "steadiness RSME force", true},
    {"steadiness_rsme_rfd", "steadiness RSME RFD"},
    {"system_weight", "system weight", true},
}};

// Searches the rows from the top and returns a reference into the constant array, which stays
// valid for the whole run. A key without a row throws, and since getExcelMappings asks for every
// listed key, a metric added to kIsometricMetricKeys without a row here makes the whole export
// list fail instead of leaving one row out.
const StoredRow& storedRow(std::string_view key) {
    for (const StoredRow& row : kStoredRows) {
        if (row.key == key)
            return row;
    }
    throw ArgumentError("No workbook label for the isometric metric \"" + std::string(key) + "\"");
}

// Each suffix brings its own leading space, so it can be appended directly: "peak force" becomes
// "peak force relative net". These are sheet texts, separate from the underscore suffixes that
// keySuffix gives to metric keys.
std::string_view labelSuffix(IsometricDerivedKind kind) {
    switch (kind) {
        case IsometricDerivedKind::net:
            return " net";
        case IsometricDerivedKind::relative:
            return " relative";
        case IsometricDerivedKind::relativeNet:
            return " relative net";
    }
    return "";
}

}  // namespace

// Builds the rows by walking the full listing, which alone decides their order and which variants
// appear; kStoredRows adds just the label and the group mark. No metric value is read here. Each
// row carries a function that fetches or computes its metric when called, so a body weight set
// after this call still shows in the net and relative rows.
std::vector<ExcelMetricMapping> IsometricMetricTable::getExcelMappings() const {
    // The functions below capture this pointer, not the table's contents, so the rows belong to
    // this one object; a copy of the table needs a list of its own.
    const IsometricMetricTable* table = this;
    std::vector<ExcelMetricMapping> rows;
    rows.reserve(fullListing().size());
    // The listing is unfiltered: torque twins and left, right and symmetry rows are made even for
    // a single-channel table, which keeps the row layout the same for every table. The count is 73
    // stored metrics plus 23 bases with 3 variants each, 142 in all.
    for (const ListedEntry& entry : fullListing()) {
        const StoredRow& stored = storedRow(entry.key);
        std::string label(stored.label);
        const std::string_view key = entry.key;  // a constant of the listing, never dangling
        if (entry.derived) {
            const IsometricDerivedKind kind = *entry.derived;
            label.append(labelSuffix(kind));
            // A variant passes false even when its base opens a group: the empty row goes before
            // "onset force", and its three variants follow without a gap.
            rows.emplace_back(
                std::move(label), [table, key, kind] { return table->derivedMetric(key, kind); },
                false);
        } else {
            // The lambda's deduced return type drops the reference, so a call hands out a copy of
            // the stored metric as it is at that moment.
            rows.emplace_back(
                std::move(label), [table, key] { return table->metric(key); }, stored.opensGroup);
        }
    }
    return rows;
}

}  // namespace vg
