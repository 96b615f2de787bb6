#pragma once

#include <exception>
#include <string>

#include "device/serial_port.h"
#include "device/serial_port_enumerator.h"

namespace vg {

// A failure of the port itself that means its device is gone: the cable was pulled, or the
// port was taken from under the link.
bool meansDeviceGone(const SerialPortError& error);

// Whether the system still lists the port. When it cannot be asked, or there is no one to ask,
// the port counts as there: reads that keep failing still end a link.
bool isStillListed(const SerialPortEnumerator* ports, const std::string& portName);

// Whether a failed read of the open port `portName` means the port is gone for good: its
// device went, or the system no longer lists the port. Anything else is a passing fault that
// a later read may get past. When the system cannot be asked, the port counts as there.
bool isPortGone(const std::exception_ptr& failure, const SerialPortEnumerator& ports,
                const std::string& portName);

}  // namespace vg
