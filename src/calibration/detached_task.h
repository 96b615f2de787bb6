#pragma once

#include <qcoro/qcorotask.h>

namespace vg {

// Starts an operation that a button asked for and lets it run on its own: the screen does not
// wait for it, it reports its outcome through its state. A failure that escapes it anyway is
// logged here instead of ending the process.
void runDetached(QCoro::Task<> task);

}  // namespace vg
