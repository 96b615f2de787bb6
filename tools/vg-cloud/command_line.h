#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "vg-cloud/server.h"

namespace vg::cloud {

// What `vg-cloud` was asked to do.
struct CommandLine {
    ServerOptions options;
    QString portFile;    // the port is written here, atomically, once listening
    QString faultsFile;  // fault rules to start with
};

// Reads the arguments (the program's name first). None, with `error` set (empty for --help),
// when the program should print the usage and stop.
std::optional<CommandLine> parseCommandLine(const QStringList& arguments,
                                            const QString& defaultSeed, QString& error);

QString usageText();

}  // namespace vg::cloud
