/*
 * Builds the bootloader screen around one shared flash flow. The constructor makes the flow, gives
 * it the device type known at that moment and hands it to the flash panel and the log panel. From
 * then on the workflow's changed() signal drives followWorkflow(), which updates the hint and the
 * covering layer but does not choose an image again. Failures travel the other way, from the flow
 * through a callback into the workflow's error.
 */
#include "manufacturing/bootloader_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "manufacturing/bootloader_panels.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/not_applicable_layer.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

// An empty optional equals neither value, so a missing device type gives false and leaves the step
// uncovered.
bool needsNoBootloader(const std::optional<DeviceType>& type) {
    return type == DeviceType::cable || type == DeviceType::bleHub;
}

}  // namespace

BootloaderStep::BootloaderStep(BootloaderFlashFlow::Services services,
                               DeviceManufacturingWorkflowProvider& workflow, QWidget* parent)
    : QWidget(parent), workflow_(workflow) {
    // The callback keeps a QPointer because the flow is shared and may outlast the provider. The
    // pointer turns null when the provider is destroyed, and a failure reported after that is
    // dropped.
    QPointer<DeviceManufacturingWorkflowProvider> provider(&workflow);
    flow_ = std::make_shared<BootloaderFlashFlow>(
        std::move(services), BootloaderFlowVariant::step([provider](const QString& failure) {
            if (provider)
                provider->setError(failure.toStdString());
        }));
    flow_->setView(this);
    if (workflow.deviceType())
        flow_->chooseForDevice(*workflow.deviceType());

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(20);
    columns->addWidget(buildLeftColumn(), 1, Qt::AlignTop);
    columns->addWidget(new BootloaderLogPanel(*flow_, 250), 1, Qt::AlignTop);
    // The layer is a child of the step but in no layout, so it can lie over both columns;
    // followWorkflow() has to size it.
    overlay_ = buildOverlay();
    connect(&workflow_, &DeviceManufacturingWorkflowProvider::changed, this,
            &BootloaderStep::followWorkflow);
    // The signal tells of later changes only, so the first state is set by hand, after the hint
    // and the layer both exist.
    followWorkflow();
}

QWidget* BootloaderStep::buildLeftColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(30);
    QFrame* requirements =
        LabelViewStyle::panel(QStringLiteral("bootloader_step_requirements"), colors::panel);
    auto* inner = new QVBoxLayout(requirements);
    inner->setContentsMargins(16, 16, 16, 16);
    QLabel* heading = LabelViewStyle::text(QStringLiteral("☑  Requirements"), 16, true);
    heading->setStyleSheet(heading->styleSheet() +
                           QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(colors::accent)));
    inner->addWidget(heading);
    // The tool lines end with a line break, so the two further bullets can be appended directly.
    QLabel* lines = LabelViewStyle::text(
        BootloaderFlashPanel::toolRequirementLines(flow_->vendorDomain()) +
            QStringLiteral("• Connect STLink to device SWD pins\n• Power on the device"),
        14, false, QStringLiteral("bootloader_step_requirement_lines"));
    lines->setWordWrap(true);
    inner->addWidget(lines);
    layout->addWidget(requirements);
    QFrame* flash = LabelViewStyle::panel(QStringLiteral("bootloader_step_flash"), colors::panel);
    auto* flashLayout = new QVBoxLayout(flash);
    flashLayout->setContentsMargins(16, 16, 16, 16);
    // The track colour carries its alpha first: 0x1A is 26 of 255, a white of about 10% opacity.
    flashLayout->addWidget(new BootloaderFlashPanel(*flow_, {colors::accent, 0x1AFFFFFF, false}));
    noDeviceType_ = LabelViewStyle::caption(QString::fromLatin1(noDeviceTypeText),
                                            QStringLiteral("bootloader_step_no_device_type"));
    noDeviceType_->setWordWrap(true);
    flashLayout->addWidget(noDeviceType_);
    layout->addWidget(flash);
    return column;
}

QWidget* BootloaderStep::buildOverlay() {
    return new NotApplicableLayer(
        QStringLiteral("Not Applicable for device type"),
        QStringLiteral("The device bootloader is automatically included when flashing firmware."),
        this);
}

void BootloaderStep::followWorkflow() {
    // The image follows the device type: without one, "Not ready" says why.
    noDeviceType_->setVisible(!workflow_.deviceType());
    overlay_->setVisible(needsNoBootloader(workflow_.deviceType()));
    overlay_->setGeometry(rect());
    overlay_->raise();
}

}  // namespace vg

#include "moc_bootloader_step.cpp"
