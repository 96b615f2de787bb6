/*
 * Records each request in a history and plays the user's part from scripted answers or from close
 * calls made by the test. A dialog that waits is an entry in open_, ordered from bottom to top,
 * whose completion resumes the coroutine that opened it. Named and widget dialogs go through
 * record(), while error and success dialogs add their own entries when they are set to stay open.
 * Entries leave open_ through close() or closeAllDialogs(), and both take them out before
 * completing them.
 */
#include "support/recording_dialog_host.h"

namespace vg::test {

namespace {

QString typeName(SnackbarType type) {
    switch (type) {
        case SnackbarType::success:
            return QStringLiteral("success");
        case SnackbarType::error:
            return QStringLiteral("error");
        case SnackbarType::info:
            return QStringLiteral("info");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

}  // namespace

RecordingDialogHost::~RecordingDialogHost() {
    // Let whoever still waits for a dialog finish rather than stay suspended for ever.
    closeAllDialogs();
}

QCoro::Task<QVariant> RecordingDialogHost::openDialog(QString name, QVariantMap arguments) {
    const auto registration = registry_.constFind(name);
    // A name that was never registered counts as dismissible, and opening it still works.
    const bool dismissible = registration == registry_.cend() || registration->barrierDismissible;
    return record({std::move(name), std::move(arguments), dismissible});
}

QCoro::Task<QVariant> RecordingDialogHost::openWidgetDialog(DialogRequest request) {
    return record({std::move(request.name), {}, request.barrierDismissible});
}

QCoro::Task<QVariant> RecordingDialogHost::record(OpenedDialog dialog) {
    history_ << QStringLiteral("open ") + dialog.name;
    // Copied before the dialog is moved into dialogs_, because the name is needed for the open
    // entry and the lookup.
    const QString name = dialog.name;
    dialogs_.push_back(std::move(dialog));
    Completion<QVariant> completion;
    open_.push_back({name, completion});
    // The dialog is entered as open before its scripted answer is looked up, so an answered dialog
    // takes the same path through close() as one the test closes. Its completion is then already
    // complete when awaited below, and the caller gets the answer without the test doing anything.
    if (const auto response = responses_.constFind(name); response != responses_.cend()) {
        close(open_.size() - 1, *response);
    }
    co_return co_await completion;
}

void RecordingDialogHost::registerDialog(const QString& name, DialogRegistration registration) {
    history_ << QStringLiteral("register ") + name;
    // Registering a name again replaces its registration but does not list the name twice.
    if (!registry_.contains(name)) {
        registeredNames_ << name;
    }
    registry_.insert(name, std::move(registration));
}

bool RecordingDialogHost::isRegistered(const QString& name) const {
    return registry_.contains(name);
}

QCoro::Task<std::optional<QString>> RecordingDialogHost::chooseSaveFile(SaveFileRequest request) {
    history_ << QStringLiteral("save file: ") + request.suggestedName;
    saveFileRequests_.push_back(std::move(request));
    co_return saveFileResponse_;
}

QCoro::Task<std::optional<QString>> RecordingDialogHost::chooseOpenFile(OpenFileRequest request) {
    history_ << QStringLiteral("open file: ") + request.title;
    openFileRequests_.push_back(std::move(request));
    co_return openFileResponse_;
}

QCoro::Task<> RecordingDialogHost::showErrorDialog(QString message) {
    errorDialogs_ << message;
    history_ << QStringLiteral("error dialog: ") + message;
    // By default the coroutine ends here without an open entry, so openDialogs() does not show the
    // message.
    if (!closeMessageDialogsAtOnce_) {
        Completion<QVariant> completion;
        open_.push_back({QStringLiteral("error_dialog"), completion});
        co_await completion;
    }
}

QCoro::Task<> RecordingDialogHost::showSuccessDialog(QString message) {
    successDialogs_ << message;
    history_ << QStringLiteral("success dialog: ") + message;
    if (!closeMessageDialogsAtOnce_) {
        Completion<QVariant> completion;
        open_.push_back({QStringLiteral("success_dialog"), completion});
        co_await completion;
    }
}

void RecordingDialogHost::closeTopDialog(QVariant result) {
    history_ << QStringLiteral("close top");
    // With nothing open the call is only recorded and the result is dropped.
    if (!open_.empty()) {
        close(open_.size() - 1, result);
    }
}

void RecordingDialogHost::closeDialog(const QString& name) {
    history_ << QStringLiteral("close ") + name;
    // Searches from the top, so the latest of several dialogs with the same name closes. With a,
    // b, a open, closing a removes index 2 and leaves a, b. The decrement sits in the condition
    // because the unsigned index could not go below 0 to end the loop.
    for (std::size_t i = open_.size(); i-- > 0;) {
        if (open_[i].name == name) {
            // Whoever waits gets an invalid QVariant, as for a dialog closed without a result.
            close(i, {});
            return;
        }
    }
}

void RecordingDialogHost::closeAllDialogs() {
    history_ << QStringLiteral("close all");
    // The entries are moved out first, because a resumed waiter may open or close dialogs and
    // would otherwise change the list during the loop. Dialogs opened meanwhile land in the
    // emptied open_ and stay open.
    std::vector<Open> closing = std::move(open_);
    open_.clear();
    // Topmost first, as if the dialogs were closed one after another.
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        it->completion.complete({});
    }
}

QStringList RecordingDialogHost::openDialogs() const {
    QStringList names;
    for (const Open& open : open_) {
        names << open.name;
    }
    return names;
}

void RecordingDialogHost::showOverlayMessage(QString message, SnackbarType type) {
    // Logged before the message is moved into the record below.
    history_ << typeName(type) + QStringLiteral(" message: ") + message;
    overlayMessages_.push_back({std::move(message), type});
}

void RecordingDialogHost::showSnackbar(TitledSnackbar snackbar) {
    history_ << QStringLiteral("snackbar: ") + snackbar.title + QStringLiteral(" / ") +
                    snackbar.message;
    snackbars_.push_back(std::move(snackbar));
}

void RecordingDialogHost::close(std::size_t index, const QVariant& result) {
    // The completion is copied and its entry erased before completing, since resumed code may
    // change open_ and make the index stale. It also finds the dialog already gone from
    // openDialogs().
    const Completion<QVariant> completion = open_[index].completion;
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
    completion.complete(result);
}

}  // namespace vg::test
