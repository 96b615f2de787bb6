// A host whose application entry prints the arguments it was given, one per line, and exits
// with their count; or, with the single argument "fail", fails to start.
#include <QApplication>
#include <cstdio>
#include <stdexcept>

#include "host/host.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return vg::runHost(application, [](QApplication&, const QStringList& arguments) {
        if (arguments == QStringList{"fail"})
            throw std::runtime_error("No assets folder at /x\nsecond line");
        for (const QString& argument : arguments)
            std::printf("[%s]\n", argument.toUtf8().constData());
        return static_cast<int>(arguments.size());
    });
}
