#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace vg {

// The blocking screen of a version that may no longer be used: "Update Required", the message
// naming the running and the latest version, and "Update now", centred with 10 between them.
class UpdateRequired : public QWidget {
    Q_OBJECT

  public:
    UpdateRequired(const QString& currentVersion, const QString& latestVersion,
                   std::function<void()> updateNow, QWidget* parent = nullptr);

    QLabel* heading() const { return heading_; }
    QLabel* message() const { return message_; }
    QPushButton* updateButton() const { return update_; }

  private:
    QLabel* heading_;
    QLabel* message_;
    QPushButton* update_;
};

}  // namespace vg
