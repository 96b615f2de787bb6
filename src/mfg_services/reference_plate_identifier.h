#pragma once

#include <string_view>

namespace vg {

// Tells reference plates by their serial number.
class ReferencePlateIdentifier {
  public:
    static constexpr std::string_view marker = "-REF-";

    // True when the serial number is not empty and holds the marker, in any letter case.
    static bool isReferencePlate(std::string_view serialNumber);
};

}  // namespace vg
