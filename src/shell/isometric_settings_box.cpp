/*
 * Puts together the isometric settings panel: a picker that suits the device, an optional slider
 * and a gear button for the threshold dialog. The parts share no state of their own but hold
 * copies of one services struct, whose references lead to the same providers. A click on an option
 * writes to the settings, and the change signal then makes the parts read them again and restyle.
 * Visibility is layered: the box follows the picked analysis type, while the plate picker and the
 * gear also hide themselves according to device and settings.
 */
#include "shell/isometric_settings_box.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "platform/run_detached.h"
#include "shell/isometric_advanced_settings_dialog.h"
#include "shell/shell_texts.h"
#include "widgets/info_icon_button.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// Serves both the unselected and, at half opacity, the disabled fill. The gear button repeats the
// same colour as text in its style sheet, so a change here has to be made there too.
constexpr QRgb kIsoOptionGrey = 0xFF535C68;

// The centred header of a picker: the title in grey (11, light) and an info icon.
QWidget* isometricPickerHeader(QLabel*& title, const QString& tooltip, Clock& clock) {
    // Has no parent until the caller adds it to a layout. The title label is handed back through
    // the reference and left empty, so that the caller's refresh() can set its text again after a
    // language change.
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    title = new QLabel;
    title->setObjectName(QStringLiteral("isometric_picker_title"));
    title->setFont(Typeface::font(11, QFont::Light));
    title->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    // This stretch and its twin at the end take equal shares of the spare width, which centres
    // title and icon together.
    row->addStretch(1);
    row->addWidget(title);
    row->addWidget(new InfoIconButton(tooltip, clock, QStringLiteral("info_outline"), 14,
                                      InfoIconButton::defaultColor(), 20));
    row->addStretch(1);
    return header;
}

}  // namespace

DeviceType currentIsometricDeviceType(const ForceDataContainer& container) {
    if (container.loggedDevice())
        return container.loggedDevice()->deviceType;
    if (container.lastSampleDevice())
        return container.lastSampleDevice()->deviceType;
    // Before any recording or sample there is nothing to judge by, so the panel starts with the
    // plate's settings.
    return DeviceType::plate;
}

// ---- option button ----------------------------------------------------------------------------

IsometricOptionButton::IsometricOptionButton(const QString& objectName, QWidget* parent)
    : QPushButton(parent) {
    setObjectName(objectName);
    setFont(Typeface::font(10));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    restyle();
}

// Pickers call this at each refresh, so an unchanged state returns before the style sheet is
// rebuilt.
void IsometricOptionButton::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    restyle();
}

// Disabled is tested before selected, so a disabled button has the same fill whether it is
// selected or not. The alpha of 128 out of 255 is the 50 % of the selected colour.
QColor IsometricOptionButton::fill() const {
    if (!isEnabled()) {
        QColor grey = QColor::fromRgba(kIsoOptionGrey);
        grey.setAlphaF(0.5);
        return grey;
    }
    if (selected_)
        return QColor(0x0E, 0xA5, 0xE9, 128);
    return QColor::fromRgba(kIsoOptionGrey);
}

// The colours are written into the style sheet as fixed values, so it has to be built again when
// the enabled state changes. Qt sends this event also when a parent is enabled or disabled.
void IsometricOptionButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        restyle();
    QPushButton::changeEvent(event);
}

void IsometricOptionButton::restyle() {
    // Tests in the same order as fill(): a selected button that is disabled gets 0.4, not 1.0.
    const double textOpacity = !isEnabled() ? 0.4 : (selected_ ? 1.0 : 0.8);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                 " border-radius: 6px; padding: 6px 4px; }")
                      .arg(shellCss(fill()), shellCss(shellWhite(textOpacity))));
}

// ---- standard / advanced ------------------------------------------------------------------------

IsometricModePicker::IsometricModePicker(const IsometricSettingsServices& services, QWidget* parent)
    : QWidget(parent),
      s_(services),
      standard_(new IsometricOptionButton(QStringLiteral("isometric_mode_standard"))),
      advanced_(new IsometricOptionButton(QStringLiteral("isometric_mode_advanced"))) {
    setObjectName(QStringLiteral("isometric_mode_picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // This call also assigns header_, so it must come before refresh(), which writes to that
    // label.
    column->addWidget(
        isometricPickerHeader(header_, shellText(shellTexts()->isometricModeTooltip()), s_.clock));
    auto* toggle = new QHBoxLayout;
    toggle->setSpacing(0);
    toggle->addWidget(standard_);
    toggle->addWidget(advanced_);
    column->addLayout(toggle);
    // A click doesn't mark the button itself. It stores the mode, and refresh() moves the
    // selection once the settings report the change. The device type is looked up at the click, so
    // the mode goes to the device that is current then.
    connect(standard_, &QPushButton::clicked, this, [this] {
        s_.settings.setIsometricSettingsForDevice(currentIsometricDeviceType(s_.container),
                                                  {.isometricMode = IsometricMode::basic});
    });
    connect(advanced_, &QPushButton::clicked, this, [this] {
        s_.settings.setIsometricSettingsForDevice(currentIsometricDeviceType(s_.container),
                                                  {.isometricMode = IsometricMode::advanced});
    });
    connect(&s_.settings, &UserSettingsProvider::changed, this, &IsometricModePicker::refresh);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &IsometricModePicker::refresh);
    refresh();
}

// Reads texts and selection anew, so the same slot serves settings and language changes.
void IsometricModePicker::refresh() {
    const auto models = CloudModelsLocalizations::of();
    header_->setText(QString::fromStdString(models->isometricMode()));
    standard_->setText(QString::fromStdString(
        IsometricModePresentation::toPrettyString(IsometricMode::basic, *models)));
    advanced_->setText(QString::fromStdString(
        IsometricModePresentation::toPrettyString(IsometricMode::advanced, *models)));
    // One comparison drives both buttons, so exactly one is selected; a mode other than basic
    // counts as advanced.
    const bool basic =
        s_.settings.getIsometricSettingsForDevice(currentIsometricDeviceType(s_.container))
            .isometricMode == IsometricMode::basic;
    standard_->setSelected(basic);
    advanced_->setSelected(!basic);
}

// ---- whole body / isolated joints ---------------------------------------------------------------

WholebodyVsIsolatedjointsPicker::WholebodyVsIsolatedjointsPicker(
    const IsometricSettingsServices& services, QWidget* parent)
    : QWidget(parent),
      s_(services),
      isolated_(new IsometricOptionButton(QStringLiteral("exercise_type_isolated_joints"))),
      wholeBody_(new IsometricOptionButton(QStringLiteral("exercise_type_whole_body"))) {
    setObjectName(QStringLiteral("wholebody_vs_isolated_picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        isometricPickerHeader(header_, shellText(shellTexts()->exerciseTypeTooltip()), s_.clock));
    column->addWidget(isolated_);
    column->addWidget(wholeBody_);
    connect(isolated_, &QPushButton::clicked, this, [this] { choose(false); });
    connect(wholeBody_, &QPushButton::clicked, this, [this] { choose(true); });
    connect(&s_.settings, &UserSettingsProvider::changed, this,
            &WholebodyVsIsolatedjointsPicker::refresh);
    // The container supplies both the device type and the recording state, on which visibility and
    // the enabled state depend.
    connect(&s_.container, &ForceDataContainer::changed, this,
            &WholebodyVsIsolatedjointsPicker::refresh);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &WholebodyVsIsolatedjointsPicker::refresh);
    refresh();
}

// Asks for the recording state at the click, so the choice can't change during a recording even if
// the buttons have not been disabled yet. It writes to the plate's settings, whatever device is
// current.
void WholebodyVsIsolatedjointsPicker::choose(bool findBw) {
    if (s_.container.isLogging())
        return;
    s_.settings.setIsometricSettingsForDevice(DeviceType::plate, {.findBw = findBw});
}

// Sets the texts first and then decides on visibility. When the picker is hidden, selection and
// enabled state are left as they were; they are brought up to date on the pass that shows it
// again.
void WholebodyVsIsolatedjointsPicker::refresh() {
    const auto texts = shellTexts();
    header_->setText(QString::fromStdString(CloudModelsLocalizations::of()->isometricMode()));
    isolated_->setText(shellText(texts->exerciseTypeIsolatedJoints()));
    wholeBody_->setText(shellText(texts->exerciseTypeWholeBody()));
    if (currentIsometricDeviceType(s_.container) != DeviceType::plate) {
        setShownInParent(*this, false);
        return;
    }
    const IsometricAnalysisSettings plate =
        s_.settings.getIsometricSettingsForDevice(DeviceType::plate);
    // The choice exists for the advanced mode alone: a plate whose mode is basic shows neither
    // button.
    if (plate.isometricMode != IsometricMode::advanced) {
        setShownInParent(*this, false);
        return;
    }
    setShownInParent(*this, true);
    // The settings must themselves be those of a plate, besides having findBw set. Otherwise
    // isolated joints is marked, so one of the two is selected in either case.
    const bool wholeBody = plate.deviceType == DeviceType::plate && plate.findBw;
    wholeBody_->setSelected(wholeBody);
    isolated_->setSelected(!wholeBody);
    const bool usable = !s_.container.isLogging();
    // A change here reaches the button's changeEvent(), which restyles it, so no further call is
    // needed.
    isolated_->setEnabled(usable);
    wholeBody_->setEnabled(usable);
}

// ---- wrapper ----------------------------------------------------------------------------------

IsometricModeSettingsWrapper::IsometricModeSettingsWrapper(
    const IsometricSettingsServices& services, QWidget* parent)
    : QWidget(parent), s_(services), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("isometric_mode_settings"));
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&s_.container, &ForceDataContainer::changed, this,
            &IsometricModeSettingsWrapper::follow);
    follow();
}

// Only the step between plate and non-plate replaces the picker. Going from one non-plate type to
// another compares false with false, which are equal, so the picker stays and just shownFor_ is
// updated. On the first call picker_ is null and one is built regardless of shownFor_.
void IsometricModeSettingsWrapper::follow() {
    const DeviceType type = currentIsometricDeviceType(s_.container);
    const bool plate = type == DeviceType::plate;
    // The container notifies many times a second while recording; the picker is replaced
    // only when the kind of picker changes.
    if (picker_ != nullptr && (shownFor_ == DeviceType::plate) == plate) {
        shownFor_ = type;
        return;
    }
    shownFor_ = type;
    // Deletion waits for the event loop, so the old picker remains a valid object for the rest of
    // the signal delivery that led here. Until then it is still in the layout beside its
    // successor.
    if (picker_ != nullptr)
        picker_->deleteLater();
    // The casts give both branches a common type; the two picker classes are unrelated pointers to
    // the conditional operator. Adding the picker to the layout makes this wrapper its owner.
    picker_ = plate ? static_cast<QWidget*>(new WholebodyVsIsolatedjointsPicker(s_))
                    : static_cast<QWidget*>(new IsometricModePicker(s_));
    layout_->addWidget(picker_);
}

// ---- advanced settings button
// ---------------------------------------------------------------------

IsometricAdvancedSettingsButton::IsometricAdvancedSettingsButton(
    const IsometricSettingsServices& services, QWidget* parent)
    : QPushButton(parent), s_(services) {
    setObjectName(QStringLiteral("isometric_advanced_settings_button"));
    QColor dimmed = Qt::white;
    dimmed.setAlphaF(0.6);
    setIcon(MaterialIcons::icon(QStringLiteral("settings"), 14, dimmed));
    setIconSize(QSize(14, 14));
    setMinimumSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("QPushButton { background: #535C68; border: none;"
                       " border-radius: 6px; padding: 5px; }"));
    connect(this, &QPushButton::clicked, this, &IsometricAdvancedSettingsButton::openDialog);
    // The sources below are those that refresh() reads: the settings, the picked analysis type,
    // the connected device and the language of the tooltip.
    connect(&s_.settings, &UserSettingsProvider::changed, this,
            &IsometricAdvancedSettingsButton::refresh);
    connect(&s_.choice, &ChoiceProvider::changed, this, &IsometricAdvancedSettingsButton::refresh);
    connect(&s_.devices, &DeviceConnectionProvider::changed, this,
            &IsometricAdvancedSettingsButton::refresh);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &IsometricAdvancedSettingsButton::refresh);
    refresh();
}

// Goes by the connected device, unlike the pickers, which go by the recording or the newest
// sample. With nothing connected it answers plate, so the button can be shown without a device.
DeviceType IsometricAdvancedSettingsButton::deviceType() const {
    const std::shared_ptr<const Device> device = s_.devices.connectedDevice();
    return device ? device->deviceType : DeviceType::plate;
}

// Device and analysis type are tested first, and the settings are read only if both fit. For a
// plate on the isometric analysis in advanced mode, findBw true shows the button and findBw false
// hides it.
void IsometricAdvancedSettingsButton::refresh() {
    setToolTip(shellText(shellTexts()->advancedSettings()));
    bool shown = deviceType() == DeviceType::plate &&
                 s_.choice.pickedAnalysisType() == AnalysisType::isometric;
    if (shown) {
        const IsometricAnalysisSettings plate =
            s_.settings.getIsometricSettingsForDevice(DeviceType::plate);
        shown = plate.isometricMode != IsometricMode::basic &&
                plate.deviceType == DeviceType::plate && plate.findBw;
    }
    setShownInParent(*this, shown);
}

void IsometricAdvancedSettingsButton::openDialog() {
    DialogRequest request;
    request.name = QString::fromLatin1(IsometricAdvancedSettingsDialog::dialogName);
    // The builder captures these pointers and not the button, so it doesn't depend on the button
    // still existing when the host runs it. The providers behind them must outlive the dialog. The
    // type is the one at the click.
    UserSettingsProvider* settings = &s_.settings;
    ViewDialogHost* dialogs = &s_.dialogs;
    const DeviceType type = deviceType();
    request.build = [settings, dialogs, type] {
        // Closes by name, so this name has to be the same as request.name above.
        return new IsometricAdvancedSettingsDialog(*settings, type, [dialogs] {
            dialogs->closeDialog(QString::fromLatin1(IsometricAdvancedSettingsDialog::dialogName));
        });
    };
    // The coroutine lambda captures nothing and gets its data as parameters. Parameters live in
    // the coroutine frame, whereas captures would live in the temporary lambda object, which is
    // gone when this statement ends, possibly before the coroutine has finished. The request is
    // moved into the frame; the host is a reference and must outlive the wait.
    runDetached(
        [](ViewDialogHost& host, DialogRequest request) -> QCoro::Task<> {
            co_await host.openWidgetDialog(std::move(request));
        }(s_.dialogs, std::move(request)),
        "IsometricAdvancedSettingsButton", "advanced settings dialog");
}

// ---- the box ----------------------------------------------------------------------------------

IsometricSettingsBox::IsometricSettingsBox(IsometricSettingsServices services, QWidget* parent)
    : QWidget(parent),
      s_(std::move(services)),
      wrapper_(new IsometricModeSettingsWrapper(s_)),
      advanced_(new IsometricAdvancedSettingsButton(s_)) {
    // Both children were built from s_ and not from the parameter, which had been moved from by
    // then. This relies on s_ being declared before them in the class.
    setObjectName(QStringLiteral("isometric_settings_box"));
    ovBoxDecoration().applyTo(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(wrapper_);
    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("isometric_divider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.2); border: none;"));
    column->addWidget(divider);
    // Two tests, because the factory may be empty and may also return null; in both cases the gear
    // follows the divider directly. A slider that is returned becomes a child of this box through
    // the layout.
    if (s_.minForceSlider) {
        if (QWidget* slider = s_.minForceSlider())
            column->addWidget(slider);
    }
    column->addWidget(advanced_, 0, Qt::AlignHCenter);
    connect(&s_.choice, &ChoiceProvider::changed, this, &IsometricSettingsBox::follow);
    follow();
}

// Changes just the box. The wrapper and the gear keep deciding on their own visibility within it,
// so showing the box doesn't bring back a gear that has hidden itself.
void IsometricSettingsBox::follow() {
    setShownInParent(*this, s_.choice.pickedAnalysisType() == AnalysisType::isometric);
}

}  // namespace vg

#include "moc_isometric_settings_box.cpp"
