#pragma once

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace vg::test {

// The save-file dialog of the dialog host (WidgetDialogHost, "save_file_dialog") that is
// on screen under `window`, or null; a closed one lingers until its deferred deletion. Offscreen
// it is Qt's own widget dialog, never a native one.
QFileDialog* shownSaveFileDialog(const QWidget& window);

// The dialog host's "… already exists. Do you want to replace it?" question
// ("replace_file_question") on screen under `window`, or null; an answered one lingers until its
// deferred deletion.
QMessageBox* shownReplaceQuestion(const QWidget& window);

// Does what a user does in the save-file dialog: types `name` into its file-name field and
// presses Enter. Every "… already exists. Do you want to replace it?" question that follows is
// answered with `answer` (QMessageBox::Yes or QMessageBox::No): the dialog's own, which waits
// in a nested event loop inside Qt's accept(), and the dialog host's, which waits without one
// after the dialog closed. Gives back the texts of the questions asked, in order.
QStringList saveAs(QFileDialog& dialog, const QString& name,
                   QMessageBox::StandardButton answer = QMessageBox::No);

// A file that is there before the save under test: `bytes` written at `path`. False when it
// cannot be written.
bool writeFileBytes(const QString& path, const QByteArray& bytes);
// The bytes of the file at `path`, to compare with what was there before; empty when it
// cannot be read.
QByteArray fileBytes(const QString& path);

}  // namespace vg::test
