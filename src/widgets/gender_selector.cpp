/*
 * Shows the genders as one group of toggle buttons and tells the owner about presses. The press
 * handler does no more than pass the button's gender to the owner's callback; marking the chosen
 * button is left to setSelected(), which the constructor also uses for the initial value.
 */
#include "widgets/gender_selector.h"

#include <QHBoxLayout>

#include "l10n/cloud_models_localizations.h"
#include "widgets/ov_toggle_button.h"

namespace vg {

GenderSelector::GenderSelector(std::optional<Gender> selected,
                               std::function<void(Gender)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
    const auto texts = CloudModelsLocalizations::of();
    const std::pair<Gender, std::string> choices[] = {{Gender::male, texts->male()},
                                                      {Gender::female, texts->female()},
                                                      {Gender::other, texts->other()}};
    std::vector<OvToggleButton*> row;
    for (const auto& [gender, label] : choices) {
        // Each handler keeps its own copy of the gender in g. With an empty callback it does
        // nothing.
        auto* button = new OvToggleButton(QString::fromStdString(label), false, [this, g = gender] {
            if (onChanged_)
                onChanged_(g);
        });
        button->setObjectName(QStringLiteral("gender_") + QString::fromStdString(name(gender)));
        buttons_.emplace_back(gender, button);
        row.push_back(button);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OvToggleButtonGroup(row));
    layout->addStretch();
    setSelected(selected);
}

void GenderSelector::setSelected(std::optional<Gender> selected) {
    // The genders in buttons_ differ, so at most one comparison holds and selecting one button
    // deselects the others. An empty optional equals no gender and clears all three.
    for (auto& [gender, button] : buttons_)
        button->setSelected(selected == gender);
}

OvToggleButton* GenderSelector::button(Gender gender) const {
    for (const auto& [g, button] : buttons_)
        if (g == gender)
            return button;
    return nullptr;
}

}  // namespace vg

#include "moc_gender_selector.cpp"
