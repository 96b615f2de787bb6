// The executable `vigrant`: the application object, then the application's entry.
#include <QApplication>

#include "app/app_entry.h"
#include "host/host.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vigrant"));
    QApplication::setOrganizationName(QStringLiteral("Vigrant"));
    return vg::runHost(application, vg::appMain);
}
