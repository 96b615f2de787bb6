#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "core/cop_coordinate.h"
#include "core/force_unit.h"

namespace vg {

// The individual load-cell forces of a sample (newtons): indexes 0–3 are the four cells of
// plate 1, 4–7 those of plate 2. Held inline: samples are kept by the hundred thousand, and
// devices report at most eight cells, so values beyond the eighth are not kept.
class LoadCells {
  public:
    static constexpr std::size_t capacity = 8;

    LoadCells() = default;
    LoadCells(std::initializer_list<double> values);
    explicit LoadCells(std::span<const double> values);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    double operator[](std::size_t i) const { return values_[i]; }
    std::span<const double> values() const { return {values_.data(), size_}; }

    friend bool operator==(const LoadCells& a, const LoadCells& b);

  private:
    std::array<double, capacity> values_{};
    std::size_t size_ = 0;
};

// One sample of a force device as the device link delivers it. Recordings hold samples by
// the hundred thousand, so the optional parts are kept as plain members with a presence byte
// rather than as std::optional members (which would cost a padded flag word each).
class ForceSample {
  public:
    explicit ForceSample(double forceChan1Newtons,
                         std::optional<double> forceChan2Newtons = std::nullopt,
                         const std::optional<LoadCells>& loadCellValues = std::nullopt,
                         std::optional<double> sampleTimeSec = std::nullopt);

    // Seconds from the start of logging; set once by the force data container.
    std::optional<double> sampleTimeSec() const {
        return has(kHasTime) ? std::optional<double>(sampleTimeSec_) : std::nullopt;
    }
    void setSampleTimeSec(std::optional<double> seconds);

    ForceValue forceChan1() const { return forceChan1_; }
    std::optional<ForceValue> forceChan2() const {
        return has(kHasChan2) ? std::optional<ForceValue>(forceChan2_) : std::nullopt;
    }
    // A copy: keep it in a variable before taking its values() span.
    std::optional<LoadCells> loadCellValues() const;

    double cha1(ForceUnit unit) const;
    std::optional<double> cha2(ForceUnit unit) const;
    ForceValue totalForceNewton() const;
    double total(ForceUnit unit) const;

    // Centre of pressure of plate 1 from cells 0–3 (at least 4 values) and of plate 2 from
    // cells 4–7 (at least 8 values).
    std::optional<CopCoordinate> cha1Cop() const;
    std::optional<CopCoordinate> cha2Cop() const;

  private:
    static constexpr std::uint8_t kHasTime = 1;
    static constexpr std::uint8_t kHasChan2 = 2;
    static constexpr std::uint8_t kHasCells = 4;

    bool has(std::uint8_t flag) const { return (flags_ & flag) != 0; }
    std::optional<CopCoordinate> plateCop(std::size_t firstCell) const;

    double sampleTimeSec_ = 0.0;
    ForceValue forceChan1_;
    ForceValue forceChan2_;
    std::array<double, LoadCells::capacity> cells_{};
    std::uint8_t cellCount_ = 0;
    std::uint8_t flags_ = 0;
};

// Time and two channels, eight cells, and the count and presence bytes: 3 * 8 + 64 + 2, padded.
static_assert(sizeof(ForceSample) == 96);

}  // namespace vg
