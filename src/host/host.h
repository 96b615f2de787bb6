#pragma once

#include <QStringList>
#include <functional>

class QApplication;

namespace vg {

// The application's entry as the host calls it: the arguments come without the program's name.
using AppEntry = std::function<int(QApplication&, const QStringList&)>;

// Runs the entry with the application's arguments and returns its exit code. A start-up that
// cannot make the window (the entry throws) prints one line on standard error and gives 1.
int runHost(QApplication& application, const AppEntry& entry);

// The same with the arguments given: on Windows the host splits the command line itself.
int runHost(QApplication& application, const AppEntry& entry, const QStringList& arguments);

}  // namespace vg
