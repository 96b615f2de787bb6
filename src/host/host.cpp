#include "host/host.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/secret_register.h"

namespace vg {

int runHost(QApplication& application, const AppEntry& entry) {
    // Qt has taken its own options out already; the first argument is the program.
    return runHost(application, entry, QCoreApplication::arguments().mid(1));
}

int runHost(QApplication& application, const AppEntry& entry, const QStringList& arguments) {
    try {
        return entry(application, arguments);
    } catch (const std::exception& e) {
        std::string message = SecretRegister::scrub(e.what());
        std::replace(message.begin(), message.end(), '\n', ' ');
        std::fprintf(stderr, "vigrant: %s\n", message.c_str());
        return 1;
    }
}

}  // namespace vg
