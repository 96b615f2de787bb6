#pragma once

#include <QWidget>
#include <memory>

#include "mfg_services/bootloader_flash_flow.h"

class QComboBox;
class QLabel;

namespace vg {

// The service page's "Bootloader" tab: the device type in a drop-down (Tenvo listed but not
// selectable), the flash card and the output log beside the requirements; at most 1200 wide,
// two equal columns, scrolling.
class STLinkBootloaderTab : public QWidget {
    Q_OBJECT

  public:
    static constexpr int maxContentWidth = 1200;

    STLinkBootloaderTab(BootloaderFlashFlow::Services services, QWidget* parent = nullptr);

    BootloaderFlashFlow& flow() { return *flow_; }
    QComboBox* deviceChoice() const { return devices_; }

  private:
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();
    void markInstalledImages();
    void refresh();

    std::shared_ptr<BootloaderFlashFlow> flow_;
    QComboBox* devices_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace vg
