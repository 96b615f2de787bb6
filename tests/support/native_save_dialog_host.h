#pragma once

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "widgets/widget_dialog_host.h"

namespace vg::test {

// The window's dialog host with the desktop's own file dialog (GTK's under Qt's GTK theme, or
// the Windows one) in place of Qt's, which offscreen Qt never shows. Each dialog the host opens
// takes the user's next answer: a name typed in the dialog's folder, or none for Cancel. Like
// GTK's, the desktop's dialog asks about the name as typed, and only where the dialog's options
// leave its question on (the user then agrees); the ending is added by Qt after the dialog
// closed, when the host reads selectedFiles().
class NativeSaveDialogHost : public WidgetDialogHost {
  public:
    using WidgetDialogHost::WidgetDialogHost;

    void typeNext(std::optional<QString> name) { answers_.push_back(std::move(name)); }
    // The names the desktop's own dialog asked about, in order.
    const QStringList& desktopQuestions() const { return desktopQuestions_; }
    int dialogsShown() const { return dialogsShown_; }

  protected:
    void showFileDialog(QFileDialog& dialog) override {
        ++dialogsShown_;
        std::optional<QString> typed;
        if (!answers_.empty()) {
            typed = answers_.front();
            answers_.pop_front();
        }
        if (!typed) {
            static_cast<QDialog&>(dialog).done(QDialog::Rejected);
            return;
        }
        if (!dialog.testOption(QFileDialog::DontConfirmOverwrite) &&
            QFileInfo::exists(QDir(dialog.directory()).filePath(*typed)))
            desktopQuestions_ << *typed;
        dialog.selectFile(*typed);
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    }

  private:
    std::deque<std::optional<QString>> answers_;
    QStringList desktopQuestions_;
    int dialogsShown_ = 0;
};

}  // namespace vg::test
