#include "support/save_file_dialog_driver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vg::test {

namespace {

// The replace question on screen, whoever asked it: Qt's file dialog parents its own to
// itself, the dialog host its own to the window.
QMessageBox* shownQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible())
            return box;
    }
    return nullptr;
}

}  // namespace

QFileDialog* shownSaveFileDialog(const QWidget& window) {
    for (QFileDialog* dialog :
         window.findChildren<QFileDialog*>(QStringLiteral("save_file_dialog")))
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

QMessageBox* shownReplaceQuestion(const QWidget& window) {
    for (QMessageBox* question :
         window.findChildren<QMessageBox*>(QStringLiteral("replace_file_question")))
        if (question->isVisible())
            return question;
    return nullptr;
}

QStringList saveAs(QFileDialog& dialog, const QString& name, QMessageBox::StandardButton answer) {
    QStringList asked;
    const auto answerQuestion = [&asked, answer] {
        QMessageBox* question = shownQuestion();
        if (question == nullptr)
            return false;
        asked << question->text();
        question->button(answer)->click();
        return true;
    };
    // The dialog's own question runs QMessageBox::exec() from within the key press below: a
    // zero-interval timer answers it from inside that nested loop.
    QTimer answerer;
    answerer.setInterval(0);
    QObject::connect(&answerer, &QTimer::timeout, answerQuestion);
    answerer.start();

    // Qt's widget dialog; a native one (never offscreen) has no such field.
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr)
        return {QStringLiteral("(no file-name field: not Qt's widget dialog)")};
    field->setFocus();
    field->setText(name);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    answerer.stop();

    // The host's own question, opened once the dialog closed, waits for the next turns of
    // the event loop (and "No" may bring the dialog back for another question).
    for (int turn = 0; turn < 10; ++turn) {
        answerQuestion();
        QCoreApplication::processEvents();
    }
    return asked;
}

bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace vg::test
