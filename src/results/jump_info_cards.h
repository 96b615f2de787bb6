#pragma once

#include <QWidget>
#include <functional>

namespace vg {

class SingleJumpResult;

// The two header cards of the jump comparison, first blue and second orange: the short jump
// type, " 1" or " 2", and for a single-leg jump its leg; with a swap callback a round swap
// button stands between them.
class JumpInfoCards : public QWidget {
    Q_OBJECT

  public:
    JumpInfoCards(const SingleJumpResult& first, const SingleJumpResult& second,
                  std::function<void()> onSwap, QWidget* parent = nullptr);

    static QWidget* buildJumpCard(const SingleJumpResult& jump, bool isFirst);
    static QWidget* buildSwapButton(std::function<void()> onSwap);
    // The text of a card, as rich text.
    static QString cardText(const SingleJumpResult& jump, bool isFirst);
};

}  // namespace vg
