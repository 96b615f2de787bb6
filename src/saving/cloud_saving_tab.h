#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "account/recording_save_function.h"
#include "account/tags_provider.h"
#include "core/recording.h"
#include "saving/recording_drafts.h"
#include "saving/saving_services.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vg {

class AthletePicker;
class DialogHost;
class ExercisePicker;
class SaveButtonRing;
class LoginFields;
class OrganisationSelector;
class SearchableDropdown;
class TagTrialDropdown;

// The cloud tab of the saving dialog. Signed out it offers the sign-in form and links the
// portal; signed in it shows who is signed in, the refresh of the cloud data, the organisation,
// the team, athlete and exercise the results go to, a comment (and the tags of a balance
// trial), the summary line and the save button. A save builds the recording of the picked
// analysis from copies of the live results, hands it to the cloud, marks the recording saved,
// closes the dialog and shows the cloud's success dialog 300 ms later; a save whose dialog the
// coach closed leaves the results page as it is and shows its outcome there, and a dialog the
// coach has open on that page then (a tag chooser) counts as a change made meanwhile. A save
// goes out under the user who pressed Save, or ends with nothing sent. A save whose reply was
// lost marks nothing and says that the cloud did not confirm it: the press that follows is
// built again from the live results, and the cloud keeps the one recording as that press
// carries it. An upload that ends after the container holds another recording marks nothing
// and names the recording it carried in its outcome. The comment and the balance trial's tags
// belong to the recording (RecordingDrafts) until a save of it succeeds: closing the dialog
// keeps them, and a retry carries them; while a save of them is under way they take no input.
// A record holds only the tags shown for the organisation it is saved to, judged against that
// organisation's tag library once it is in; the live trials keep every tag the coach set. What
// the coach changes on the results page while the upload runs is not taken for saved: the
// recording stays unsaved, a notice that stays until closed says so, and the next press stores it
// in the same record, whose files stay. From
// the press on a recording has one save, whichever dialog shows it; every wait of that save ends
// with the save's owner (CloudRecordingSaver::saveOwner), as the application closes.
class CloudSavingTab : public QWidget {
    Q_OBJECT

  public:
    // The success dialog, registered with the saving dialog.
    static constexpr const char* successDialogName = "cloud_save_success";

    explicit CloudSavingTab(SavingServices services, QWidget* parent = nullptr);

    // The success dialog's content: "Saved successfully", OK and "Go to Cloud".
    static QWidget* cloudSaveSuccessDialog(ViewDialogHost& host, FileLauncher* launcher,
                                           QString cloudUrl);

    // The save of the button; a press while a save runs is ignored.
    QCoro::Task<> saveBtnClicked();

    QPushButton* saveButton() const { return saveButton_; }
    SearchableDropdown* teamDropdown() const;
    SearchableDropdown* athleteDropdown() const;
    QLabel* athleteBox() const;
    QPlainTextEdit* commentField() const { return commentField_; }
    LoginFields* loginFields() const { return loginFields_; }
    AthletePicker* athletePicker() const { return athletePicker_; }
    ExercisePicker* exercisePicker() const { return exercisePicker_; }
    OrganisationSelector* organisationSelector() const { return organisationSelector_; }
    // The refresh button, or null while the cloud data are fetched (a progress ring then).
    QPushButton* refreshButton() const;
    // The balance trial's tags: the drop-down (only for that analysis) and the ids chosen for
    // the recording.
    TagTrialDropdown* tagDropdown() const { return tagDropdown_; }
    QStringList selectedTagIds() const;

  private:
    bool signedIn() const;
    // What was typed for the recording the container holds.
    RecordingDrafts::Cloud& draft() const;
    void followRecording();
    // Shows the draft of the recording shown, held while a save of it is under way.
    void showDraft();
    bool draftHeld() const;
    void follow();
    void rebuild();
    void buildSignedOut(QVBoxLayout* column);
    void buildSignedIn(QVBoxLayout* column);
    void refreshSignedIn();
    void refreshTagDropdown();
    void refreshSaveButton();

    // The recording as the coach knows it, to name it in an outcome shown after the coach
    // has moved on: the athlete and the time the save began.
    struct CarriedRecording {
        std::string athlete;
        std::string time;
    };
    CarriedRecording carriedRecording() const;
    // What a save that could not judge its tags says, by how its wait for the library ended.
    static QString tagsNotCheckedMessage(TagsProvider::LibraryWait why);
    // The reason a failure shows for a refusal that another press does not cure.
    static QString refusedForGoodReason(SaveRefusedForGood::Why why);
    static std::string athleteNameOf(const SavingServices& services, const QString& athleteId);
    // Whether a dialog in which the coach may be choosing something (not one that only tells)
    // is open.
    static bool choiceOpen(const DialogHost& host);
    // Whether the coach closed the saving dialog of the save and works on the results page.
    static bool workingOnThePage(const SavingServices& services,
                                 const QPointer<CloudSavingTab>& tab);

    SavingServices services_;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> content_;
    bool builtSignedIn_ = false;
    QPushButton* saveButton_ = nullptr;
    SaveButtonRing* saveRing_ = nullptr;
    QPlainTextEdit* commentField_ = nullptr;
    LoginFields* loginFields_ = nullptr;
    QLabel* userInfo_ = nullptr;
    QStackedWidget* refreshStack_ = nullptr;
    OrganisationSelector* organisationSelector_ = nullptr;
    QWidget* selectorGap_ = nullptr;
    AthletePicker* athletePicker_ = nullptr;
    ExercisePicker* exercisePicker_ = nullptr;
    QWidget* tagSlot_ = nullptr;
    TagTrialDropdown* tagDropdown_ = nullptr;
    // The recording whose draft the fields show.
    std::uint64_t shownRecording_ = 0;
    bool saving_ = false;
};

}  // namespace vg
