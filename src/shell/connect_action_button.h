#pragma once

#include <QPushButton>

namespace vg {

class CircularProgress;
class Clock;

// A full-width button of the connect dialog's tabs (search, connect, disconnect): bold white
// text on a coloured, rounded fill, grey while disabled; while busy it shows a white turning
// progress ring in place of its text.
class ConnectActionButton : public QPushButton {
    Q_OBJECT

  public:
    // The square and the stroke of the ring shown while busy.
    struct Ring {
        int size;
        qreal stroke;
    };
    // The standard ring (36 square, stroke 4) at that scale.
    static Ring scaledRing(qreal scale);

    ConnectActionButton(const QString& objectName, int height, Clock& clock, Ring ring,
                        QWidget* parent = nullptr);

    void setFill(QRgb color);
    QRgb fill() const { return fill_; }
    // Shows the ring instead of the text.
    void setBusy(bool busy);
    bool isBusy() const;
    CircularProgress* ring() const { return ring_; }
    // The text shown when not busy.
    void setLabel(const QString& text);
    const QString& label() const { return label_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeRing();

    CircularProgress* ring_;
    QString label_;
    QRgb fill_ = 0;
};

}  // namespace vg
