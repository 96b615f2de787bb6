#pragma once

#include <qcoro/qcorotask.h>

#include <string>
#include <vector>

#include "mfg_services/cp2102_device.h"

namespace vg {

// A programmer that writes a device's serial number into its USB bridge chip. Made and
// initialised by UsbProgrammerFactory; used by one screen at a time and then dropped. The
// screen keeps it (and the factory's tools and scanner) alive while an operation runs.
class CP2102ProgrammerBase {
  public:
    virtual ~CP2102ProgrammerBase() = default;

    // Finds the tool and its configuration folder; does nothing once initialised.
    virtual QCoro::Task<> initialize() = 0;
    // The connected bridges; never fails (empty when none is found).
    virtual QCoro::Task<std::vector<CP2102Device>> listDevices() = 0;
    // Writes the serial into the bridge with this index; true when done. Every problem
    // fails with a message.
    virtual QCoro::Task<bool> programDevice(int deviceIndex, CP2102Config config) = 0;
    // Whether the serial has a form this chip's programming accepts.
    virtual bool validateSerialNumber(const std::string& serial, DeviceType deviceType) const = 0;
};

}  // namespace vg
