#pragma once

#include <array>
#include <string>

namespace vg {

// The steps of the manufacturing workflow; the declaration order is the step order, the
// sidebar order and the order of Next and Back.
enum class ManufacturingStep {
    deviceSelection,
    bootloader,
    serialNumber,
    firmwareUpload,
    calibration,
    labelPrinting,
    firmwareIntegrationTest,
    summary,
};

inline constexpr std::array<ManufacturingStep, 8> allManufacturingSteps{
    ManufacturingStep::deviceSelection,
    ManufacturingStep::bootloader,
    ManufacturingStep::serialNumber,
    ManufacturingStep::firmwareUpload,
    ManufacturingStep::calibration,
    ManufacturingStep::labelPrinting,
    ManufacturingStep::firmwareIntegrationTest,
    ManufacturingStep::summary,
};

// "ManufacturingStep.serialNumber".
std::string toString(ManufacturingStep step);

}  // namespace vg
