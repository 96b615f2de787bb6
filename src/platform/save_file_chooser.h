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
    // every file. The chosen path comes back as it will be written: a name that ends in none
    // of them gets the first ("squad" → "squad.csv"; pathWithOfferedExtension), and an
    // existing file is named only once the user agreed to replace it.
    QStringList extensions;

    friend bool operator==(const SaveFileRequest&, const SaveFileRequest&) = default;
};

// The save-file dialog alone, for services that need nothing else of the dialog host (the
// dialog host is one). Tests answer with RecordingSaveFileChooser or RecordingDialogHost.
class SaveFileChooser {
  public:
    virtual ~SaveFileChooser() = default;

    // The system's save-file dialog; completes with the chosen path (see
    // SaveFileRequest::extensions), or none when the user cancelled. The caller writes it as
    // given.
    virtual QCoro::Task<std::optional<QString>> chooseSaveFile(SaveFileRequest request) = 0;
};

}  // namespace vg
