#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <optional>

namespace vg {

// What the save-file dialog shows.
struct SaveFileRequest {
    QString title;
    QString suggestedName;
    // Extensions the dialog offers, without the dot ("pdf").
    QStringList extensions;
};

// The save-file dialog: where the user wants a file written. The application binds it to its
// dialog host's save-file dialog; tests use a double with scripted answers
// (RecordingSaveFileChooser).
class SaveFileChooser {
  public:
    virtual ~SaveFileChooser() = default;

    // The chosen path, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseSaveFile(SaveFileRequest request) = 0;
};

}  // namespace vg
