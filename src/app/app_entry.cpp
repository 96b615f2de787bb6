/*
 * Reads the settings option, builds the application from it and runs the event loop.
 */
#include "app/app_entry.h"

#include <QApplication>
#include <stdexcept>

#include "app/application.h"
#include "core/debug_log.h"

namespace vg {

QString settingsFileArgument(const QStringList& arguments) {
    QString file;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--settings")) {
            if (i + 1 >= arguments.size())
                throw std::runtime_error("--settings needs a file");
            // The increment steps over the file name, so it is not read as an option itself; when
            // the option is repeated, the last one wins.
            file = arguments[++i];
        } else if (arguments[i].startsWith(QLatin1String("--settings="))) {
            // 11 is the length of `--settings=`, so the rest is the file.
            file = arguments[i].mid(11);
        }
    }
    return file;
}

int appMain(QApplication& application, const QStringList& arguments) {
    AppOptions options;
    const QString settingsFile = settingsFileArgument(arguments);
    if (!settingsFile.isEmpty())
        options.settings = BuildSettings::readFile(settingsFile, options.settings);
    options.executableFolder = QCoreApplication::applicationDirPath();
    // A local, so it is destroyed only after the event loop has returned.
    Application app(std::move(options));
    app.start();
    return application.exec();
}

}  // namespace vg
