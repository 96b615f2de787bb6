#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/shared_enums.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace vg {

class IsometricTrial;

// Which body side a trial measured (on a two-channel device: which channel's data the results
// use). Shows the caption and the current stance with an edit button; editing offers "Both",
// left and right as toggles and a close button. A pick reports the stance and ends editing;
// the owner applies it. Groin and Nordic devices show only the trailing view.
class IsometricsStancePicker : public QWidget {
    Q_OBJECT

  public:
    IsometricsStancePicker(const IsometricTrial& trial, std::function<void(Stance)> onChanged,
                           QWidget* trailing, QWidget* parent = nullptr);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    // None for the devices without a picker.
    QLabel* caption() const { return caption_; }
    QLabel* stanceName() const { return stanceName_; }
    QToolButton* editButton() const { return edit_; }
    QToolButton* closeButton() const { return close_; }
    // The toggles while editing: Both, left, right.
    const std::vector<QPushButton*>& stanceButtons() const { return buttons_; }

  private:
    void rebuild();

    Stance stance_;
    bool hasSecondChannel_;
    bool hidden_;
    std::function<void(Stance)> onChanged_;
    QWidget* trailing_;
    QWidget* row_ = nullptr;
    bool editing_ = false;
    QLabel* caption_ = nullptr;
    QLabel* stanceName_ = nullptr;
    QToolButton* edit_ = nullptr;
    QToolButton* close_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

}  // namespace vg
