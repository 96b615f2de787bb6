#pragma once

#include <QHash>
#include <optional>
#include <vector>

#include "platform/completion.h"
#include "widgets/view_dialog_host.h"

namespace vg::test {

// A dialog host that shows nothing and records what it was asked to show, for tests of the
// services (through DialogHost) and of the views (through ViewDialogHost) that report through
// dialogs and snackbars. Builders are recorded, never run.
//
// Opened dialogs stay open until the test closes them (closeTopDialog(result) answers the
// topmost one), unless respondTo() scripted an answer for the name, which closes it at once.
// Error and success dialogs close at once by default, so that code waiting for them goes on;
// setCloseMessageDialogsAtOnce(false) keeps them open (as "error_dialog" and
// "success_dialog") for tests of the wait itself. A save-file dialog answers at once with the
// path scripted by respondToSaveFile(), none (cancelled) until one is; an open-file dialog
// likewise with respondToOpenFile().
class RecordingDialogHost : public ViewDialogHost {
  public:
    struct OpenedDialog {
        QString name;
        QVariantMap arguments;
        bool barrierDismissible = true;
    };
    struct OverlayMessage {
        QString message;
        SnackbarType type;
        friend bool operator==(const OverlayMessage&, const OverlayMessage&) = default;
    };

    RecordingDialogHost() = default;
    ~RecordingDialogHost() override;

    QCoro::Task<QVariant> openDialog(QString name, QVariantMap arguments = {}) override;
    QCoro::Task<> showErrorDialog(QString message) override;
    QCoro::Task<> showSuccessDialog(QString message) override;
    QCoro::Task<std::optional<QString>> chooseSaveFile(SaveFileRequest request) override;
    QCoro::Task<std::optional<QString>> chooseOpenFile(OpenFileRequest request) override;
    void closeTopDialog(QVariant result = {}) override;
    void closeDialog(const QString& name) override;
    void closeAllDialogs() override;
    QStringList openDialogs() const override;
    void showOverlayMessage(QString message, SnackbarType type) override;
    void showSnackbar(TitledSnackbar snackbar) override;
    void registerDialog(const QString& name, DialogRegistration registration) override;
    bool isRegistered(const QString& name) const override;
    QCoro::Task<QVariant> openWidgetDialog(DialogRequest request) override;
    // Builders never run here, so no dialog shows any content: always false.
    bool closeDialogShowing(const QWidget*) override { return false; }

    void respondTo(const QString& name, QVariant result) { responses_.insert(name, result); }
    void respondToSaveFile(std::optional<QString> path) { saveFileResponse_ = std::move(path); }
    void respondToOpenFile(std::optional<QString> path) { openFileResponse_ = std::move(path); }
    void setCloseMessageDialogsAtOnce(bool atOnce) { closeMessageDialogsAtOnce_ = atOnce; }

    // What was shown, in order of the calls.
    const std::vector<OpenedDialog>& dialogs() const { return dialogs_; }
    const QStringList& errorDialogs() const { return errorDialogs_; }
    const QStringList& successDialogs() const { return successDialogs_; }
    const std::vector<SaveFileRequest>& saveFileRequests() const { return saveFileRequests_; }
    const std::vector<OpenFileRequest>& openFileRequests() const { return openFileRequests_; }
    const std::vector<OverlayMessage>& overlayMessages() const { return overlayMessages_; }
    const std::vector<TitledSnackbar>& snackbars() const { return snackbars_; }
    // The names registered so far, in order.
    const QStringList& registeredDialogs() const { return registeredNames_; }
    // Every call as a line ("open firmware_update", "error dialog: text", "close all", ...).
    const QStringList& history() const { return history_; }

  private:
    struct Open {
        QString name;
        Completion<QVariant> completion;
    };
    QCoro::Task<QVariant> record(OpenedDialog dialog);
    void close(std::size_t index, const QVariant& result);

    std::vector<Open> open_;
    QHash<QString, QVariant> responses_;
    QHash<QString, DialogRegistration> registry_;
    QStringList registeredNames_;
    std::optional<QString> saveFileResponse_;
    std::optional<QString> openFileResponse_;
    bool closeMessageDialogsAtOnce_ = true;
    std::vector<OpenedDialog> dialogs_;
    QStringList errorDialogs_;
    QStringList successDialogs_;
    std::vector<SaveFileRequest> saveFileRequests_;
    std::vector<OpenFileRequest> openFileRequests_;
    std::vector<OverlayMessage> overlayMessages_;
    std::vector<TitledSnackbar> snackbars_;
    QStringList history_;
};

}  // namespace vg::test
