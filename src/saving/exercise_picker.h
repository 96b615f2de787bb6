#pragma once

#include <QWidget>

#include <vector>

#include "core/device_type.h"
#include "core/organisation_records.h"
#include "saving/saving_services.h"

class QLabel;
class QPushButton;

namespace vg {

class SearchableDropdown;

// The exercise of an isometric cloud save: the organisation's exercises for the type of the
// recording device (a plate when there is none) in a searchable drop-down, or "No exercises
// found for …" without any (that they could not be loaded when the list's last read failed),
// and the add button for every role. It is shown only for the isometric analysis on a device
// that has exercises to choose (not the Adlox, not the Harnex, not a foreign device). Whether shown
// or not, it keeps ChoiceProvider's chosen exercise one of the listed ones: a stale choice is
// dropped, and without a choice the first exercise is taken, both silently.
class ExercisePicker : public QWidget {
    Q_OBJECT

  public:
    explicit ExercisePicker(SavingServices services, QWidget* parent = nullptr);

    // The device type whose exercises are offered.
    DeviceType deviceType() const;
    // Whether the analysis and the device call for an exercise at all.
    bool isOffered() const;

    // The parts shown now; null when hidden.
    SearchableDropdown* dropdown() const;
    QLabel* noExercisesText() const;
    QPushButton* addButton() const;

    // The add button's action: the exercise dialog for the device type.
    void addExercise();

  private:
    void refresh();
    void keepChoiceValid(const std::vector<Exercise>& exercises);

    SavingServices services_;
    SearchableDropdown* dropdown_;
    QLabel* noExercises_;
    QPushButton* add_;
};

}  // namespace vg
