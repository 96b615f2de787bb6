#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <optional>

namespace vg {

// What a save-file dialog asks: where the user chooses the file a service writes.
struct SaveFileRequest {
    // The dialog's caption ("Save Excel file").
    QString title;
    // The folder it opens in; empty leaves the choice to the system.
    QString startFolder;
    // The file name it offers ("force_data_export.csv").
    QString suggestedName;
    // The filter: the file extensions offered, without the dot ("csv", "pdf"); empty offers
    // every file. The chosen path comes back as the user gave it: no extension is added.
    QStringList extensions;

    friend bool operator==(const SaveFileRequest&, const SaveFileRequest&) = default;
};

// The save-file dialog alone, for services that need nothing else of the dialog host (the
// dialog host is one). Tests answer with RecordingSaveFileChooser or RecordingDialogHost.
class SaveFileChooser {
  public:
    virtual ~SaveFileChooser() = default;

    // The system's save-file dialog; completes with the chosen path, or none when the user
    // cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseSaveFile(SaveFileRequest request) = 0;
};

}  // namespace vg
