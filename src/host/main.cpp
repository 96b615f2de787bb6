// The executable `vigrant`: the application object, then the application's entry.
#include <QApplication>

#include "app/app_entry.h"
#include "host/host.h"
#include "widgets/multimedia_video_controller.h"

#ifdef _WIN32
#include <QAbstractNativeEventFilter>
#include <QWidget>

#include "host/win/com_apartment.h"
#include "host/win/command_line.h"
#include "host/win/host_console.h"
#include "host/win/system_theme.h"

namespace {

// Title bars follow the system's light or dark app mode: set whenever a window is shown (Qt may
// have made it a new native window) and again when the system announces new colours.
class WindowsThemeFollower final : public QObject, public QAbstractNativeEventFilter {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            // Windows and dialogs: the kinds with a title bar (not menus, pop-ups, tool tips).
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog)
                vg::ApplySystemTheme(reinterpret_cast<HWND>(widget->winId()));
        }
        return false;
    }
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED)
            vg::ApplySystemTheme(msg->hwnd);
        return false;
    }
};

// The command line as the system splits it, in place of Qt's own reading of it.
QStringList windowsArguments() {
    QStringList arguments;
    for (const std::string& argument : vg::CommandLineToUtf8Args())
        arguments << QString::fromStdString(argument);
    return arguments;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // A GUI program has no console: it borrows its shell's. COM starts on this thread before
    // the application object and ends after it.
    vg::AttachHostConsole();
    const vg::ComApartment comApartment;
#endif
    // The media back end is chosen once, before the application object exists.
    vg::MultimediaVideoController::preferFfmpegBackend();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vigrant"));
    QApplication::setOrganizationName(QStringLiteral("Vigrant"));
#ifdef _WIN32
    WindowsThemeFollower themeFollower;
    application.installEventFilter(&themeFollower);
    application.installNativeEventFilter(&themeFollower);
    return vg::runHost(application, vg::appMain, windowsArguments());
#else
    return vg::runHost(application, vg::appMain);
#endif
}
