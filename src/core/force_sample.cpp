#include "core/force_sample.h"

#include <algorithm>

namespace vg {

LoadCells::LoadCells(std::initializer_list<double> values)
    : LoadCells(std::span<const double>(values.begin(), values.size())) {}

LoadCells::LoadCells(std::span<const double> values) : size_(std::min(values.size(), capacity)) {
    std::copy_n(values.begin(), size_, values_.begin());
}

bool operator==(const LoadCells& a, const LoadCells& b) {
    return std::ranges::equal(a.values(), b.values());
}

ForceSample::ForceSample(double forceChan1Newtons, std::optional<double> forceChan2Newtons,
                         std::optional<LoadCells> loadCellValues,
                         std::optional<double> sampleTimeSec)
    : sampleTimeSec(sampleTimeSec),
      forceChan1_(forceChan1Newtons),
      loadCellValues_(std::move(loadCellValues)) {
    if (forceChan2Newtons)
        forceChan2_ = ForceValue(*forceChan2Newtons);
}

double ForceSample::cha1(ForceUnit unit) const {
    return forceChan1_.fromUnit(unit);
}

std::optional<double> ForceSample::cha2(ForceUnit unit) const {
    if (!forceChan2_)
        return std::nullopt;
    return forceChan2_->fromUnit(unit);
}

ForceValue ForceSample::totalForceNewton() const {
    const double second = forceChan2_ ? forceChan2_->newtons() : 0.0;
    return ForceValue(forceChan1_.newtons() + second);
}

double ForceSample::total(ForceUnit unit) const {
    return totalForceNewton().fromUnit(unit);
}

std::optional<CopCoordinate> ForceSample::cha1Cop() const {
    if (!loadCellValues_ || loadCellValues_->size() < 4)
        return std::nullopt;
    const LoadCells& c = *loadCellValues_;
    return CopCoordinate(CopCoordinate::calculatePlateCOPMm(c[0], c[1], c[2], c[3]));
}

std::optional<CopCoordinate> ForceSample::cha2Cop() const {
    if (!loadCellValues_ || loadCellValues_->size() < 8)
        return std::nullopt;
    const LoadCells& c = *loadCellValues_;
    return CopCoordinate(CopCoordinate::calculatePlateCOPMm(c[4], c[5], c[6], c[7]));
}

}  // namespace vg
