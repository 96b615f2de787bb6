#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

namespace vg {

// One row of choices of the unit picker: a grey header (icon 16, title 13 medium) above the
// choices. Each choice is a box 100 wide with a 1.5-pixel border and radius 4: accent blue
// border and white label for the current one, 0xFF757575 border and grey 0xFFBDBDBD label for
// the others. Clicking a choice calls the select action with its position, also when current.
class UnitSection : public QWidget {
    Q_OBJECT

  public:
    static constexpr int choiceWidth = 100;

    UnitSection(const QString& icon, const QString& title, const QStringList& labels,
                int currentIndex, std::function<void(int)> onSelect, QWidget* parent = nullptr);

    // -1 highlights none (a current value that is not among the choices).
    void setCurrentIndex(int index);
    int currentIndex() const { return current_; }
    QPushButton* choice(int index) const { return choices_.at(static_cast<std::size_t>(index)); }
    int choiceCount() const { return static_cast<int>(choices_.size()); }

  private:
    std::vector<QPushButton*> choices_;
    int current_ = -1;
};

// A section over a list of values: the position of `current` in `choices` (or none) and the
// select action translated back to values.
template <typename T>
UnitSection* makeUnitSection(const QString& icon, const QString& title,
                             const std::vector<T>& choices, T current,
                             std::function<void(T)> onSelect,
                             const std::function<QString(T)>& label) {
    QStringList labels;
    int currentIndex = -1;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        labels << label(choices[i]);
        if (choices[i] == current)
            currentIndex = static_cast<int>(i);
    }
    return new UnitSection(icon, title, labels, currentIndex,
                           [choices, onSelect = std::move(onSelect)](int index) {
                               onSelect(choices.at(static_cast<std::size_t>(index)));
                           });
}

}  // namespace vg
