#pragma once

#include <QWidget>
#include <memory>

#include "mfg_services/bootloader_flash_flow.h"

class QLabel;

namespace vg {

class DeviceManufacturingWorkflowProvider;

// The workflow's bootloader step: requirements and the flash box beside the output log. The
// image follows the workflow's device type when the step opens; for a cable or wireless
// module a layer covers the whole step and takes every click ("Not Applicable for device
// type"). Failures also go to the workflow's error banner.
class BootloaderStep : public QWidget {
    Q_OBJECT

  public:
    // Under the flash box while the workflow has no device type.
    static constexpr const char* noDeviceTypeText =
        "No device type chosen: choose one under Device Type (step 1) to select its bootloader "
        "image.";

    BootloaderStep(BootloaderFlashFlow::Services services,
                   DeviceManufacturingWorkflowProvider& workflow, QWidget* parent = nullptr);

    BootloaderFlashFlow& flow() { return *flow_; }
    QWidget* notApplicableLayer() const { return overlay_; }

  private:
    QWidget* buildLeftColumn();
    QWidget* buildOverlay();
    void followWorkflow();

    DeviceManufacturingWorkflowProvider& workflow_;
    std::shared_ptr<BootloaderFlashFlow> flow_;
    QWidget* overlay_ = nullptr;
    QLabel* noDeviceType_ = nullptr;
};

}  // namespace vg
