#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/shared_enums.h"

namespace vg {

using MetricKeyList = std::vector<std::string>;

// The user's favourite jump metrics: the keys shown for each jump type, one list per jump
// type for dual-leg and one for single-leg jumps, in display order. A key that names no
// metric selects nothing and stays in its list.
class SelectedJumpMetrics {
  public:
    MetricKeyList selectedCmjMetrics;
    MetricKeyList selectedSjMetrics;
    MetricKeyList selectedDjMetrics;
    MetricKeyList selectedCmjSlMetrics;
    MetricKeyList selectedSjSlMetrics;
    MetricKeyList selectedDjSlMetrics;

    static SelectedJumpMetrics defaults();
    // Lists missing or null in the map stay empty. Throws TypeError for a value that is not a
    // list of texts.
    static SelectedJumpMetrics fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // The list that applies, handed out by reference so that edits change the record; cmrj
    // has no list and gets a fresh empty one whose edits are lost.
    MetricKeyList& getJumpMetrics(JumpType type, Stance stance);

    void clear();

    // Equal when all six lists hold the same keys in the same order.
    friend bool operator==(const SelectedJumpMetrics& a, const SelectedJumpMetrics& b);
    std::size_t hash() const;

  private:
    std::array<const MetricKeyList*, 6> lists() const;
    std::array<MetricKeyList*, 6> lists();
    MetricKeyList cmrjScratch_;
};

// The user's favourite isometric metrics, in display order.
class SelectedIsometricMetrics {
  public:
    explicit SelectedIsometricMetrics(MetricKeyList keys = {})
        : selectedIsometricMetrics(std::move(keys)) {}

    MetricKeyList selectedIsometricMetrics;

    // Empty when the key is missing or null; throws TypeError for anything but a list of texts.
    static SelectedIsometricMetrics fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;  // the JSON text

    friend bool operator==(const SelectedIsometricMetrics&,
                           const SelectedIsometricMetrics&) = default;
};

}  // namespace vg
