/*
 * Queues the showing of the main window on the event loop, then sizes, centres and activates it
 * there.
 */
#include "app/window_start_size.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace vg {

namespace {

void showNormalCentred(QWidget& window) {
    // Only these three bits are cleared; other state flags stay as they were.
    window.setWindowState(window.windowState() &
                          ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    window.resize(windowStartSize);
    // Centres the frame, title bar included: a 1200 by 800 frame on an available area of 1920 by
    // 1080 at the origin lands at 360, 140.
    const auto centre = [&] {
        window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                        window.frameGeometry().size(), available)
                        .topLeft());
    };
    centre();
    window.show();
    // The frame (what is centred) has its final size once the window is on screen.
    centre();
    window.raise();
    window.activateWindow();
}

}  // namespace

void setWindowStartSize(QWidget& window, std::function<void()> shown) {
    QMetaObject::invokeMethod(
        &window,
        [target = QPointer<QWidget>(&window), shown = std::move(shown)] {
            // The window may be destroyed before the queued call runs; then nothing is shown and
            // the callback is not called.
            if (!target)
                return;
            showNormalCentred(*target);
            if (shown)
                shown();
        },
        Qt::QueuedConnection);
}

}  // namespace vg
