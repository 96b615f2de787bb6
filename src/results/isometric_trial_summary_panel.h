#pragma once

#include <QFrame>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/force_unit.h"
#include "core/shared_enums.h"
#include "platform/required_action.h"
#include "widgets/tag_trial_dropdown.h"

class QLabel;
class QToolButton;

namespace vg {

class IsometricTrial;
class IsometricsStancePicker;

// The left/right split of a trial's peak force as one bar: blue for the left share, orange
// for the right, each as wide as its percentage of the bar (a negative share counts as 0).
class IsometricSymmetryBar : public QWidget {
    Q_OBJECT

  public:
    IsometricSymmetryBar(double leftPercent, double rightPercent, QWidget* parent = nullptr);

    // The widths the two parts get in the current width.
    double leftWidth() const;
    double rightWidth() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double left_;
    double right_;
};

// The callbacks of the isometric trial views; the owner applies each change to the record.
// Required: a stance picker, tag chooser or discard button that changed nothing would look
// like it worked.
struct IsometricTrialCallbacks {
    RequiredAction<void(Stance)> onStanceChanged;
    RequiredAction<void(std::vector<std::string>)> onTagsChanged;
    RequiredAction<void()> onDiscard;
};

// The summary of one isometric trial: peak force and (when measured) the maximum rate of force
// development in the display unit, the left/right symmetry when both sides were measured, the
// tags, and the stance picker with the discard button.
class IsometricTrialSummaryPanel : public QFrame {
    Q_OBJECT

  public:
    IsometricTrialSummaryPanel(ForceUnit unit, const IsometricTrial& trial, TagChooserServices tags,
                               IsometricTrialCallbacks callbacks, QWidget* parent = nullptr);

    // The peak force shown: its value text and unit ("350", "N").
    QString peakText() const;
    QString peakUnitText() const;
    // None without an "rfd_max" value.
    QLabel* rfdValue() const { return rfd_; }
    QLabel* rfdUnit() const { return rfdUnit_; }
    // None without both symmetry values.
    QWidget* symmetryBox() const { return symmetry_; }
    QLabel* leftPercent() const { return leftPercent_; }
    QLabel* rightPercent() const { return rightPercent_; }
    IsometricSymmetryBar* symmetryBar() const { return bar_; }
    TagTrialDropdown* tagDropdown() const { return tags_; }
    IsometricsStancePicker* stancePicker() const { return picker_; }
    QToolButton* discardButton() const { return discard_; }

    // The text of a force in the display unit: 1 decimal for Kg and lbs, 0 for N and g.
    static QString forceText(double value, ForceUnit unit);

  private:
    QLabel* peak_ = nullptr;
    QLabel* peakUnit_ = nullptr;
    QLabel* rfd_ = nullptr;
    QLabel* rfdUnit_ = nullptr;
    QWidget* symmetry_ = nullptr;
    QLabel* leftPercent_ = nullptr;
    QLabel* rightPercent_ = nullptr;
    IsometricSymmetryBar* bar_ = nullptr;
    TagTrialDropdown* tags_ = nullptr;
    IsometricsStancePicker* picker_ = nullptr;
    QToolButton* discard_ = nullptr;
};

}  // namespace vg
