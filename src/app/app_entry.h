#pragma once

#include <QStringList>

class QApplication;

namespace vg {

// The application's entry: the host calls it with the program's arguments (without the
// program's name) once the application object exists, and returns what it returns.
//
// Arguments: `--settings FILE` reads the settings of this run from FILE; others are ignored.
// Returns the event loop's exit code (0 when the window was closed). Throws std::runtime_error
// with a one-line message when no window can be made (unreadable settings, no assets).
int appMain(QApplication& application, const QStringList& arguments);

// The settings file named by the arguments, or empty. Throws std::runtime_error when
// `--settings` has no file after it.
QString settingsFileArgument(const QStringList& arguments);

}  // namespace vg
