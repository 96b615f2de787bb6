#pragma once

#include <cstddef>
#include <vector>

#include "platform/dialog_host.h"
#include "widgets/dialog_column.h"
#include "widgets/view_dialog_host.h"

class QLabel;
class QPushButton;

namespace vg {

class DeviceConnectionProvider;
class GreyButton;

// The example-recording picker of a simulated device: the title "Pick a pre-recorded
// dataset:", one GreyButton per offered recording, and the underlined cancel link. A button
// closes the dialog with its row of the example table (the device link then plays it); cancel
// closes it with false. With no rows only the title and the link show.
class PickOldDatasetDialog : public DialogColumn {
    Q_OBJECT

  public:
    PickOldDatasetDialog(DialogHost& host, DeviceConnectionProvider& devices,
                         const std::vector<std::size_t>& rows, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    const std::vector<GreyButton*>& buttons() const { return buttons_; }
    QPushButton* cancelLink() const { return cancel_; }

  private:
    DialogHost& host_;
    QLabel* title_;
    std::vector<GreyButton*> buttons_;
    QPushButton* cancel_;
};

// Registers the picker under recording_dialogs::pickOldDataset; its rows come from the
// "datasets" argument (rows outside the table are left out). Closes on a click outside.
void registerPickOldDatasetDialog(ViewDialogHost& host, DeviceConnectionProvider& devices);

}  // namespace vg
