#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <optional>

namespace vg {

// What an open-file dialog asks: which existing file a service reads (an info sheet, a
// workbook to read back).
struct OpenFileRequest {
    // The dialog's caption ("Choose info sheet").
    QString title;
    // The folder it opens in; empty leaves the choice to the system.
    QString startFolder;
    // The file it preselects, when it exists there; empty selects nothing.
    QString suggestedName;
    // The filter: the file extensions offered, without the dot ("xlsx"); empty offers every
    // file.
    QStringList extensions;

    friend bool operator==(const OpenFileRequest&, const OpenFileRequest&) = default;
};

// The open-file dialog alone, for services that need nothing else of the dialog host (the
// dialog host is one). Tests answer with RecordingDialogHost.
class OpenFileChooser {
  public:
    virtual ~OpenFileChooser() = default;

    // The system's open-file dialog; completes with the path of an existing file the user
    // chose, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseOpenFile(OpenFileRequest request) = 0;
};

}  // namespace vg
