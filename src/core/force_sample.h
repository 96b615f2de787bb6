#pragma once

#include <array>
#include <cstddef>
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

// One sample of a force device as the device link delivers it.
class ForceSample {
  public:
    explicit ForceSample(double forceChan1Newtons,
                         std::optional<double> forceChan2Newtons = std::nullopt,
                         std::optional<LoadCells> loadCellValues = std::nullopt,
                         std::optional<double> sampleTimeSec = std::nullopt);

    // Seconds from the start of logging; set once by the force data container.
    std::optional<double> sampleTimeSec;

    ForceValue forceChan1() const { return forceChan1_; }
    const std::optional<ForceValue>& forceChan2() const { return forceChan2_; }
    const std::optional<LoadCells>& loadCellValues() const { return loadCellValues_; }

    double cha1(ForceUnit unit) const;
    std::optional<double> cha2(ForceUnit unit) const;
    ForceValue totalForceNewton() const;
    double total(ForceUnit unit) const;

    // Centre of pressure of plate 1 from cells 0–3 (at least 4 values) and of plate 2 from
    // cells 4–7 (at least 8 values).
    std::optional<CopCoordinate> cha1Cop() const;
    std::optional<CopCoordinate> cha2Cop() const;

  private:
    ForceValue forceChan1_;
    std::optional<ForceValue> forceChan2_;
    std::optional<LoadCells> loadCellValues_;
};

}  // namespace vg
