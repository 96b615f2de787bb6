#include "platform/event_wait.h"

#include <QCoreApplication>
#include <QTimer>

namespace vg {

void processEventsOrWait(std::chrono::milliseconds limit) {
    // The timer is the event that ends the sleep when nothing else comes in time.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(limit);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace vg
