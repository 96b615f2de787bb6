#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <string>

#include "core/recording.h"
#include "saving/saving_services.h"

class QPlainTextEdit;
class QWidget;

namespace vg {

class Device;
class TagsProvider;

// The steps the saving tabs share: the device facts of a recording, the end of a successful
// save and the failures' texts.
class SavingFlow {
  public:
    // The name under which the saving dialog opens in the dialog host.
    static constexpr const char* dialogName = "saving_dialog";
    static constexpr std::chrono::milliseconds successDialogDelay{300};
    // The failure's full text, as the crash reports take it: "Exception: " and the message,
    // unless the text already starts so.
    static QString failureText(const std::exception& error);
    // The failure's reason as the error dialogs show it, without the type words.
    static QString shownText(const std::exception& error);

    // A recording of the container's recording device (its type, serial, firmware and the
    // actual rate of the rate last sent to it), stamped now, with the app version and host.
    // Throws StateError "deviceNotConnected" when the container holds no recording device.
    static Recording recordingOf(const SavingServices& services, std::string athleteId,
                                 std::string comment, std::optional<std::string> organisationId,
                                 std::optional<std::string> teamId,
                                 std::optional<std::string> teamName, RecordingOptions options);

    // A tab's comment field, two to three lines in the form fields' fill and outline, showing
    // the text `draft` gives and writing every change into it: what the coach types stays with
    // the recording, whoever closes the dialog. `draft` is asked at each change, so it may name
    // the draft of whichever recording is held then.
    static QPlainTextEdit* commentField(const QString& objectName, std::function<QString&()> draft);

    // A typed field (a text field or a tag chooser) while a save of what it shows is under way:
    // it shows that text, greyed, and takes no input, so that nothing typed then is lost when
    // the save forgets the draft.
    static void holdWhileSaving(QWidget& field, bool held);

    // Of the tag ids, those the tag controls show to someone working in the organisation
    // (TagsProvider::shows), in their order; none without a tag library, which shows none.
    static std::vector<std::string> shownTags(const TagsProvider* tags,
                                              const std::vector<std::string>& ids,
                                              const std::optional<std::string>& organisationId);
    // Leaves every trial of the recording only the tags shown for the organisation it is saved
    // to: a tag of another organisation's library, chosen before a change of organisation or
    // of user, is never stored unseen.
    static void keepShownTags(Recording& recording, const TagsProvider* tags);

    // Opens the named dialog without waiting for it to close.
    static void openDetached(ViewDialogHost& host, QString name, QVariantMap arguments);

    // Closes the saving dialog, leaves the results page and, 300 ms later on the clock, opens
    // the named success dialog with its arguments. Nothing of the tab is used after the call.
    static void finishWithSuccess(const SavingServices& services, QString successDialog,
                                  QVariantMap arguments);
};

}  // namespace vg
