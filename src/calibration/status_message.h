#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace vg {

// The status line of the manual calibration in a rounded box: dark green on light green while
// a device is connected, dark grey on light grey otherwise.
class StatusMessage : public QFrame {
  public:
    explicit StatusMessage(QWidget* parent = nullptr);

    void setMessage(const QString& message, bool isConnected);
    QString message() const;

  private:
    QLabel* text_;
};

}  // namespace vg
