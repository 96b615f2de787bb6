/*
 * Turns a workflow step into a fixed text made of the type's name, a dot and the enumerator's
 * name.
 */
#include "mfg_services/manufacturing_step.h"

namespace vg {

std::string toString(ManufacturingStep step) {
    switch (step) {
        case ManufacturingStep::deviceSelection:
            return "ManufacturingStep.deviceSelection";
        case ManufacturingStep::bootloader:
            return "ManufacturingStep.bootloader";
        case ManufacturingStep::serialNumber:
            return "ManufacturingStep.serialNumber";
        case ManufacturingStep::firmwareUpload:
            return "ManufacturingStep.firmwareUpload";
        case ManufacturingStep::calibration:
            return "ManufacturingStep.calibration";
        case ManufacturingStep::labelPrinting:
            return "ManufacturingStep.labelPrinting";
        case ManufacturingStep::firmwareIntegrationTest:
            return "ManufacturingStep.firmwareIntegrationTest";
        case ManufacturingStep::summary:
            return "ManufacturingStep.summary";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. The
    // switch has no default, so compilers can warn when a new step lacks its case.
    return "ManufacturingStep.deviceSelection";
}

}  // namespace vg
