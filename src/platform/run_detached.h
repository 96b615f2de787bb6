#pragma once

#include <qcoro/qcorotask.h>
#include <string>

namespace vg {

// Starts the task and lets it run on by itself, for work that nobody waits for (a connect
// started by a button, a device command started by a setting). A failure is logged under the
// component as "<what> failed: <text>" and goes no further: nothing reaches the event loop.
void runDetached(QCoro::Task<> task, std::string component, std::string what);

}  // namespace vg
