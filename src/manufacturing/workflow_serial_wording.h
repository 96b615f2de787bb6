#pragma once

#include <QString>
#include <optional>

namespace vg {

class DeviceManufacturingWorkflowProvider;

// How the workflow's steps after the serial-number step show its serial: as the device's once it
// was written into the device in this run; before, as proposed and not written, so that nobody
// flashes, calibrates or labels a board under a serial it does not carry.
class WorkflowSerialWording {
  public:
    // The serial, or "<serial> (proposed, not written)"; none while the workflow holds none.
    static std::optional<QString> shown(const DeviceManufacturingWorkflowProvider& workflow);
    // "<serial> (proposed, not written)".
    static QString proposed(const QString& serial);
};

}  // namespace vg
