#include "widgets/widget_dialog_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWidget>
#include <exception>

#include "core/debug_log.h"
#include "platform/export_path.h"
#include "widgets/dialog_barrier.h"
#include "widgets/error_dialog.h"
#include "widgets/overlay_snackbar.h"
#include "widgets/success_dialog.h"
#include "widgets/titled_snackbar_view.h"

namespace vg {

namespace {

void logWidgetDialogHost(const QString& message) {
    DebugLog::write("DialogHost", message.toStdString());
}

QVariantMap messageArguments(const QString& message) {
    QVariantMap arguments;
    arguments.insert(QStringLiteral("message"), message);
    return arguments;
}

// The file-type filter of a file dialog: "*.csv" for {"csv"}.
QString nameFilter(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns << QStringLiteral("*.") + extension;
    }
    return patterns.join(QLatin1Char(' '));
}

// Where a file dialog starts when its caller names no folder: the user's documents (or home)
// folder. Qt's own fallback is the working directory, which for a program started from a
// terminal or a checkout is no place of the user's.
QString defaultStartFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

// Start folder, preselected file and filter of a file dialog; an empty filter or name is left
// to the system.
void prepareFileDialog(QFileDialog& dialog, const QString& startFolder,
                       const QString& suggestedName, const QStringList& extensions) {
    dialog.setDirectory(startFolder.isEmpty() ? defaultStartFolder() : startFolder);
    if (!extensions.isEmpty()) {
        dialog.setNameFilter(nameFilter(extensions));
    }
    if (!suggestedName.isEmpty()) {
        dialog.selectFile(suggestedName);
    }
}

}  // namespace

WidgetDialogHost::WidgetDialogHost(QWidget* window, Clock& clock, QObject* parent)
    : QObject(parent), window_(window), clock_(clock) {
    registerDialog(QString::fromLatin1(ErrorDialog::dialogName), errorDialogRegistration(*this));
    registerDialog(QString::fromLatin1(SuccessDialog::dialogName),
                   successDialogRegistration(*this));
}

WidgetDialogHost::~WidgetDialogHost() {
    closing_ = true;
    // Whoever still waits for a dialog gets its empty result instead of waiting for ever.
    std::vector<Entry> entries = std::move(stack_);
    stack_.clear();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        delete it->barrier.data();
        it->completion.complete({});
    }
    delete currentSnackbar_.data();
}

void WidgetDialogHost::registerDialog(const QString& name, DialogRegistration registration) {
    registry_.insert(name, std::move(registration));
}

bool WidgetDialogHost::isRegistered(const QString& name) const {
    return registry_.contains(name);
}

QCoro::Task<QVariant> WidgetDialogHost::openDialog(QString name, QVariantMap arguments) {
    const auto found = registry_.constFind(name);
    if (found == registry_.cend()) {
        logWidgetDialogHost(QStringLiteral("No dialog registered as ") + name);
        co_return QVariant();
    }
    DialogRequest request{name,
                          [build = found->build, arguments]() -> QWidget* {
                              return build ? build(arguments) : nullptr;
                          },
                          found->barrierDismissible,
                          {},
                          found->entrance};
    co_return co_await openWidgetDialog(std::move(request));
}

QCoro::Task<QVariant> WidgetDialogHost::openWidgetDialog(DialogRequest request) {
    Completion<QVariant> completion;
    open(std::move(request), completion);
    co_return co_await completion;
}

QCoro::Task<> WidgetDialogHost::showErrorDialog(QString message) {
    QString name = QString::fromLatin1(ErrorDialog::dialogName);
    QVariantMap arguments = messageArguments(message);
    co_await openDialog(std::move(name), std::move(arguments));
}

QCoro::Task<> WidgetDialogHost::showSuccessDialog(QString message) {
    QString name = QString::fromLatin1(SuccessDialog::dialogName);
    QVariantMap arguments = messageArguments(message);
    co_await openDialog(std::move(name), std::move(arguments));
}

QCoro::Task<std::optional<QString>> WidgetDialogHost::chooseSaveFile(SaveFileRequest request) {
    // The host may go while a dialog or the question is open; `this` is used only while it lives.
    const QPointer<WidgetDialogHost> self(this);
    QString folder = request.startFolder;
    QString name = request.suggestedName;
    for (;;) {
        if (!self || closing_ || !window_) {
            logWidgetDialogHost(QStringLiteral("No window to show the save dialog ") +
                                request.title);
            co_return std::nullopt;
        }
        auto* dialog = new QFileDialog(window_, request.title);
        dialog->setObjectName(QStringLiteral("save_file_dialog"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The dialog asks nothing: whichever dialog the desktop shows (Qt's own, GTK's, the
        // Windows one), its question could only be about the name as typed, while Qt adds the
        // ending of a native dialog's answer after it closed ("squad" → "squad.xlsx"). The
        // question below is about the file that will be written, and comes exactly once.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setDefaultSuffix(request.extensions.value(0));
        prepareFileDialog(*dialog, folder, name, request.extensions);
        const std::optional<QString> chosen = co_await runFileDialog(dialog);
        if (!chosen)
            co_return std::nullopt;
        const QString given = QDir::fromNativeSeparators(*chosen);
        const QString path = pathWithOfferedExtension(given, request.extensions);
        if (!QFileInfo::exists(path))
            co_return QDir::toNativeSeparators(path);
        if (!self)
            co_return std::nullopt;
        const bool replace = co_await confirmReplace(request.title, path);
        if (replace)
            co_return QDir::toNativeSeparators(path);
        // "No": back to the dialog, in the folder and with the name the user gave.
        const QFileInfo refused(given);
        folder = refused.absolutePath();
        name = refused.fileName();
    }
}

QCoro::Task<bool> WidgetDialogHost::confirmReplace(QString title, QString path) {
    if (!window_)
        co_return false;
    // The words of the toolkit's own file dialog, in its translation where one is loaded.
    const QString text =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(path).fileName());
    auto* question = new QMessageBox(QMessageBox::Warning, title, text,
                                     QMessageBox::Yes | QMessageBox::No, window_);
    question->setObjectName(QStringLiteral("replace_file_question"));
    question->setDefaultButton(QMessageBox::No);
    question->setEscapeButton(QMessageBox::No);
    question->setAttribute(Qt::WA_DeleteOnClose);
    Completion<bool> answered;
    connect(question, &QDialog::finished, question, [question, answered](int) {
        answered.complete(question->standardButton(question->clickedButton()) == QMessageBox::Yes);
    });
    connect(question, &QObject::destroyed, [answered] { answered.complete(false); });
    question->open();
    co_return co_await answered;
}

QCoro::Task<std::optional<QString>> WidgetDialogHost::chooseOpenFile(OpenFileRequest request) {
    if (closing_ || !window_) {
        logWidgetDialogHost(QStringLiteral("No window to show the open dialog ") + request.title);
        co_return std::nullopt;
    }
    auto* dialog = new QFileDialog(window_, request.title);
    dialog->setObjectName(QStringLiteral("open_file_dialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    prepareFileDialog(*dialog, request.startFolder, request.suggestedName, request.extensions);
    co_return co_await runFileDialog(dialog);
}

QCoro::Task<std::optional<QString>> WidgetDialogHost::runFileDialog(QFileDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Both connections live as long as the dialog, whatever happens to this host, and its end
    // (closed, or destroyed with the window) always answers the waiter.
    Completion<std::optional<QString>> chosen;
    connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty() && !files.front().isEmpty()) {
            chosen.complete(QDir::toNativeSeparators(files.front()));
        } else {
            chosen.complete(std::nullopt);
        }
    });
    connect(dialog, &QObject::destroyed, [chosen] { chosen.complete(std::nullopt); });
    showFileDialog(*dialog);
    co_return co_await chosen;
}

void WidgetDialogHost::showFileDialog(QFileDialog& dialog) {
    dialog.open();
}

void WidgetDialogHost::open(DialogRequest request, const Completion<QVariant>& completion) {
    if (closing_ || !window_) {
        logWidgetDialogHost(QStringLiteral("No window to show the dialog ") + request.name);
        completion.complete({});
        return;
    }
    QWidget* content = nullptr;
    try {
        content = request.build ? request.build() : nullptr;
    } catch (const std::exception& e) {
        logWidgetDialogHost(QStringLiteral("Failed to build the dialog ") + request.name +
                            QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    if (content == nullptr) {
        completion.complete({});
        return;
    }
    auto* barrier = new DialogBarrier(window_, content, request.barrierDismissible,
                                      request.insets.value_or(DialogBarrier::defaultInsets), clock_,
                                      request.entrance);
    connect(barrier, &DialogBarrier::dismissRequested, this, [this, barrier] {
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            if (stack_[i].barrier == barrier) {
                close(i, {});
                return;
            }
        }
    });
    // The window's own focus widget, which it keeps while another application or a file
    // dialog is in front (the application's is none then).
    stack_.push_back({request.name, barrier, window_->window()->focusWidget(), completion});
    barrier->show();
    barrier->raise();
    raiseOverlays();
    // The first widget of the dialog that takes the keyboard, else the layer itself.
    barrier->setFocus(Qt::PopupFocusReason);
    if (QWidget* first = barrier->nextInFocusChain();
        first != nullptr && barrier->isAncestorOf(first) &&
        (first->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
        first->setFocus(Qt::PopupFocusReason);
    }
}

void WidgetDialogHost::closeTopDialog(QVariant result) {
    if (!stack_.empty()) {
        close(stack_.size() - 1, result);
    }
}

void WidgetDialogHost::closeDialog(const QString& name) {
    for (std::size_t i = stack_.size(); i-- > 0;) {
        if (stack_[i].name == name) {
            close(i, {});
            return;
        }
    }
}

bool WidgetDialogHost::closeDialogShowing(const QWidget* content) {
    if (content == nullptr)
        return false;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        if (stack_[i].barrier && stack_[i].barrier->content() == content) {
            close(i, {});
            return true;
        }
    }
    return false;
}

void WidgetDialogHost::closeAllDialogs() {
    while (!stack_.empty()) {
        close(stack_.size() - 1, {});
    }
}

QStringList WidgetDialogHost::openDialogs() const {
    QStringList names;
    for (const Entry& entry : stack_) {
        names << entry.name;
    }
    return names;
}

QWidget* WidgetDialogHost::topDialog() const {
    return stack_.empty() || !stack_.back().barrier ? nullptr : stack_.back().barrier->content();
}

TitledSnackbarView* WidgetDialogHost::currentSnackbar() const {
    return currentSnackbar_;
}

void WidgetDialogHost::close(std::size_t index, const QVariant& result) {
    Entry entry = std::move(stack_[index]);
    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < stack_.size()) {
        // The dialog above was opened over this one: it gives the keyboard back to where this
        // one would have.
        QPointer<QWidget>& above = stack_[index].previousFocus;
        if (!above || (entry.barrier && entry.barrier->isAncestorOf(above)))
            above = entry.previousFocus;
    }
    if (entry.barrier) {
        entry.barrier->hide();
        entry.barrier->deleteLater();
    }
    if (index == stack_.size())
        returnFocus(entry.previousFocus);
    // Last, with the host settled: this may resume the code that opened the dialog.
    entry.completion.complete(result);
}

void WidgetDialogHost::returnFocus(QWidget* previous) {
    DialogBarrier* top = stack_.empty() ? nullptr : stack_.back().barrier.data();
    if (previous != nullptr && previous->isVisible() && previous->isEnabled() &&
        (top == nullptr || top->isAncestorOf(previous))) {
        previous->setFocus(Qt::OtherFocusReason);
        return;
    }
    // What had the keyboard is gone, hidden or disabled: the dialog now on top takes it, so
    // that Escape and Tab reach that dialog rather than nothing or the window beneath.
    if (top != nullptr)
        top->setFocus(Qt::OtherFocusReason);
}

void WidgetDialogHost::showOverlayMessage(QString message, SnackbarType type) {
    if (!window_) {
        logWidgetDialogHost(QStringLiteral("No window to show the message ") + message);
        return;
    }
    OverlaySnackbar::show(window_, message, type, clock_);
}

void WidgetDialogHost::showSnackbar(TitledSnackbar snackbar) {
    waitingSnackbars_.push_back(std::move(snackbar));
    if (!currentSnackbar_) {
        showNextSnackbar();
    }
}

void WidgetDialogHost::showNextSnackbar() {
    if (waitingSnackbars_.empty() || !window_) {
        return;
    }
    const TitledSnackbar next = std::move(waitingSnackbars_.front());
    waitingSnackbars_.pop_front();
    currentSnackbar_ = new TitledSnackbarView(next, window_);
    currentSnackbar_->show();
    currentSnackbar_->raise();
    clock_.callAfter(next.duration, currentSnackbar_, [this, view = currentSnackbar_] {
        view->hide();
        view->deleteLater();
        currentSnackbar_ = nullptr;
        showNextSnackbar();
    });
}

void WidgetDialogHost::raiseOverlays() {
    // Messages float above every dialog, in the order they were shown.
    const QObjectList children = window_->children();  // raise() reorders the live list
    for (QObject* child : children) {
        if (auto* message = qobject_cast<OverlaySnackbar*>(child)) {
            message->raise();
        } else if (auto* snackbar = qobject_cast<TitledSnackbarView*>(child)) {
            snackbar->raise();
        }
    }
}

}  // namespace vg

#include "moc_widget_dialog_host.cpp"
