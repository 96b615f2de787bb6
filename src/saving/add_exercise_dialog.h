#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <chrono>
#include <optional>

#include "core/device_type.h"

class QStackedWidget;

namespace vg {

class AuthProviderInterface;
class Clock;
class OrganisationChangers;
class OrganisationProvider;
class OvFormField;
class ViewDialogHost;

// What the exercise dialog works with: the active organisation and its lists, the create
// call, the window's dialogs and the clock of the refresh.
struct AddExerciseServices {
    OrganisationProvider& organisation;
    OrganisationChangers& changers;
    ViewDialogHost& dialogs;
    Clock& clock;
};

// The dialog that creates an exercise for one device type in the active organisation: a
// 400-wide form with the name (at most 50 characters; blanks alone are refused) and Save,
// which a progress ring replaces while the call runs. The name is sent trimmed. On success the
// dialog closes, a green message says so and the organisation's lists are fetched again
// 1500 ms later, so that the picker lists the new exercise. A failure shows a red message and
// leaves the dialog open for another try.
class AddExerciseDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr int formWidth = 400;
    static constexpr const char* dialogName = "add_exercise";
    static constexpr std::chrono::milliseconds refreshDelay{1500};

    AddExerciseDialog(AddExerciseServices services, DeviceType deviceType,
                      std::optional<QString> idToken, QWidget* parent = nullptr);

    // Opens the dialog over the window with a fresh identity token of the session (none when
    // nobody is signed in) and completes when it has closed.
    static QCoro::Task<> open(AddExerciseServices services, AuthProviderInterface* auth,
                              DeviceType deviceType);

    OvFormField* nameField() const { return name_; }
    QWidget* saveButton() const;
    bool isSaving() const { return saving_; }
    DeviceType deviceType() const { return deviceType_; }

    // The Save button: validates the form and creates the exercise.
    void savePressed();
    QCoro::Task<> saveExercise();

  private:
    void setSaving(bool saving);

    AddExerciseServices services_;
    DeviceType deviceType_;
    std::optional<QString> idToken_;
    bool saving_ = false;
    OvFormField* name_;
    QStackedWidget* submit_;
};

}  // namespace vg
