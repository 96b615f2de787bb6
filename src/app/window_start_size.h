#pragma once

#include <QSize>
#include <functional>

class QWidget;

namespace vg {

// The size the main window opens with, in logical pixels.
inline constexpr QSize windowStartSize{1200, 800};

// Prepares the main window to be shown and returns at once: from the event loop, the window
// leaves full screen, maximised and minimised, takes windowStartSize centred on its screen,
// and is shown and activated; then `shown` is called. Later start-up steps never wait for it.
void setWindowStartSize(QWidget& window, std::function<void()> shown = {});

}  // namespace vg
