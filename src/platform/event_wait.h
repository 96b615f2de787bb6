#pragma once

#include <chrono>

namespace vg {

// Processes the events that are due and, when none is, sleeps until the next one arrives or
// `limit` has passed. For loops that wait on real events (a child process, a socket, a worker's
// reply) outside an event loop of their own: QCoreApplication::processEvents(flags, maxtime)
// never sleeps, since it drops WaitForMoreEvents, so a loop built on it keeps a processor busy
// for as long as it waits.
void processEventsOrWait(std::chrono::milliseconds limit);

}  // namespace vg
