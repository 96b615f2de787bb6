/*
 * Carries the steps around a save that need no state of their own. A comment field writes its
 * edits into a draft and can be held while a save runs; a recording is put together from the
 * logged device and cleared of tags its organisation does not show. An error becomes the full text
 * first and the shown text from that. Success closes the dialog, leaves the page and opens a
 * second dialog later on the clock.
 */
#include "saving/saving_flow.h"

#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVariantMap>

#include "account/tags_provider.h"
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

// Name and arguments are taken by value because a coroutine keeps value parameters alive across
// the await, where references to a caller's locals would dangle. The host is only referenced and
// has to outlive the wait.
QCoro::Task<> openSavingSuccess(ViewDialogHost& host, QString name, QVariantMap arguments) {
    co_await host.openDialog(std::move(name), std::move(arguments));
}

// The version in the metadata wins; the device's own field counts only when there is no metadata.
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

// Goes through failureText() first, so that shownFailureText() gets the prefixed form whatever the
// message was: "disk full" reaches it as "Exception: disk full".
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
    // When no rate was sent to the device, the recording carries 0.0 instead of failing.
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
    // Connected only after the first text is set, so that filling the field does not write back
    // into the draft. The field is also the context object, which ends the connection with it.
    QObject::connect(field, &QPlainTextEdit::textChanged, field,
                     [field, draft = std::move(draft)] { draft() = field->toPlainText(); });
    // Two to three lines.
    field->setFixedHeight(64);
    field->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: #252F39; color: #F5F5F5; border: 1px solid black;"
        " border-radius: 4px; padding: 6px 8px; }"
        " QPlainTextEdit[held=\"true\"] { color: #9E9E9E; }"));
    return field;
}

void SavingFlow::holdWhileSaving(QWidget& field, bool held) {
    if (auto* text = qobject_cast<QPlainTextEdit*>(&field))
        text->setReadOnly(held);
    else if (auto* line = qobject_cast<QLineEdit*>(&field))
        line->setReadOnly(held);
    else {
        // A chooser has no text colour of its own to grey: it fades as a whole.
        field.setEnabled(!held);
        if (held) {
            // The field owns its effect and deletes the one it replaces, so repeated holds do not
            // stack and the null below removes the fade.
            auto* fade = new QGraphicsOpacityEffect(&field);
            fade->setOpacity(0.5);
            field.setGraphicsEffect(fade);
        } else {
            field.setGraphicsEffect(nullptr);
        }
    }
    // The style sheets grey a held field by this property.
    if (field.property("held").toBool() == held)
        return;
    // An unset property reads as false, so releasing a field that was never held stops above. Qt
    // matches property selectors when it polishes a widget, hence the round trip after the change.
    field.setProperty("held", held);
    field.style()->unpolish(&field);
    field.style()->polish(&field);
}

std::vector<std::string> SavingFlow::shownTags(const TagsProvider* tags,
                                               const std::vector<std::string>& ids,
                                               const std::optional<std::string>& organisationId) {
    std::vector<std::string> shown;
    if (!tags || !organisationId)
        return shown;
    const QString organisation = QString::fromStdString(*organisationId);
    for (const std::string& id : ids)
        if (tags->shows(id, organisation))
            shown.push_back(id);
    return shown;
}

// A recording without an organisation loses all its tags here, since shownTags() then returns an
// empty list.
void SavingFlow::keepShownTags(Recording& recording, const TagsProvider* tags) {
    for (ResultTrial* trial : recording.resultTrials())
        trial->tags = shownTags(tags, trial->tags, recording.organisationId);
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
    // The callback runs after this call has returned, so it captures the host itself and copies of
    // the name and arguments, not `services`.
    services.clock.callAfter(successDialogDelay, nullptr, [&host, successDialog, arguments] {
        openDetached(host, successDialog, arguments);
    });
}

}  // namespace vg
