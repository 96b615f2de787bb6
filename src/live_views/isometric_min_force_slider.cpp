/*
 * Edits a force threshold that the settings hold in newtons and the spin box shows in the selected
 * unit. Changes of settings, device or language lead to rebuild(), which scales the stored value
 * and its limits and hands them to the row. A user's edit travels the other way: the row emits
 * valueEdited and store() converts it back to newtons. The row's setting_ flag keeps the first
 * path from setting off the second.
 */
#include "live_views/isometric_min_force_slider.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "widgets/info_icon_button.h"

namespace vg {

namespace {

// Holds the exact value (a unit conversion of newtons) while showing it with the row's
// decimals, so that showing a value does not change it.
class MinForceSpinBox final : public QDoubleSpinBox {
  public:
    // QDoubleSpinBox rounds its value to its decimals, so with 0 decimals a converted 22.4809
    // would become 22 and lose its fraction.
    static constexpr int heldDecimals = 9;

    explicit MinForceSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
        QDoubleSpinBox::setDecimals(heldDecimals);
    }

    void setShownDecimals(int decimals) { shownDecimals_ = decimals; }

    // Only the text is rounded: a held 22.4809 with 0 shown decimals reads "22", while value()
    // still returns 22.4809.
    QString textFromValue(double value) const override {
        return locale().toString(value, 'f', shownDecimals_);
    }

  private:
    int shownDecimals_ = 0;
};

}  // namespace

MinForceSettingsRow::MinForceSettingsRow(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), spin_(new MinForceSpinBox(this)) {
    setObjectName(QStringLiteral("min_force_settings_row"));
    label_->setObjectName(QStringLiteral("min_force_label"));
    label_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7);"));
    spin_->setObjectName(QStringLiteral("min_force_spin_box"));
    // Without this, typing 150 would report 15 on the way; now the value is reported on Enter, on
    // loss of focus or on a step.
    spin_->setKeyboardTracking(false);
    // Label above the box: the settings column is narrow.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label_);
    layout->addWidget(spin_);
    // valueChanged also fires for changes made by code, so the flag is what separates a user's
    // edit from a call to set().
    connect(spin_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!setting_)
            emit valueEdited(value);
    });
}

// The order matters: the decimals come first so that text made by the later calls uses them, and
// the range comes before the value because setValue() clamps to the current range. setRange() can
// itself change the old value and emit, so the flag is raised before it and lowered only at the
// end.
void MinForceSettingsRow::set(double value, double minimum, double maximum, double step,
                              int decimals, const QString& label, const QString& suffix) {
    setting_ = true;
    static_cast<MinForceSpinBox*>(spin_)->setShownDecimals(decimals);
    spin_->setRange(minimum, maximum);
    spin_->setSingleStep(step);
    spin_->setSuffix(QStringLiteral(" ") + suffix);
    spin_->setValue(value);
    label_->setText(label);
    setting_ = false;
}

IsometricMinForceSlider::IsometricMinForceSlider(DeviceConnectionProvider& devices,
                                                 UserSettingsProvider& settings, Clock& clock,
                                                 QWidget* parent)
    : QWidget(parent),
      devices_(devices),
      settings_(settings),
      row_(new MinForceSettingsRow(this)),
      info_(new InfoIconButton(QString::fromStdString(AppLocalizations::of()->minFcThresTooltip()),
                               clock, QStringLiteral("info_outline"), 14, QColor(255, 255, 255, 61),
                               20, this)) {
    setObjectName(QStringLiteral("isometric_min_force_slider"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(row_, 1);
    layout->addWidget(info_, 0, Qt::AlignTop);
    if (const auto device = devices_.connectedDevice())
        deviceKind_ = device->deviceType;
    connect(row_, &MinForceSettingsRow::valueEdited, this, &IsometricMinForceSlider::store);
    connect(&devices_, &DeviceConnectionProvider::changed, this,
            &IsometricMinForceSlider::followDevice);
    connect(&settings_, &UserSettingsProvider::changed, this, &IsometricMinForceSlider::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &IsometricMinForceSlider::rebuild);
    }
    rebuild();
}

// Losing the device, or connecting one of another make, keeps the last known kind, so the box goes
// on editing that kind's threshold.
void IsometricMinForceSlider::followDevice() {
    const auto device = devices_.connectedDevice();
    if (!device || device->deviceType == DeviceType::notOurDevice)
        return;
    deviceKind_ = device->deviceType;
    rebuild();
}

// All three conditions must hold to withdraw the box; a plate in advanced mode with findBw off
// still gets it.
bool IsometricMinForceSlider::isOffered() const {
    const IsometricAnalysisSettings settings = settings_.getIsometricSettingsForDevice(deviceKind_);
    return !(settings.isometricMode == IsometricMode::advanced &&
             settings.deviceType == DeviceType::plate && settings.findBw);
}

void IsometricMinForceSlider::rebuild() {
    const bool offered = isOffered();
    row_->setVisible(offered);
    info_->setVisible(offered);
    // A fixed height of 0 closes the gap in the surrounding column, which hiding the two children
    // alone would not guarantee.
    setFixedHeight(offered ? row_->sizeHint().height() : 0);
    if (!offered)
        return;
    const ForceUnit unit = settings_.selectedUnit();
    const double factor = displayFactor(unit);
    const double value = settings_.getIsometricSettingsForDevice(deviceKind_).minFrcThres;
    // Value and limits are scaled by the same factor, but the step is 1 in the display unit. With
    // a factor of 0.1, the range 10 to 9999 N becomes 1 to 999.9 and one step moves the threshold
    // by 10 N.
    row_->set(value * factor, minimumNewtons * factor, maximumNewtons * factor, 1, 0,
              QString::fromStdString(AppLocalizations::of()->minimumForceThreshold()),
              QString::fromStdString(toString(unit)));
}

// Reverses the scaling of rebuild(): with a factor of 0.1, an entered 50 is stored as 500 N. If
// the settings then report a change, rebuild() writes the value back through set(), which does not
// emit valueEdited again.
void IsometricMinForceSlider::store(double value) {
    const double newtons = value / displayFactor(settings_.selectedUnit());
    settings_.setIsometricSettingsForDevice(deviceKind_, {.minFrcThres = newtons});
}

}  // namespace vg

#include "moc_isometric_min_force_slider.cpp"
