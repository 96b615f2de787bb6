/*
 * Builds yes/no dialogs and picks their wording from the state of the cloud saves. The constructor
 * lays out the texts and connects both buttons to the host, which receives the answer; the
 * functions below it differ only in texts, object names and alignment. The texts are looked up
 * once, as a dialog is created.
 */
#include "widgets/confirmation_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "l10n/app_localizations.h"

namespace vg {

namespace {

using Message = std::string (AppLocalizations::*)() const;

// Taking a pointer to a member function lets callers choose between messages with a plain
// conditional and leaves the lookup to this one place.
QString text(Message message) {
    return QString::fromStdString((*AppLocalizations::of().*message)());
}

// Closing the application ends every save under way, whichever recording it carries.
Message shutdownQuestion(CloudSavesRunning saves) {
    // The count is tested first, so with two recordings ofRecordingHeld plays no part. With one,
    // it decides between the held recording and an earlier one; with none, the unsaved data is the
    // reason to ask.
    if (saves.recordings > 1)
        return &AppLocalizations::savesRunningShutdownWarning;
    if (saves.recordings == 1)
        return saves.ofRecordingHeld ? &AppLocalizations::saveRunningShutdownWarning
                                     : &AppLocalizations::earlierSaveRunningShutdownWarning;
    return &AppLocalizations::unsavedDataShutdownWarning;
}

}  // namespace

ConfirmationDialog::ConfirmationDialog(DialogHost& host, const Texts& texts, QWidget* parent)
    : DialogColumn(parent) {
    // With an empty title no label is created and title() stays null, so callers must check it.
    if (!texts.title.isEmpty()) {
        title_ = addTitle(QStringLiteral("confirmation_title"));
        title_->setText(texts.title);
    }
    message_ = addMessage(QStringLiteral("confirmation_message"), texts.messageAlignment);
    message_->setText(texts.message);
    confirm_ = addWideButton(texts.confirmObjectName);
    confirm_->setText(texts.confirm);
    cancel_ = addLink(QStringLiteral("cancelButton"));
    cancel_->setText(text(&AppLocalizations::cancelButton));
    // The host is captured by reference and must outlive the buttons. Only confirming passes a
    // value; cancelling closes without one.
    connect(confirm_, &QPushButton::clicked, this, [&host] { host.closeTopDialog(true); });
    connect(cancel_, &QPushButton::clicked, this, [&host] { host.closeTopDialog(); });
}

ConfirmationDialog* restartRecordingWarning(DialogHost& host, bool cloudSaveRunning) {
    // Created without a parent, so the dialog is the caller's to hand on or delete.
    auto* dialog = new ConfirmationDialog(
        host, {text(&AppLocalizations::warningTitle),
               text(cloudSaveRunning ? &AppLocalizations::saveRunningRestartWarning
                                     : &AppLocalizations::unsavedDataWarning),
               text(&AppLocalizations::restartRecordingButton),
               QStringLiteral("restartRecordingButton")});
    dialog->setObjectName(QStringLiteral("restart_recording_warning"));
    return dialog;
}

ConfirmationDialog* shutdownUnsavedDataWarning(DialogHost& host, CloudSavesRunning saves) {
    auto* dialog = new ConfirmationDialog(
        host, {text(&AppLocalizations::warningTitle), text(shutdownQuestion(saves)),
               text(&AppLocalizations::shutdownButton), QStringLiteral("shutdownButton")});
    dialog->setObjectName(QStringLiteral("shutdown_unsaved_data_warning"));
    return dialog;
}

ConfirmationDialog* clearRawDataConfirmationDialog(DialogHost& host, bool cloudSaveRunning) {
    // The empty title leaves out the heading used by the other two warnings, and the last value
    // replaces the default left alignment.
    auto* dialog = new ConfirmationDialog(
        host,
        {QString(),
         text(cloudSaveRunning ? &AppLocalizations::saveRunningClearConfirmation
                               : &AppLocalizations::clearRawDataConfirmation),
         text(&AppLocalizations::clearButton), QStringLiteral("clearButton"), Qt::AlignHCenter});
    dialog->setObjectName(QStringLiteral("clear_raw_data_confirmation"));
    return dialog;
}

}  // namespace vg

#include "moc_confirmation_dialog.cpp"
