#pragma once

#include "platform/dialog_host.h"
#include "platform/file_launcher.h"
#include "widgets/alert_dialog_frame.h"

class QLabel;
class QPushButton;

namespace vg {

// The notice after a file was saved: "Saved successfully", centred, above the green OK button
// `okBtn` (closes) and the open-file button `openFolderBtn` below it, which opens the saved
// file with the system's handler and closes. Without a path the open-file button is disabled.
class SaveSuccessDialog : public AlertDialogFrame {
    Q_OBJECT

  public:
    SaveSuccessDialog(DialogHost& host, FileLauncher& launcher, QString filePath,
                      QWidget* parent = nullptr);

    const QString& filePath() const { return filePath_; }
    QLabel* title() const { return title_; }
    QPushButton* okBtn() const { return ok_; }
    QPushButton* openFolderBtn() const { return open_; }

  private:
    void openFile();

    DialogHost& host_;
    FileLauncher& launcher_;
    QString filePath_;
    QLabel* title_;
    QPushButton* ok_;
    QPushButton* open_;
};

}  // namespace vg
