#pragma once

#include <sys/types.h>

namespace vg::test {

// Pseudo-terminals have no modem-control lines and no serial-port information, which the
// system serial library asks for when it opens and configures a port. Linked into a test
// executable, the shim answers those requests (TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC,
// TIOCGSERIAL) for descriptors of one character device and keeps the modem lines it was
// told to set; every other request goes to the kernel unchanged.
class ModemIoctlShim {
  public:
    // Answers for descriptors of this device from now on.
    static void emulateFor(dev_t device);
    // TIOCM_* bits as last set by the library.
    static int modemLines();
};

}  // namespace vg::test
