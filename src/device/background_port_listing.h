#pragma once

#include <qcoro/qcorotask.h>
#include <vector>

#include "device/serial_port_info.h"

namespace vg {

class SerialPortEnumerator;

// Asks the system for its serial ports on a thread of its own, so that a screen keeps drawing
// (its turning ring above all) while USB enumeration takes its time. Completes with the list,
// or rethrows what the listing threw. The enumerator must outlive the task; a task dropped
// while the thread runs waits for the thread.
QCoro::Task<std::vector<SerialPortInfo>> listPortsInBackground(const SerialPortEnumerator& ports);

}  // namespace vg
