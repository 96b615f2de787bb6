#pragma once

#include <qcoro/qcorotask.h>
#include <functional>

#include "platform/cloud_saves_running.h"

namespace vg {

class DialogHost;
class ForceDataContainer;
class MainWindow;

// Whether the main window may close: never silently while recorded data exists or a cloud save
// runs, which closing ends.
class WindowCloseLogic {
  public:
    // Installs canShutDown as the window's close handler. The container and the saves under way
    // are looked up when a close is requested (they are made later in start-up); no container
    // means nothing was recorded.
    static void init(MainWindow& window, std::function<ForceDataContainer*()> container,
                     std::function<CloudSavesRunning()> cloudSaves, DialogHost& host);

    // Stops a running recording (it stays stopped whatever follows); with no recorded data and
    // no cloud save under way answers true at once; otherwise asks the shutdown warning and
    // answers true only for its confirming button. The question comes whether or not the data
    // was saved.
    static QCoro::Task<bool> canShutDown(ForceDataContainer* container, CloudSavesRunning saves,
                                         DialogHost& host);
};

}  // namespace vg
