#pragma once

#include <QFrame>
#include <functional>
#include <string>

class QLineEdit;

namespace vg {

// The target weight in grams: digits only, in large text.
class CalibrationSettingsCard : public QFrame {
  public:
    CalibrationSettingsCard(std::function<void(std::string)> onEdited, QWidget* parent = nullptr);

    // Shows the text unless the field holds it already (so typing is never disturbed).
    void setText(const std::string& text);
    QLineEdit* field() const { return field_; }

  private:
    QLineEdit* field_;
};

}  // namespace vg
