#pragma once

#include <QWidget>
#include <optional>

namespace vg {

// The placeholder after the live jump cards: a dotted rounded outline that reads the number of
// the next jump ("Jump #1" before any jump).
class NextJumpCard : public QWidget {
  public:
    static constexpr double baseWidth = 106;
    static constexpr double baseHeight = 90;
    static constexpr QRgb background = 0xFF252F39;
    static constexpr QRgb outline = 0xCC354150;  // 0xFF354150 at 80 %
    static constexpr QRgb textColor = 0xFF354150;
    static constexpr double maxTextScale = 1.6;

    // `textScale`: none takes the system's.
    NextJumpCard(int jumpCount, std::optional<double> textScale = {}, QWidget* parent = nullptr);

    int jumpCount() const { return jumpCount_; }
    void setJumpCount(int jumpCount);
    // What the card reads, in the language loaded last.
    const QString& text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void retext();

    int jumpCount_;
    double scale_;
    QString text_;
};

}  // namespace vg
