#pragma once

#include "core/shared_enums.h"

namespace vg {

struct OperatingSystemOrvModelExtension {
    // The operating system this program was built for and runs on; new recordings are
    // stamped with it.
    static OperatingSystemOrvModel fromCurrent();
};

}  // namespace vg
