#pragma once

#include <QString>
#include <QVariant>

#include "platform/cloud_saves_running.h"
#include "platform/dialog_host.h"
#include "platform/recording_dialog_names.h"
#include "widgets/dialog_column.h"

class QLabel;
class QPushButton;

namespace vg {

// A yes/no question: an optional bold title, the message, the confirming button across the
// full width (result true) and the underlined cancel link `cancelButton` (no result, like a
// click outside).
class ConfirmationDialog : public DialogColumn {
    Q_OBJECT

  public:
    struct Texts {
        QString title;  // empty: no title
        QString message;
        QString confirm;
        QString confirmObjectName;
        Qt::Alignment messageAlignment = Qt::AlignLeft;
    };

    ConfirmationDialog(DialogHost& host, const Texts& texts, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QLabel* message() const { return message_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelLink() const { return cancel_; }

  private:
    QLabel* title_ = nullptr;
    QLabel* message_;
    QPushButton* confirm_;
    QPushButton* cancel_;
};

// "Warning" — "You still have unsaved data. Start over anyway?" — "Restart recording"; while a
// cloud save of the recording runs, the question says so instead.
ConfirmationDialog* restartRecordingWarning(DialogHost& host, bool cloudSaveRunning);
// "Warning" — "You still have unsaved data. Shutdown anyway?" — "Shutdown"; while cloud saves
// run, of the recording or of earlier ones, the question says that closing ends them.
ConfirmationDialog* shutdownUnsavedDataWarning(DialogHost& host, CloudSavesRunning saves);
// "Are you sure you want to clear the raw data?" (centred) — "Clear"; while a cloud save of the
// recording runs, the question says so first.
ConfirmationDialog* clearRawDataConfirmationDialog(DialogHost& host, bool cloudSaveRunning);

}  // namespace vg
