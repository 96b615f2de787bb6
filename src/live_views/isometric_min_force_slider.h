#pragma once

#include <QWidget>

#include "core/device_type.h"
#include "core/force_unit.h"
#include "platform/clock.h"

class QDoubleSpinBox;
class QLabel;

namespace vg {

class DeviceConnectionProvider;
class InfoIconButton;
class UserSettingsProvider;

// The labelled spin box of a minimum force: value, range, step and decimals in the display
// unit, with the unit as suffix; reports the value the user enters.
class MinForceSettingsRow : public QWidget {
    Q_OBJECT

  public:
    explicit MinForceSettingsRow(QWidget* parent = nullptr);

    // Sets everything without reporting a change.
    void set(double value, double minimum, double maximum, double step, int decimals,
             const QString& label, const QString& suffix);

    QDoubleSpinBox* spinBox() const { return spin_; }
    QLabel* label() const { return label_; }

  signals:
    void valueEdited(double value);

  private:
    QLabel* label_;
    QDoubleSpinBox* spin_;
    bool setting_ = false;
};

// The minimum force of the isometric trials in the settings column's isometric box, for the
// kind of the connected device (a plate when none): the spin box in the display unit from
// 10 N to 9999 N, whole numbers, with an information icon. A plate in advanced mode that finds
// the bodyweight needs none (its threshold follows from the bodyweight): the view is then empty.
// An entered value is stored in newtons for the device kind, which re-analyses the recording.
class IsometricMinForceSlider : public QWidget {
    Q_OBJECT

  public:
    static constexpr double minimumNewtons = 10;
    static constexpr double maximumNewtons = 9999;

    IsometricMinForceSlider(DeviceConnectionProvider& devices, UserSettingsProvider& settings,
                            Clock& clock, QWidget* parent = nullptr);

    DeviceType deviceKind() const { return deviceKind_; }
    MinForceSettingsRow* row() const { return row_; }
    // Whether the spin box is offered (see the class comment).
    bool isOffered() const;

  private:
    void followDevice();
    void rebuild();
    void store(double value);

    DeviceConnectionProvider& devices_;
    UserSettingsProvider& settings_;
    DeviceType deviceKind_ = DeviceType::plate;
    MinForceSettingsRow* row_;
    InfoIconButton* info_;
};

}  // namespace vg
