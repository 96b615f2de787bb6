#pragma once

#include <QCheckBox>
#include <QWidget>

class QLabel;

namespace vg {

class CombinedUnitPicker;
class DialogHost;
class UserSettingsProvider;
class ViewDialogHost;

// "Hide body weight": ticking or unticking changes the user setting at once and confirms the
// new state with the success dialog, above everything else.
class ToggleHideBodyweightWidget : public QCheckBox {
    Q_OBJECT

  public:
    ToggleHideBodyweightWidget(UserSettingsProvider& settings, DialogHost& dialogs,
                               QWidget* parent = nullptr);

  private:
    void follow();
    void change(bool hide);

    UserSettingsProvider& settings_;
    DialogHost& dialogs_;
};

// The upper panel of the settings dialog, 350 wide: "Preferences:", the unit picker and the
// body-weight check box, all following the user settings.
class UserPreferencesScreen : public QWidget {
    Q_OBJECT

  public:
    static constexpr int boxWidth = 350;

    UserPreferencesScreen(UserSettingsProvider& settings, ViewDialogHost& dialogs,
                          QWidget* parent = nullptr);

    CombinedUnitPicker* unitPicker() const { return units_; }
    ToggleHideBodyweightWidget* hideBodyweight() const { return hide_; }

  private:
    QLabel* title_;
    CombinedUnitPicker* units_;
    ToggleHideBodyweightWidget* hide_;
};

}  // namespace vg
