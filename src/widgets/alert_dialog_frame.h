#pragma once

#include <QFrame>

class QHBoxLayout;

namespace vg {

// The frame of the small alert dialogs: a rounded panel in the dialog colour holding a
// content widget above a row of actions aligned to the right.
class AlertDialogFrame : public QFrame {
    Q_OBJECT

  public:
    explicit AlertDialogFrame(QWidget* parent = nullptr);

    void setContent(QWidget* content);
    void addAction(QWidget* action);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QHBoxLayout* actions_;
};

}  // namespace vg
