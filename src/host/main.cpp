// The executable `vigrant`: the application object, then the application's entry.
#include <QApplication>

#include "app/app_entry.h"
#include "host/host.h"
#include "widgets/multimedia_video_controller.h"

int main(int argc, char** argv) {
    // The media back end is chosen once, before the application object exists.
    vg::MultimediaVideoController::preferFfmpegBackend();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vigrant"));
    QApplication::setOrganizationName(QStringLiteral("Vigrant"));
    return vg::runHost(application, vg::appMain);
}
