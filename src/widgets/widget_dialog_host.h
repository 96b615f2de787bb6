#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/completion.h"
#include "widgets/view_dialog_host.h"

class QFileDialog;
class QWidget;

namespace vg {

class DialogBarrier;
class TitledSnackbarView;

// The dialog host of the application window: dialogs open inside the window, one above the
// other on dimming layers (DialogBarrier), and overlay messages and snackbars float above
// them. The dialog on top has the keyboard; when it closes, the keyboard goes back to the
// widget that had it in the window before (still there, shown, enabled and in the dialog now
// on top), else to that dialog itself. Time (how long messages stay) comes from the clock. The shared error and success
// dialogs are registered from the start; the views register their own named dialogs. The
// save-file dialog is the toolkit's file dialog, opened window-modal without a nested event
// loop; so is the open-file dialog. The save-file dialog gives back the path that will be
// written, with the file type's extension, and no existing file is named without the user's
// consent (see chooseSaveFile).
class WidgetDialogHost : public QObject, public ViewDialogHost {
    Q_OBJECT

  public:
    explicit WidgetDialogHost(QWidget* window, Clock& clock = Clock::system(),
                              QObject* parent = nullptr);
    ~WidgetDialogHost() override;

    QCoro::Task<QVariant> openDialog(QString name, QVariantMap arguments = {}) override;
    QCoro::Task<> showErrorDialog(QString message) override;
    QCoro::Task<> showSuccessDialog(QString message) override;
    // The dialog ("save_file_dialog") offers the request's extensions as its filter; the
    // path it gives back gets the first of them where it ends in none ("squad" →
    // "squad.xlsx", "squad.v2" → "squad.v2.xlsx", "squad." → "squad.xlsx";
    // pathWithOfferedExtension). The dialog itself asks nothing, native or not: when the
    // completed file exists, the host asks once ("squad.xlsx already exists. Do you want to
    // replace it?", Yes / No; "replace_file_question", window-modal, without a nested event
    // loop), and "No" opens the dialog again in that folder with the name given. Completes with
    // the path (native separators), or none when the user cancelled.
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
    bool closeDialogShowing(const QWidget* content) override;

    // The dialog shown on top, or none.
    QWidget* topDialog() const;
    // The titled snackbar on screen, or none; the others wait their turn.
    TitledSnackbarView* currentSnackbar() const;

  protected:
    // Shows the prepared file dialog window-modal; its answer comes with its finished signal,
    // read from selectedFiles() (where Qt adds the default suffix to a native dialog's
    // answer). Offscreen Qt never shows a desktop's own dialog: a test stands in for one here.
    virtual void showFileDialog(QFileDialog& dialog);

  private:
    struct Entry {
        QString name;
        QPointer<DialogBarrier> barrier;
        QPointer<QWidget> previousFocus;
        Completion<QVariant> completion;
    };

    void open(DialogRequest request, const Completion<QVariant>& completion);
    // Opens the prepared file dialog window-modal and completes with the chosen path.
    QCoro::Task<std::optional<QString>> runFileDialog(QFileDialog* dialog);
    // Asks window-modal whether the existing file at `path` may be replaced; true for "Yes",
    // false for "No", Escape or a question closed with the window.
    QCoro::Task<bool> confirmReplace(QString title, QString path);
    void close(std::size_t index, const QVariant& result);
    // Gives the keyboard back, after the top dialog closed, to `previous` (what had it when that
    // dialog opened) where it is still in the dialog now on top, else to that dialog.
    void returnFocus(QWidget* previous);
    void raiseOverlays();
    void showNextSnackbar();

    QPointer<QWidget> window_;
    Clock& clock_;
    QHash<QString, DialogRegistration> registry_;
    std::vector<Entry> stack_;
    std::deque<TitledSnackbar> waitingSnackbars_;
    QPointer<TitledSnackbarView> currentSnackbar_;
    bool closing_ = false;
};

}  // namespace vg
