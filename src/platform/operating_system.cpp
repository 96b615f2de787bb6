/*
 * Picks the operating system from the compiler's predefined platform macros, so the answer is
 * fixed at build time.
 */
#include "platform/operating_system.h"

namespace vg {

OperatingSystemOrvModel OperatingSystemOrvModelExtension::fromCurrent() {
#if defined(_WIN32)
    return OperatingSystemOrvModel::windows;
#elif defined(__APPLE__)
    return OperatingSystemOrvModel::macos;
#elif defined(__linux__)
    return OperatingSystemOrvModel::linux;
#else
    return OperatingSystemOrvModel::unknown;
#endif
}

}  // namespace vg
