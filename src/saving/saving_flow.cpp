#include "saving/saving_flow.h"

#include <QPlainTextEdit>
#include <QVariantMap>

#include "core/errors.h"
#include "device/force_data_container.h"
#include "device/known_serial_number.h"
#include "l10n/app_localizations.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/operating_system.h"
#include "platform/run_detached.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

QCoro::Task<> openSavingSuccess(ViewDialogHost& host, QString name, QVariantMap arguments) {
    co_await host.openDialog(std::move(name), std::move(arguments));
}

std::string recordingFirmwareOf(const Device& device) {
    if (device.metaData)
        return device.metaData->firmwareVersion.versionString();
    return device.firmwareVersion.versionString();
}

}  // namespace

QString SavingFlow::failureText(const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    return text.startsWith(QLatin1String("Exception: ")) ? text
                                                         : QStringLiteral("Exception: ") + text;
}

QString SavingFlow::shownText(const std::exception& error) {
    return QString::fromStdString(shownFailureText(failureText(error).toStdString()));
}

Recording SavingFlow::recordingOf(const SavingServices& services, std::string athleteId,
                                  std::string comment, std::optional<std::string> organisationId,
                                  std::optional<std::string> teamId,
                                  std::optional<std::string> teamName, RecordingOptions options) {
    const auto& device = services.container.loggedDevice();
    if (!device)
        throw StateError(AppLocalizations::of()->deviceNotConnected());
    const double rate =
        device->hasLastSentSampleRate() ? device->lastSentSampleRate().actualFs() : 0.0;
    const Date now = dateFromMillisecondsSinceEpoch(services.clock.now().toMSecsSinceEpoch());
    return Recording(now, std::move(athleteId), std::move(comment), recordedSerialNumber(*device),
                     device->deviceType, rate, recordingFirmwareOf(*device),
                     services.appVersion.toStdString(),
                     OperatingSystemOrvModelExtension::fromCurrent(), std::move(organisationId),
                     std::move(teamId), std::move(teamName), std::move(options));
}

QPlainTextEdit* SavingFlow::commentField(const QString& objectName,
                                         std::function<QString&()> draft) {
    auto* field = new QPlainTextEdit;
    field->setObjectName(objectName);
    field->setPlainText(draft());
    QObject::connect(field, &QPlainTextEdit::textChanged, field,
                     [field, draft = std::move(draft)] { draft() = field->toPlainText(); });
    // Two to three lines.
    field->setFixedHeight(64);
    field->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: #252F39; color: #F5F5F5; border: 1px solid black;"
        " border-radius: 4px; padding: 6px 8px; }"));
    return field;
}

void SavingFlow::openDetached(ViewDialogHost& host, QString name, QVariantMap arguments) {
    runDetached(openSavingSuccess(host, std::move(name), std::move(arguments)), "SavingDialog",
                "dialog");
}

void SavingFlow::finishWithSuccess(const SavingServices& services, QString successDialog,
                                   QVariantMap arguments) {
    ViewDialogHost& host = services.host;
    host.closeDialog(QString::fromLatin1(dialogName));
    services.returnToFirstPage();
    services.clock.callAfter(successDialogDelay, nullptr, [&host, successDialog, arguments] {
        openDetached(host, successDialog, arguments);
    });
}

}  // namespace vg
