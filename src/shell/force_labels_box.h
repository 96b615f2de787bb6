#pragma once

#include <QWidget>
#include <optional>

#include "core/force_unit.h"

class QLabel;

namespace vg {

class DeviceConnectionProvider;
class ForceDataContainer;
class UserSettingsProvider;

// One line of the live force panel: a label on the left, the value right-aligned (size 15).
// Shown values have one decimal and the unit in 0xFFF5F5F5 ("72.4 Kg"); hidden ones read
// "- Kg" in 0xFF252B39, nearly the panel's colour. Forces below 0.5 kg either way read 0.
class ForceRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb shownColor = 0xFFF5F5F5;
    static constexpr QRgb hiddenColor = 0xFF252B39;

    explicit ForceRow(const QString& objectName, QWidget* parent = nullptr);

    // The value text of a force in newtons.
    static QString valueText(double newtons, ForceUnit unit, bool shown);

    void show(const QString& label, int labelPixels, QColor labelColor, double newtons,
              ForceUnit unit, bool shown);
    QLabel* labelText() const { return label_; }
    QLabel* valueLabel() const { return value_; }

  private:
    QLabel* label_;
    QLabel* value_;
    int labelPixels_ = 0;
};

// The force of channel 1 ("Force:" for a one-channel device, else "L:") in 0xFF56CEF0.
class LeftForceRow : public ForceRow {
    Q_OBJECT

  public:
    explicit LeftForceRow(QWidget* parent = nullptr)
        : ForceRow(QStringLiteral("left_force_row"), parent) {}
};

// The force of channel 2 ("R:") in orange 0xFFF4743B, only for two-channel samples.
class RightRow : public ForceRow {
    Q_OBJECT

  public:
    explicit RightRow(QWidget* parent = nullptr)
        : ForceRow(QStringLiteral("right_force_row"), parent) {}
};

// The live force panel of the settings column: the newest sample's forces in the user's unit.
// The values show only while a device is connected, body weight is not hidden and the device
// is not on the wireless hub (or a recording runs).
class ForceLabelsBox : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb leftColor = 0xFF56CEF0;
    static constexpr QRgb rightColor = 0xFFF4743B;

    ForceLabelsBox(DeviceConnectionProvider& devices, ForceDataContainer& container,
                   UserSettingsProvider& settings, QWidget* parent = nullptr);

    bool valuesShown() const;
    LeftForceRow* leftRow() const { return left_; }
    RightRow* rightRow() const { return right_; }

  private:
    void refresh();

    DeviceConnectionProvider& devices_;
    ForceDataContainer& container_;
    UserSettingsProvider& settings_;
    LeftForceRow* left_;
    RightRow* right_;
};

}  // namespace vg
