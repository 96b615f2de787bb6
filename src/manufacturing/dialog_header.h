#pragma once

#include <QWidget>

class QPushButton;

namespace vg {

// The workflow dialog's header: the manufacturing icon, "Device Manufacturing Workflow" and a
// close cross at the right end.
class DialogHeader : public QWidget {
    Q_OBJECT

  public:
    explicit DialogHeader(QWidget* parent = nullptr);

    QPushButton* closeButton() const { return close_; }

  signals:
    void closeRequested();

  private:
    QPushButton* close_;
};

}  // namespace vg
