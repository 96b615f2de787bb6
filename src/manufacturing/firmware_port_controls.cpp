#include "manufacturing/firmware_port_controls.h"

#include <QComboBox>
#include <QPushButton>

#include "manufacturing/firmware_flash_state.h"
#include "manufacturing/label_view_style.h"

namespace vg {

QPushButton* FirmwarePortControls::refreshButton(const QString& objectName,
                                                 FirmwareFlashState* state) {
    auto* button = new QPushButton(QStringLiteral("⟳"));
    button->setObjectName(objectName);
    button->setToolTip(QStringLiteral("Refresh ports"));
    LabelViewStyle::styleOutlined(button);
    QObject::connect(button, &QPushButton::clicked, state, &FirmwareFlashState::scanForPorts);
    return button;
}

QComboBox* FirmwarePortControls::dropDown(const QString& objectName, FirmwareFlashState* state) {
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    LabelViewStyle::styleDropDown(box);
    QObject::connect(box, &QComboBox::activated, state, [box, state](int index) {
        const QVariant port = box->itemData(index);
        if (port.isValid())
            state->choosePort(port.toString().toStdString());
    });
    return box;
}

}  // namespace vg
