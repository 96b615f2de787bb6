#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>

#include "core/device_type.h"

class QLabel;
class QVBoxLayout;

namespace vg {

class ChoiceProvider;
class Clock;
class DeviceConnectionProvider;
class ForceDataContainer;
class UserSettingsProvider;
class ViewDialogHost;

// What the isometric settings panel is built with.
struct IsometricSettingsServices {
    ChoiceProvider& choice;
    ForceDataContainer& container;
    DeviceConnectionProvider& devices;
    UserSettingsProvider& settings;
    ViewDialogHost& dialogs;
    Clock& clock;
    // The minimum-force control; none shows nothing in its place.
    std::function<QWidget*()> minForceSlider;
};

// The device type whose isometric settings the pickers show: the device of the running or
// last recording, else the device of the newest sample, else a plate.
DeviceType currentIsometricDeviceType(const ForceDataContainer& container);

// One option of the isometric pickers, centred label size 10. Selected 0xFF0EA5E9 at 50 %
// with white text; not selected 0xFF535C68 with white text at 80 %; disabled 0xFF535C68 at
// 50 % with white text at 40 %.
class IsometricOptionButton : public QPushButton {
    Q_OBJECT

  public:
    IsometricOptionButton(const QString& objectName, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The fill of the current state.
    QColor fill() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void restyle();

    bool selected_ = false;
};

// The standard/advanced toggle of the devices other than plates; usable while recording.
class IsometricModePicker : public QWidget {
    Q_OBJECT

  public:
    IsometricModePicker(const IsometricSettingsServices& services, QWidget* parent = nullptr);

    IsometricOptionButton* standardSegment() const { return standard_; }
    IsometricOptionButton* advancedSegment() const { return advanced_; }

  private:
    void refresh();

    IsometricSettingsServices s_;
    QLabel* header_;
    IsometricOptionButton* standard_;
    IsometricOptionButton* advanced_;
};

// The whole-body / isolated-joints choice of plates (whole-body: the bodyweight is measured
// first). Both buttons are disabled while a recording runs.
class WholebodyVsIsolatedjointsPicker : public QWidget {
    Q_OBJECT

  public:
    WholebodyVsIsolatedjointsPicker(const IsometricSettingsServices& services,
                                    QWidget* parent = nullptr);

    IsometricOptionButton* isolatedJointsButton() const { return isolated_; }
    IsometricOptionButton* wholeBodyButton() const { return wholeBody_; }

  private:
    void refresh();
    void choose(bool findBw);

    IsometricSettingsServices s_;
    QLabel* header_;
    IsometricOptionButton* isolated_;
    IsometricOptionButton* wholeBody_;
};

// Shows the plate picker for plates and the mode toggle for every other device type.
class IsometricModeSettingsWrapper : public QWidget {
    Q_OBJECT

  public:
    IsometricModeSettingsWrapper(const IsometricSettingsServices& services,
                                 QWidget* parent = nullptr);

    DeviceType shownFor() const { return shownFor_; }

  private:
    void follow();

    IsometricSettingsServices s_;
    QVBoxLayout* layout_;
    QWidget* picker_ = nullptr;
    DeviceType shownFor_ = DeviceType::notOurDevice;
};

// The gear that opens the detection-threshold dialog: only for whole-body plate tests.
class IsometricAdvancedSettingsButton : public QPushButton {
    Q_OBJECT

  public:
    IsometricAdvancedSettingsButton(const IsometricSettingsServices& services,
                                    QWidget* parent = nullptr);

    DeviceType deviceType() const;
    void openDialog();

  private:
    void refresh();

    IsometricSettingsServices s_;
};

// The isometric settings of the settings column; only on the isometric tab.
class IsometricSettingsBox : public QWidget {
    Q_OBJECT

  public:
    IsometricSettingsBox(IsometricSettingsServices services, QWidget* parent = nullptr);

    IsometricModeSettingsWrapper* modeSettings() const { return wrapper_; }
    IsometricAdvancedSettingsButton* advancedButton() const { return advanced_; }

  private:
    void follow();

    IsometricSettingsServices s_;
    IsometricModeSettingsWrapper* wrapper_;
    IsometricAdvancedSettingsButton* advanced_;
};

}  // namespace vg
