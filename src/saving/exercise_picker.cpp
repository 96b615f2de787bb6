/*
 * Keeps the row for choosing an exercise in step with the organisation's list, the picked analysis
 * and the recording device. The change signals connected in the constructor lead to refresh(),
 * which reads the list again, lets keepChoiceValid() correct the choice held by ChoiceProvider,
 * and then fills the widgets from that choice. A pick in the drop-down goes the other way, into
 * ChoiceProvider. The picker stores no exercise of its own, so a pick has to be looked up again in
 * the current list.
 */
#include "saving/exercise_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "platform/run_detached.h"
#include "saving/add_exercise_dialog.h"
#include "saving/athlete_picker.h"
#include "saving/saveable_results.h"
#include "widgets/app_theme.h"
#include "widgets/layout_items.h"
#include "widgets/material_color.h"
#include "widgets/searchable_dropdown.h"

namespace vg {

namespace {

// Asks for the hidden flags of the two widgets themselves, not for isVisible(): a row inside a
// window that is not on screen yet still hands out its parts. The picker's flag is tested too,
// because refresh() returns early when no exercise is called for and leaves the flags of the parts
// as they were.
template <typename W>
W* exercisePickerShown(const QWidget* picker, W* widget) {
    return !picker->isHidden() && !widget->isHidden() ? widget : nullptr;
}

}  // namespace

ExercisePicker::ExercisePicker(SavingServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("exercise_picker"));
    const auto texts = AppLocalizations::of();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    dropdown_ = new SearchableDropdown(QString::fromStdString(texts->exercise()),
                                       QString::fromStdString(texts->selectExercise()),
                                       QString::fromStdString(texts->filter()));
    dropdown_->setObjectName(QStringLiteral("cloud_exercise_dropdown"));
    connect(dropdown_, &SearchableDropdown::chosen, this, [this](int index) {
        // By the item's name (one item per name): the list may have been reloaded since the
        // items were set.
        const auto& items = dropdown_->items();
        // An index below zero must be refused before the cast, which would turn -1 into a huge
        // unsigned number.
        if (!services_.organisation || index < 0 || static_cast<std::size_t>(index) >= items.size())
            return;
        const std::string name = items[static_cast<std::size_t>(index)].key.toStdString();
        // The list is read afresh for the current device type. The first exercise of the name
        // wins, and a name that has gone from the list leaves the choice as it was.
        for (const Exercise& exercise : services_.organisation->exercisesFor(deviceType())) {
            if (exercise.name == name) {
                services_.choices.setChosenExercise(exercise);
                return;
            }
        }
    });
    noExercises_ = new QLabel;
    noExercises_->setObjectName(QStringLiteral("cloud_no_exercises"));
    noExercises_->setWordWrap(true);
    noExercises_->setFont(AppTheme::font(12));
    noExercises_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                    .arg(QColor::fromRgba(colors::grey).name()));
    add_ = pickerAddButton(QStringLiteral("cloud_add_exercise"));
    connect(add_, &QPushButton::clicked, this, &ExercisePicker::addExercise);
    // Both widgets get the stretch, but refresh() shows one of them at a time, so the one shown
    // fills the row up to the add button.
    row->addWidget(dropdown_, 1);
    row->addWidget(noExercises_, 1);
    row->addWidget(add_, 0, Qt::AlignBottom);

    // The organisation and the sign-in are optional pointers, so each is tested before it is
    // connected; the other sources are there in any case.
    if (services_.organisation)
        connect(services_.organisation, &OrganisationLists::changed, this,
                &ExercisePicker::refresh);
    connect(&services_.choices, &ChoiceProvider::changed, this, &ExercisePicker::refresh);
    connect(&services_.results, &SaveableResults::changed, this, &ExercisePicker::refresh);
    connect(&services_.container, &ForceDataContainer::changed, this, &ExercisePicker::refresh);
    if (services_.auth)
        connect(services_.auth, &AuthProviderInterface::changed, this, &ExercisePicker::refresh);
    // Nothing has signalled yet, so the first state is taken here; the connections only cover
    // later changes.
    refresh();
}

DeviceType ExercisePicker::deviceType() const {
    const auto& device = services_.container.loggedDevice();
    return device ? device->deviceType : DeviceType::plate;
}

bool ExercisePicker::isOffered() const {
    const DeviceType type = deviceType();
    return services_.choices.pickedAnalysisType() == AnalysisType::isometric &&
           type != DeviceType::notOurDevice && type != DeviceType::groin &&
           type != DeviceType::nordic;
}

SearchableDropdown* ExercisePicker::dropdown() const {
    return exercisePickerShown(this, dropdown_);
}

QLabel* ExercisePicker::noExercisesText() const {
    return exercisePickerShown(this, noExercises_);
}

QPushButton* ExercisePicker::addButton() const {
    return exercisePickerShown(this, add_);
}

namespace {

// The listed entry of the chosen exercise: the one of its key (renamed or not), else one of its
// name; null when the list has neither.
const Exercise* listedExercise(const std::vector<Exercise>& exercises, const Exercise& chosen) {
    // An empty key identifies nothing: two exercises without keys would match each other here, so
    // such a choice goes straight to the comparison below.
    if (!chosen.key.empty()) {
        const auto byKey = std::find_if(exercises.begin(), exercises.end(),
                                        [&](const Exercise& e) { return e.key == chosen.key; });
        if (byKey != exercises.end())
            return &*byKey;
    }
    const auto byName = std::find(exercises.begin(), exercises.end(), chosen);
    return byName != exercises.end() ? &*byName : nullptr;
}

}  // namespace

void ExercisePicker::keepChoiceValid(const std::vector<Exercise>& exercises) {
    // A list emptied by a refused fetch says nothing about the chosen exercise: it waits for
    // the list to answer again.
    if (services_.organisation && services_.organisation->exerciseListFailed())
        return;
    if (const auto& chosen = services_.choices.chosenExercise()) {
        const Exercise* listed = listedExercise(exercises, *chosen);
        // The listed entry is written back even when the choice is still valid, so that it takes
        // over a rename. A choice with key "k7" and name "Squat" meets a listed "k7" named "Deep
        // squat" and becomes the latter. The false keeps the write silent; refresh() itself
        // listens to ChoiceProvider's changed signal.
        services_.choices.setChosenExercise(listed ? std::optional(*listed) : std::nullopt, false);
    }
    // The choice is read again because the step above may just have cleared it. With an empty list
    // it stays empty.
    if (!services_.choices.chosenExercise() && !exercises.empty())
        services_.choices.setChosenExercise(exercises.front(), false);
}

void ExercisePicker::refresh() {
    const DeviceType type = deviceType();
    // Without an organisation the list is empty and does not count as failed, so keepChoiceValid()
    // clears the choice.
    const std::vector<Exercise> exercises = services_.organisation
                                                ? services_.organisation->exercisesFor(type)
                                                : std::vector<Exercise>{};
    // This has to come before the early return below, since the choice must be kept valid while
    // the row is hidden too.
    keepChoiceValid(exercises);
    // Taken before the visibility is set, as the end of the method needs to know whether the row
    // was hidden until now.
    const bool wasHidden = isHidden();
    // Built before the tab's column takes it.
    setVisibleOnceLaidOut(*this, isOffered());
    if (!isOffered())
        return;
    dropdown_->setHidden(exercises.empty());
    noExercises_->setHidden(!exercises.empty());
    const auto texts = AppLocalizations::of();
    noExercises_->setText(
        pickerEmptyText(services_.organisation && services_.organisation->exerciseListFailed(),
                        texts->exercisesNotLoaded(), texts->noExercisesFound(name(type))));
    // The same condition as in addExercise(), so that the button is not offered where a press
    // would do nothing.
    add_->setHidden(!services_.organisation || !services_.changers);
    std::vector<SearchableDropdown::Item> items;
    items.reserve(exercises.size());
    // Exercises of one name are one item.
    for (const Exercise& exercise : exercises)
        items.push_back(
            {QString::fromStdString(exercise.name), QString::fromStdString(exercise.name)});
    // Read after keepChoiceValid(), so the drop-down shows the corrected choice. After a failed
    // read of the list the choice is left alone and may have no item among those set here.
    const auto& chosen = services_.choices.chosenExercise();
    dropdown_->setItems(
        std::move(items),
        chosen ? std::optional<QString>(QString::fromStdString(chosen->name)) : std::nullopt);
    // Shown again: lay the row out now rather than at the next pass of the event loop.
    if (wasHidden && parentWidget() && parentWidget()->layout())
        parentWidget()->layout()->activate();
}

void ExercisePicker::addExercise() {
    // The method is public and can be called without the button, so it tests for itself the
    // pointers that are dereferenced below.
    if (!services_.organisation || !services_.changers)
        return;
    AddExerciseServices dialog{*services_.organisation, *services_.changers, services_.host,
                               services_.clock};
    runDetached(AddExerciseDialog::open(dialog, services_.auth, deviceType()), "ExercisePicker",
                "add exercise");
}

}  // namespace vg

#include "moc_exercise_picker.cpp"
