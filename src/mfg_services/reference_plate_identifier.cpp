/*
 * Lower-cases both the serial and the marker before searching, so "x-ref-1" matches as well.
 */
#include "mfg_services/reference_plate_identifier.h"

#include "core/text.h"

namespace vg {

bool ReferencePlateIdentifier::isReferencePlate(std::string_view serialNumber) {
    return !serialNumber.empty() &&
           toLowerAscii(serialNumber).find(toLowerAscii(marker)) != std::string::npos;
}

}  // namespace vg
