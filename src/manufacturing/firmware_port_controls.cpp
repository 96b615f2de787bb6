/*
 * Builds the controls for choosing a serial port and ties each one to a FirmwareFlashState.
 * Presses and choices go to the state, and the state's changed signal brings the scan's progress
 * and outcome back to the widgets. The functions keep nothing themselves: each returns a widget
 * without a parent, which the caller has to place in a layout or give an owner. The state must be
 * valid when a function is called.
 */
#include "manufacturing/firmware_port_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "manufacturing/firmware_flash_state.h"
#include "manufacturing/label_view_style.h"
#include "platform/run_detached.h"
#include "widgets/circular_progress.h"

namespace vg {

namespace {

// The glyph is stored as UTF-8 and has to be decoded with fromUtf8 wherever it becomes button
// text.
constexpr const char* kRefreshGlyph = "⟳";
constexpr int kRingSize = 18;

}  // namespace

QPushButton* FirmwarePortControls::refreshButton(const QString& objectName,
                                                 FirmwareFlashState* state) {
    auto* button = new QPushButton(QString::fromUtf8(kRefreshGlyph));
    button->setObjectName(objectName);
    button->setToolTip(QStringLiteral("Refresh ports"));
    LabelViewStyle::styleOutlined(button);
    QObject::connect(button, &QPushButton::clicked, state, &FirmwareFlashState::scanForPorts);
    return button;
}

// The press starts a detached scan, and the look of the button follows the state rather than the
// press, so a scan started elsewhere turns the ring too.
QPushButton* FirmwarePortControls::refreshButtonWithRing(const QString& objectName,
                                                         FirmwareFlashState* state, Clock& clock) {
    auto* button = new QPushButton(QString::fromUtf8(kRefreshGlyph));
    button->setObjectName(objectName);
    button->setToolTip(QStringLiteral("Refresh ports"));
    LabelViewStyle::styleOutlined(button);
    // The ring sits where the glyph was, so the button keeps its size while it turns.
    auto* ring = new CircularProgress(clock, kRingSize, QColor(CircularProgress::defaultColor));
    ring->setObjectName(objectName + QStringLiteral("_ring"));
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ring, 0, Qt::AlignCenter);
    ring->hide();
    // The scan is given a guarded pointer, which becomes null if the state is deleted.
    QPointer<FirmwareFlashState> guarded = state;
    QObject::connect(button, &QPushButton::clicked, state, [guarded] {
        runDetached(FirmwareFlashState::refreshPorts(guarded), "FirmwarePortControls",
                    "The port scan");
    });
    // Also blocks the button while a flash runs, though the ring then stays hidden.
    const auto follow = [button, ring, state] {
        const bool scanning = state->isScanning();
        ring->setVisible(scanning);
        button->setText(scanning ? QString() : QString::fromUtf8(kRefreshGlyph));
        button->setEnabled(!scanning && !state->isFlashing());
    };
    QObject::connect(state, &FirmwareFlashState::changed, button, follow);
    // Brings the button in line with a scan or flash that is already running when it is built.
    follow();
    return button;
}

QLabel* FirmwarePortControls::scanOutcome(const QString& objectName, FirmwareFlashState* state) {
    QLabel* label = LabelViewStyle::caption(state->scanOutcomeText(), objectName);
    // One line of text is reserved even when there is no outcome to show.
    label->setMinimumHeight(label->fontMetrics().lineSpacing());
    QObject::connect(state, &FirmwareFlashState::changed, label,
                     [label, state] { label->setText(state->scanOutcomeText()); });
    return label;
}

QComboBox* FirmwarePortControls::dropDown(const QString& objectName, FirmwareFlashState* state) {
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    LabelViewStyle::styleDropDown(box);
    // QComboBox emits activated for a choice by the user, not for changes made in code, so
    // refilling the box or setting its index does not choose a port.
    QObject::connect(box, &QComboBox::activated, state, [box, state](int index) {
        const QVariant port = box->itemData(index);
        // An entry without a port name attached is ignored.
        if (port.isValid())
            state->choosePort(port.toString().toStdString());
    });
    return box;
}

}  // namespace vg
