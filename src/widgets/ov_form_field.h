#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace vg {

// The kind of keyboard a field asks for; desktops show none, so only the intent is kept.
enum class KeyboardType { text, name, number, datetime };

// Rewrites every new text of a field (typed, pasted or set).
using InputFormatter = std::function<QString(const QString&)>;
// The message to show under the field, or none when the text is valid.
using FieldValidator = std::function<std::optional<QString>(const QString&)>;

// The standard text form field: a floating label above the text, filled 0xFF252F39, white
// Montserrat at 10, the length counter in white when a maximum length is set, and the
// validator's message under the field once validated.
class OvFormField : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb fill = 0xFF252F39;
    static constexpr int textPixels = 10;

    struct Options {
        std::vector<InputFormatter> inputFormatters;
        std::optional<int> maxLength;
        FieldValidator validator;
    };

    OvFormField(const QString& label, KeyboardType keyboardType, Options options,
                QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);
    KeyboardType keyboardType() const { return keyboardType_; }
    // Runs the validator and shows its message (or clears it); true when valid.
    bool validate();
    QString errorText() const;
    QString counterText() const;

  signals:
    void textChanged(const QString& text);

  private:
    void applyFormatters(const QString& text);
    void updateCounter();

    KeyboardType keyboardType_;
    Options options_;
    QLabel* label_;
    QLineEdit* edit_;
    QLabel* counter_;
    QLabel* error_;
    bool formatting_ = false;
};

// The standard form field (see OvFormField).
OvFormField* ovFormField(const QString& label, KeyboardType keyboardType,
                         OvFormField::Options options = {}, QWidget* parent = nullptr);

}  // namespace vg
