/*
 * Puts together the calibration screen for the workflow's device type: two tabs for a plate, the
 * manual tab alone for the rest, and a covering layer where no calibration is needed. The holder
 * in the reference tab delays its controller and its contents until it is first shown, then passes
 * each detection result to the outcome line. The step reads the workflow once, while it is being
 * built, and does not listen to it afterwards.
 */
#include "manufacturing/calibration_step.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "calibration/calibration_tab.h"
#include "calibration/reference_plate_calibration_tab.h"
#include "manufacturing/not_applicable_layer.h"
#include "manufacturing/scan_outcome_line.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/reference_plate_calibration_controller.h"

namespace vg {

ReferencePlateCalibrationHolder::ReferencePlateCalibrationHolder(const SerialPortEnumerator& ports,
                                                                 CalibrationService& calibration,
                                                                 Clock& clock, QWidget* parent)
    : QWidget(parent), ports_(ports), calibration_(calibration), clock_(clock) {
    setObjectName(QStringLiteral("reference_plate_holder"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The order matters. Disconnecting first keeps a late changed() from reaching showDetection() when
// the outcome line is already deleted. The children are deleted by hand because the controller_
// member is destroyed before QWidget's own destructor would get to them, which would leave the tab
// with a reference to a dead controller.
ReferencePlateCalibrationHolder::~ReferencePlateCalibrationHolder() {
    if (controller_)
        disconnect(controller_.get(), nullptr, this, nullptr);
    // The screen goes before the controller it shows.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    if (controller_)
        controller_->dispose();
}

void ReferencePlateCalibrationHolder::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the widget reappears, for example after a change of tab; an
    // existing controller means that the contents are already built.
    if (controller_)
        return;
    controller_ =
        std::make_unique<ReferencePlateCalibrationController>(ports_, calibration_, clock_);
    controller_->detectDevices();
    // "Detect plates" is seen to run, also when it finds what it found before.
    detectOutcome_ = new ScanOutcomeLine(clock_, QStringLiteral("workflow_detect_outcome"));
    detectOutcome_->setContentsMargins(16, 10, 16, 0);
    layout()->addWidget(detectOutcome_);
    layout()->addWidget(new ReferencePlateCalibrationTab(*controller_, clock_));
    connect(controller_.get(), &ReferencePlateCalibrationController::changed, this,
            &ReferencePlateCalibrationHolder::showDetection);
    // Detection was started before the signal was connected, so a result that is already there is
    // fetched here; if there is none yet, the call returns without doing anything.
    showDetection();
}

void ReferencePlateCalibrationHolder::showDetection() {
    if (!controller_ || !controller_->lastDetectionAt())
        return;
    QStringList found;
    for (const auto* list : {&controller_->referenceDevices(), &controller_->dutDevices()})
        for (const AvailableUsbDevice& device : *list)
            found << QString::fromStdString(device.serialNumber());
    // Reference devices come first, then the devices under test. An empty list is passed on as
    // well, with its time, so a search that found nothing is still reported.
    detectOutcome_->setOutcome(found, *controller_->lastDetectionAt());
}

bool CalibrationStep::needsCalibration(const std::optional<DeviceType>& type) {
    // The test for a missing type comes first and guards the dereferences after it. It also means
    // that a false answer implies a type, which the constructor relies on when it passes *type to
    // noCalibrationText().
    return !type || (*type != DeviceType::bleHub && *type != DeviceType::notOurDevice);
}

QString CalibrationStep::noCalibrationText(DeviceType type) {
    return QString::fromStdString(displayName(type)) +
           QStringLiteral(" does not require calibration.\n\nYou can proceed to the next step.");
}

CalibrationStep::CalibrationStep(Services services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("calibration_step"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::optional<DeviceType> type = services.workflow.deviceType();
    // Calibrations are recorded under the workflow's serial only once it is in the device: a
    // serial only proposed would file them under a board that does not carry it, so until then
    // they go under the serial the connected device reports, as on the service page.
    const std::optional<std::string> serial =
        services.workflow.serialNumberWritten() ? services.workflow.serialNumber() : std::nullopt;
    // The lambda captures locals by reference, so it may be called only within this constructor.
    // One of the two branches below calls it, once.
    auto manualTab = [&services, &serial] {
        return new CalibrationTab(services.ports, services.calibration, services.clock, serial);
    };
    if (type == DeviceType::plate) {
        tabs_ = new QTabWidget;
        tabs_->setObjectName(QStringLiteral("calibration_tabs"));
        tabs_->setDocumentMode(true);
        tabs_->setStyleSheet(QStringLiteral(
            "QTabBar::tab { color: #9AA5B1; background: transparent; border: none;"
            " border-bottom: 2px solid transparent; padding: 10px 20px; font-size: 14px; }"
            "QTabBar::tab:selected { color: #56CEF0; border-bottom-color: #56CEF0; }"
            "QTabWidget::pane { border: none; }"));
        tabs_->tabBar()->setDrawBase(false);
        tabs_->addTab(new ReferencePlateCalibrationHolder(services.ports, services.calibration,
                                                          services.clock),
                      QString::fromLatin1(referenceTabLabel));
        tabs_->addTab(manualTab(), QString::fromLatin1(perFootTabLabel));
        // The holder sits in the current tab, so it gets its show event, and starts looking for
        // plates, as soon as the step becomes visible.
        tabs_->setCurrentIndex(0);
        layout->addWidget(tabs_);
    } else {
        layout->addWidget(manualTab());
    }
    // The manual tab has been built in this case too; the layer is a child of the step outside the
    // layout and is raised over it.
    if (!needsCalibration(type)) {
        layer_ = new NotApplicableLayer(QStringLiteral("No Calibration Required"),
                                        noCalibrationText(*type), this);
        layer_->setObjectName(QStringLiteral("no_calibration_layer"));
        layer_->raise();
    }
}

}  // namespace vg

#include "moc_calibration_step.cpp"
