#pragma once

#include <QToolButton>

namespace vg {

// A small explanation icon (an outlined "i" in white at 38 %, 18 by default) whose message
// shows as a tooltip at most 300 pixels wide after the pointer rests on it for 500 ms.
class InfoIconButton : public QToolButton {
    Q_OBJECT

  public:
    static constexpr QRgb defaultColor = 0x61FFFFFF;
    static constexpr int tooltipWidth = 300;
    static constexpr int tooltipWaitMs = 500;

    InfoIconButton(const QString& message, int iconSize = 18, QRgb color = defaultColor,
                   QWidget* parent = nullptr);

    const QString& message() const { return message_; }
    void setMessage(const QString& message);

  protected:
    bool event(QEvent* event) override;

  private:
    QString message_;
};

}  // namespace vg
