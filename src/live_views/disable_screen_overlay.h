#pragma once

#include <QWidget>

class QLabel;

namespace vg {

class OvBox;

// Dims a live page that cannot be used with the connected device: the page at half opacity
// with all input blocked, and over it, centred, a panel that says why. Inactive, the page
// shows and works as usual.
class DisableScreenOverlay : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb textColor = 0xFFF5F5F5;
    static constexpr int textPixels = 14;

    // Takes the child (the page's content).
    DisableScreenOverlay(QWidget* child, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    void setActive(bool active);
    bool isActive() const { return active_; }
    QWidget* child() const { return child_; }
    OvBox* panel() const { return panel_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    QWidget* child_;
    QWidget* blocker_;
    OvBox* panel_;
    QLabel* label_;
    bool active_ = false;
};

}  // namespace vg
