// The executable's road on this platform (the host, then the application's entry) with one
// addition: once start-up has put the home page up, the main window is closed as a user closes
// it, so that the run ends as a normal close does.
#include <QApplication>

#include "app/app_entry.h"
#include "app/main_window.h"
#include "host/host.h"
#include "shell/recording_page.h"

namespace {

void closeWhenStarted() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<vg::MainWindow*>(widget);
        if (window != nullptr && window->isVisible() && window->findChild<vg::RecordingPage*>()) {
            window->close();
            return;
        }
    }
    QMetaObject::invokeMethod(qApp, &closeWhenStarted, Qt::QueuedConnection);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vigrant"));
    QApplication::setOrganizationName(QStringLiteral("Vigrant"));
    QMetaObject::invokeMethod(&application, &closeWhenStarted, Qt::QueuedConnection);
    return vg::runHost(application, vg::appMain);
}
