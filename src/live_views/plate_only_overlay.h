#pragma once

#include <functional>
#include <string>

#include "live_views/disable_screen_overlay.h"

namespace vg {

class DeviceConnectionProvider;

// The overlay of a live page that runs on force plates only: it dims the page under the page's
// note while a device other than a force plate is connected. Without a device the page stays
// usable (it shows the last recording). The note follows the language.
class PlateOnlyOverlay : public DisableScreenOverlay {
  public:
    // Takes the child (the page's content); `note` gives the note in the current language.
    PlateOnlyOverlay(QWidget* child, DeviceConnectionProvider& devices,
                     std::function<std::string()> note, QWidget* parent = nullptr);

    // The overlay over `content` as the whole of `page` (no margins).
    static PlateOnlyOverlay* fillPage(QWidget& page, QWidget* content,
                                      DeviceConnectionProvider& devices,
                                      std::function<std::string()> note);

  private:
    void rebuild();

    DeviceConnectionProvider& devices_;
    std::function<std::string()> note_;
};

}  // namespace vg
