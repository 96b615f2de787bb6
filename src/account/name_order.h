#pragma once

#include <QString>
#include <algorithm>
#include <vector>

namespace vg {

// Sorts records by their names compared in lower case, by UTF-16 code units, ascending
// ("Alpha", "beta", "gamma"); equal names keep their order.
template <typename Record>
void sortByLowerCaseName(std::vector<Record>& records) {
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return QString::fromStdString(a.name).toLower() < QString::fromStdString(b.name).toLower();
    });
}

// Sorts records by their names as they stand, by UTF-16 code units (upper case before lower
// case: "Alpha", "alpha", "beta").
template <typename Record>
void sortByName(std::vector<Record>& records) {
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return QString::fromStdString(a.name) < QString::fromStdString(b.name);
    });
}

}  // namespace vg
