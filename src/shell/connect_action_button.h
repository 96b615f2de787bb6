#pragma once

#include <QPushButton>

namespace vg {

class ConnectProgressRing;

// A full-width button of the connect dialog's tabs (search, connect, disconnect): bold white
// text on a coloured, rounded fill, grey while disabled; while busy it shows a white progress
// ring in place of its text.
class ConnectActionButton : public QPushButton {
    Q_OBJECT

  public:
    // `ringSize` and `ringStroke`: the ring shown while busy.
    ConnectActionButton(const QString& objectName, int height, int ringSize, qreal ringStroke,
                        QWidget* parent = nullptr);

    void setFill(QRgb color);
    QRgb fill() const { return fill_; }
    // Shows the ring instead of the text.
    void setBusy(bool busy);
    bool isBusy() const;
    ConnectProgressRing* ring() const { return ring_; }
    // The text shown when not busy.
    void setLabel(const QString& text);
    const QString& label() const { return label_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeRing();

    ConnectProgressRing* ring_;
    QString label_;
    QRgb fill_ = 0;
};

}  // namespace vg
