#pragma once

#include <QAbstractButton>
#include <functional>

namespace vg {

// The standard action button: white Montserrat label (scaled down to fit) on orange
// 0xFFF4743B, raised. Normal: 150 × 55, radius 15, label 15 bold; small: 110 × 35, radius 10,
// label 13 semi-bold. Without an action it is grey 0xFF9E9E9E, nearly flat, and ignores presses.
class OvButton : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr QRgb color = 0xFFF4743B;
    static constexpr QRgb disabledColor = 0xFF9E9E9E;

    struct Metrics {
        int width;
        int height;
        int radius;
        int labelPixels;
        QFont::Weight weight;
    };
    static Metrics metrics(bool small);

    OvButton(const QString& label, std::function<void()> action, bool small = false,
             QWidget* parent = nullptr);

    // Replaces the action; none disables the button.
    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(action_); }
    int elevation() const { return hasAction() ? 5 : 1; }
    int radius() const { return metrics_.radius; }
    QColor background() const;
    // The font the label is drawn in: the button's, scaled down when the label would not fit.
    QFont labelFont() const;
    // Widens the button, never narrows it, so that its label is drawn at the full size of its
    // font: for a button whose neighbours' texts are drawn in that font.
    void widenToLabel();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Where the label is written: the box less its side margins.
    QRect labelRect() const;

    Metrics metrics_;
    std::function<void()> action_;
};

}  // namespace vg
