#pragma once

#include <QWidget>

namespace vg {

class ViewDialogHost;

// The workflow's yes/no questions (exit, skip calibration): a title, a message and the buttons
// "Cancel", which closes with false, and the confirming one, which closes with true. The
// confirming button is orange: raised, or as text only. A click outside closes the question
// without an answer.
class WorkflowConfirmation : public QWidget {
    Q_OBJECT

  public:
    struct Texts {
        QString title;
        QString message;
        QString confirm;
        bool raisedConfirm = false;
    };

    static constexpr QRgb orange = 0xFFFF9800;

    WorkflowConfirmation(ViewDialogHost& dialogs, const Texts& texts, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vg
