#pragma once

#include <qcoro/qcorotask.h>
#include <functional>

namespace vg {

class DialogHost;
class ForceDataContainer;
class MainWindow;

// Whether the main window may close: never silently while recorded data exists.
class WindowCloseLogic {
  public:
    // Installs canShutDown as the window's close handler. The container is looked up when a
    // close is requested (it is created later in start-up); none means nothing was recorded.
    static void init(MainWindow& window, std::function<ForceDataContainer*()> container,
                     DialogHost& host);

    // Stops a running recording (it stays stopped whatever follows); with no recorded data
    // answers true at once; otherwise asks the shutdown warning and answers true only for its
    // confirming button. The question comes whether or not the data was saved.
    static QCoro::Task<bool> canShutDown(ForceDataContainer* container, DialogHost& host);
};

}  // namespace vg
