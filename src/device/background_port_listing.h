#pragma once

#include <qcoro/qcorotask.h>
#include <vector>

#include "device/serial_port_info.h"

namespace vg {

class SerialPortEnumerator;

// Asks the system for its serial ports on a thread of its own, so that a screen keeps drawing
// (its turning ring above all) while USB enumeration takes its time. Completes with the list,
// or rethrows what the listing threw. The enumerator must outlive the task; a task dropped
// while the thread runs waits for the thread. A list held in memory is read on the task's own
// thread, in a later event all the same: a caller sees its listing under way until events run,
// wherever the list comes from.
QCoro::Task<std::vector<SerialPortInfo>> listPortsInBackground(const SerialPortEnumerator& ports);

}  // namespace vg
