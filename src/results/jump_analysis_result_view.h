#pragma once

#include <QFrame>
#include <QScrollArea>
#include <QWidget>
#include <memory>
#include <vector>

#include "results/jump_results_services.h"

class QLabel;
class QVBoxLayout;

namespace vg {

class DiscardedOverlay;
class JumpResultDetails;
class StancePicker;

// The plain card the strip shows when no card factory is given: the jump type and stance and
// the jump height, 110 × 88 at text scale 1, with the chosen and comparison borders.
class PlainJumpCard : public QWidget {
    Q_OBJECT

  public:
    PlainJumpCard(std::shared_ptr<const SingleJumpResult> jump, const JumpCardOptions& options,
                  QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::shared_ptr<const SingleJumpResult> jump_;
    JumpCardOptions options_;
    double scale_;
};

// The horizontal strip of jump cards: a tap chooses the jump shown or, in comparison mode,
// selects it for comparison. Each card is passed its states (chosen, comparison selection
// and order, selectable), with a shadow and a text scale capped at 1.
class JumpPickerToggler : public QScrollArea {
    Q_OBJECT

  public:
    static constexpr int stripHeight = 88;

    JumpPickerToggler(const JumpResultsServices& services, QWidget* parent = nullptr);

    // The card of each jump, in list order, and the options it was built with.
    const std::vector<QWidget*>& cards() const { return cards_; }
    const std::vector<JumpCardOptions>& cardOptions() const { return options_; }
    void tapCard(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild();

    JumpResultsServices services_;
    QWidget* content_ = nullptr;
    std::vector<QWidget*> cards_;
    std::vector<JumpCardOptions> options_;
};

// The chosen jump of the analysis with its details: the red error text of a failed analysis,
// "No results to show", or the card strip, the stance picker of a single-plate jump and the
// details with the discard overlay. Applies the details' edits to the record and notifies.
class JumpAnalysisResultView : public QWidget {
    Q_OBJECT

  public:
    static constexpr double discardedOpacity = 0.3;
    static constexpr int overlayTop = 75;

    JumpAnalysisResultView(const JumpResultsServices& services, QWidget* parent = nullptr);

    // What is shown: none of these without a chosen jump.
    QLabel* messageLabel() const { return message_; }
    JumpPickerToggler* picker() const { return picker_; }
    StancePicker* stancePicker() const { return stancePicker_; }
    JumpResultDetails* details() const { return details_; }
    DiscardedOverlay* discardedOverlay() const { return overlay_; }

  private:
    void rebuild();

    JumpResultsServices services_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QLabel* message_ = nullptr;
    JumpPickerToggler* picker_ = nullptr;
    StancePicker* stancePicker_ = nullptr;
    JumpResultDetails* details_ = nullptr;
    DiscardedOverlay* overlay_ = nullptr;
};

}  // namespace vg
