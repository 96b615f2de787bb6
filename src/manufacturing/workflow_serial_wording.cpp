/*
 * Turns the workflow's serial into display text: nothing when it is absent or empty, the bare
 * serial once it is written, and otherwise the localized wording that marks it as proposed.
 */
#include "manufacturing/workflow_serial_wording.h"

#include "l10n/app_localizations.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"

namespace vg {

std::optional<QString> WorkflowSerialWording::shown(
    const DeviceManufacturingWorkflowProvider& workflow) {
    const std::optional<std::string>& serial = workflow.serialNumber();
    if (!serial || serial->empty())
        return std::nullopt;
    const QString text = QString::fromStdString(*serial);
    return workflow.serialNumberWritten() ? text : proposed(text);
}

QString WorkflowSerialWording::proposed(const QString& serial) {
    return QString::fromStdString(
        AppLocalizations::of()->serialProposedNotWritten(serial.toStdString()));
}

}  // namespace vg
