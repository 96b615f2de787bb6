/*
 * Decides whether a serial link has lost its port, first by the kind of the error and, when that
 * settles nothing, by asking the enumerator for the port's name.
 */
#include "device/serial_port_loss.h"

#include "core/debug_log.h"

namespace vg {

bool meansDeviceGone(const SerialPortError& error) {
    return error.kind() == SerialPortError::Kind::deviceDisconnected ||
           error.kind() == SerialPortError::Kind::accessDenied;
}

bool isStillListed(const SerialPortEnumerator* ports, const std::string& portName) {
    if (ports == nullptr)
        return true;
    try {
        return ports->isPresent(portName);
    } catch (const std::exception& e) {
        DebugLog::write("Error checking whether " + portName + " is still there: " + e.what());
        return true;
    }
}

bool isPortGone(const std::exception_ptr& failure, const SerialPortEnumerator& ports,
                const std::string& portName) {
    try {
        // The pointer must not be null, since rethrowing a null one is undefined.
        std::rethrow_exception(failure);
    } catch (const SerialPortError& e) {
        if (meansDeviceGone(e))
            return true;
    } catch (...) {
    }
    // Passing port errors and exceptions of other types both end up here.
    return !isStillListed(&ports, portName);
}

}  // namespace vg
