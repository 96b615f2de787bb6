#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

namespace vg {

// The save-file dialog as the export needs it: the application binds it to the dialog host's
// save-file dialog (which asks before replacing an existing file); tests answer with a path
// or a cancel.
class SaveFileChooser {
  public:
    virtual ~SaveFileChooser() = default;

    // Opens the dialog with the title, in the starting folder (none: the system's choice),
    // offering the suggested file name, with no file-type filter. Completes with the chosen
    // path as the user gave it, or none when the dialog was cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseSaveFile(
        QString title, std::optional<QString> startingFolder, QString suggestedName) = 0;
};

}  // namespace vg
