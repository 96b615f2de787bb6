#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace vg {

// The conditions a balance test ran under. An immutable value: a change makes a new one.
class CopTestConditions {
  public:
    constexpr CopTestConditions() = default;
    constexpr CopTestConditions(std::int64_t durationSeconds, bool eyesClosed, bool unstableSurface,
                                bool hasSecondaryTask)
        : durationSeconds_(durationSeconds),
          eyesClosed_(eyesClosed),
          unstableSurface_(unstableSurface),
          hasSecondaryTask_(hasSecondaryTask) {}

    constexpr std::int64_t durationSeconds() const { return durationSeconds_; }  // planned, s
    constexpr bool eyesClosed() const { return eyesClosed_; }
    constexpr bool unstableSurface() const { return unstableSurface_; }
    constexpr bool hasSecondaryTask() const { return hasSecondaryTask_; }

    // {"duration_seconds", "eyes_closed", "unstable_surface", "has_secondary_task"}.
    nlohmann::ordered_json toJson() const;
    // Missing or null members take the defaults (15 s, no flag set). Throws TypeError for a
    // duration that is not a JSON integer (15.0 included) or a flag that is not a boolean.
    static CopTestConditions fromJson(const nlohmann::ordered_json& json);

    // "15s, Eyes Open" / "30s, Eyes Closed, Unstable Surface, Secondary Task".
    std::string summary() const;
    std::string toString() const;  // "CopTestConditions(<summary>)"

    friend constexpr bool operator==(const CopTestConditions&, const CopTestConditions&) = default;
    std::size_t hash() const;

  private:
    std::int64_t durationSeconds_ = 15;
    bool eyesClosed_ = false;
    bool unstableSurface_ = false;
    bool hasSecondaryTask_ = false;
};

}  // namespace vg

template <>
struct std::hash<vg::CopTestConditions> {
    std::size_t operator()(const vg::CopTestConditions& conditions) const {
        return conditions.hash();
    }
};
