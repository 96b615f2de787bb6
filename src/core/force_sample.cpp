/*
 * Stores one force sample compactly: an absent part leaves a zero in its plain member, and a bit
 * in flags_ tells a missing value from a real zero. The constructor sets the bits, and the readers
 * test them before using the member. Unit conversion goes through ForceValue, while plate
 * positions are computed from the cells in newtons.
 */
#include "core/force_sample.h"

#include <algorithm>

namespace vg {

LoadCells::LoadCells(std::initializer_list<double> values)
    : LoadCells(std::span<const double>(values.begin(), values.size())) {}

// Ten values give size 8, and the last two are dropped.
LoadCells::LoadCells(std::span<const double> values) : size_(std::min(values.size(), capacity)) {
    std::copy_n(values.begin(), size_, values_.begin());
}

// Compares just the cells in use, so {1, 2} and {1, 2, 0} differ although their arrays hold the
// same numbers.
bool operator==(const LoadCells& a, const LoadCells& b) {
    return std::ranges::equal(a.values(), b.values());
}

ForceSample::ForceSample(double forceChan1Newtons, std::optional<double> forceChan2Newtons,
                         const std::optional<LoadCells>& loadCellValues,
                         std::optional<double> sampleTimeSec)
    : forceChan1_(forceChan1Newtons) {
    setSampleTimeSec(sampleTimeSec);
    if (forceChan2Newtons) {
        forceChan2_ = ForceValue(*forceChan2Newtons);
        flags_ |= kHasChan2;
    }
    if (loadCellValues) {
        const std::span<const double> values = loadCellValues->values();
        std::ranges::copy(values, cells_.begin());
        cellCount_ = static_cast<std::uint8_t>(values.size());
        // Set even for an empty list, which then reads back as present with size 0, not as
        // nullopt.
        flags_ |= kHasCells;
    }
}

void ForceSample::setSampleTimeSec(std::optional<double> seconds) {
    sampleTimeSec_ = seconds.value_or(0.0);
    // The bit must be cleared on nullopt, or the 0.0 stored above would read as a time of zero.
    flags_ = static_cast<std::uint8_t>(seconds ? (flags_ | kHasTime) : (flags_ & ~kHasTime));
}

std::optional<LoadCells> ForceSample::loadCellValues() const {
    if (!has(kHasCells))
        return std::nullopt;
    return LoadCells(std::span<const double>(cells_.data(), cellCount_));
}

double ForceSample::cha1(ForceUnit unit) const {
    return forceChan1_.fromUnit(unit);
}

std::optional<double> ForceSample::cha2(ForceUnit unit) const {
    if (!has(kHasChan2))
        return std::nullopt;
    return forceChan2_.fromUnit(unit);
}

ForceValue ForceSample::totalForceNewton() const {
    const double second = has(kHasChan2) ? forceChan2_.newtons() : 0.0;
    return ForceValue(forceChan1_.newtons() + second);
}

double ForceSample::total(ForceUnit unit) const {
    return totalForceNewton().fromUnit(unit);
}

std::optional<CopCoordinate> ForceSample::cha1Cop() const {
    return plateCop(0);
}

std::optional<CopCoordinate> ForceSample::cha2Cop() const {
    return plateCop(4);
}

// A plate's four cells start at `firstCell`; a sample without all four has no position.
std::optional<CopCoordinate> ForceSample::plateCop(std::size_t firstCell) const {
    // With six cells, plate 1 (0 + 4) has a position and plate 2 (4 + 4) has none.
    if (!has(kHasCells) || cellCount_ < firstCell + 4)
        return std::nullopt;
    const double* c = cells_.data() + firstCell;
    return CopCoordinate(CopCoordinate::calculatePlateCOPMm(c[0], c[1], c[2], c[3]));
}

}  // namespace vg
