/*
 * Shows a square delete button while the force container holds logged samples and is not logging,
 * and clears those samples once a dialog has been confirmed. Signals from the device provider and
 * the container all lead to the same visibility check, which reads the container afresh, so the
 * button keeps no recording state of its own. A click starts a coroutine that is suspended while
 * the dialog is open and then acts on the answer.
 */
#include "live_views/clear_raw_data_btn.h"

#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live_views/recording_button_style.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "widgets/material_icons.h"
#include "widgets/view_dialog_host.h"

namespace vg {

ClearRawDataBtn::ClearRawDataBtn(LiveViewServices services, QWidget* parent)
    : QToolButton(parent), services_(services) {
    setObjectName(QStringLiteral("clear_raw_data_btn"));
    // Comes before the padding rule, because that statement appends to whatever style sheet is set
    // by then.
    recording_button_style::apply(*this);
    // A square icon button: no text padding.
    setStyleSheet(styleSheet() + QStringLiteral("QAbstractButton { padding: 0; }"));
    setFixedSize(recording_button_style::height, recording_button_style::height);
    setIcon(MaterialIcons::icon(QStringLiteral("delete"), iconSize, QColor::fromRgba(iconColor)));
    setIconSize(QSize(iconSize, iconSize));
    connect(&services_.devices, &DeviceConnectionProvider::changed, this,
            &ClearRawDataBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::changed, this, &ClearRawDataBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            &ClearRawDataBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &ClearRawDataBtn::rebuild);
    connect(this, &QToolButton::clicked, this, [this] {
        runDetached(buttonClicked(), "ClearRawDataBtn", "Clearing the recorded data");
    });
    // The signals report later changes only, so the starting visibility is worked out here.
    rebuild();
}

void ClearRawDataBtn::rebuild() {
    const ForceDataContainer& container = services_.container;
    setVisible(!container.isLogging() && !container.loggedSamples().empty());
}

QCoro::Task<> ClearRawDataBtn::buttonClicked() {
    // The method is public and can be called while the button is hidden; without samples no dialog
    // opens.
    if (services_.container.loggedSamples().empty())
        co_return;
    ForceDataContainer& container = services_.container;
    QString name = QString::fromLatin1(recording_dialogs::clearRawDataConfirmation);
    QVariantMap noArguments;
    const QVariant answer =
        co_await services_.dialogs.openDialog(std::move(name), std::move(noArguments));
    if (recording_dialogs::isConfirmed(answer))
        container.clearLoggedData();
}

}  // namespace vg

#include "moc_clear_raw_data_btn.cpp"
