#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace vg {

// The card laid over a result the user discarded, inside the stack (the parent) that holds
// the result. Not discarded it is hidden and takes no space. Discarded, the card is centred
// horizontally: with a top offset that far below the stack's top, else centred in the stack
// minus 80 pixels at the bottom. The caller makes the content ignore input meanwhile.
class DiscardedOverlay : public QWidget {
    Q_OBJECT

  public:
    static constexpr int bottomReserve = 80;
    static constexpr QRgb buttonColor = 0xFF535C68;

    DiscardedOverlay(QWidget* stack, bool discarded, std::function<void()> onRestore,
                     const QString& message, const QString& buttonLabel,
                     std::optional<int> topOffset = std::nullopt);

    void setDiscarded(bool discarded);
    bool isDiscarded() const { return discarded_; }
    QWidget* card() const { return card_; }
    QPushButton* restoreButton() const { return button_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    bool discarded_;
    std::optional<int> topOffset_;
    QWidget* card_;
    QPushButton* button_;
};

}  // namespace vg
