/*
 * Drives the add-athlete and add-team forms inside a dialog host while their cloud calls stay
 * suspended until the test answers them. A test opens a form, fills it, presses save and reads the
 * recorded call, then answers with success or a failure text. What follows is judged by the
 * snackbar, the open dialogs and the saved_ count. Delays pass by advancing clock_ rather than by
 * waiting, so an answer has to come before the advance that is meant to trigger the callback.
 */
#include <qcoro/qcorosignal.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "account/organisation_changers.h"
#include "shared_widgets_fixture.h"
#include "support/task_result.h"
#include "widgets/add_athlete_dialog.h"
#include "widgets/gender_selector.h"
#include "widgets/ov_form_field.h"
#include "widgets/ov_toggle_button.h"
#include "widgets/titled_snackbar_view.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The cloud calls held until the test answers them: success or failure with a text.
class HeldOrganisationChangers : public QObject, public OrganisationChangers {
    Q_OBJECT

  public:
    struct AthleteCall {
        QString organisationId, teamId, name;
        AthleteInfo info;
    };

    // Records the arguments before suspending, so a test can read athleteCalls as soon as
    // savePressed() returns. The outcome is read from failure_ only after resuming, which lets
    // answer() decide it later.
    QCoro::Task<> addNewAthlete(QString organisationId, std::vector<Team>, QString teamId,
                                QString name, AthleteInfo info, std::optional<QString>,
                                QObject&) override {
        athleteCalls.push_back({organisationId, teamId, name, info});
        co_await qCoro(this, &HeldOrganisationChangers::answered);
        if (!failure_.isEmpty())
            throw std::runtime_error(failure_.toStdString());
    }
    // The empty organisation is tested after the wait and ahead of failure_, so such a call fails
    // even when answer() is given no text.
    QCoro::Task<> addNewTeam(QString organisationId, Team team, std::optional<QString>,
                             QObject&) override {
        teamCalls.push_back(team);
        co_await qCoro(this, &HeldOrganisationChangers::answered);
        if (organisationId.isEmpty())
            throw std::runtime_error("Failed to create team. No organisationId provided.");
        if (!failure_.isEmpty())
            throw std::runtime_error(failure_.toStdString());
    }
    QCoro::Task<> addExerciseFor(QString, Exercise, DeviceType, std::optional<QString>,
                                 QObject&) override {
        throw std::logic_error("the athlete and team forms create no exercise");
        // Never reached, but it makes the function a coroutine: the exception is then stored in
        // the task and thrown where the task is awaited, not at the call itself.
        co_return;
    }
    // An empty text means success. failure_ must be set before the signal, because the resumed
    // call reads it. One signal resumes each call waiting at that moment, and the event passes
    // afterwards let the form's follow-up work run before the test checks anything.
    void answer(QString failure = {}) {
        failure_ = std::move(failure);
        emit answered();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    std::vector<AthleteCall> athleteCalls;
    std::vector<Team> teamCalls;

  signals:
    void answered();

  private:
    QString failure_;
};

class AddAthleteTest : public test::SharedWidgetTest {
  protected:
    // Ends a call that is still suspended while changers_ and the fixture's other members exist,
    // since a destructor's body runs before the members are destroyed.
    ~AddAthleteTest() override { changers_.answer("test over"); }

    // The form is created inside the build callback, so the returned pointer is null if the host
    // has not run that callback by the end of the event pass. A teamId that is not in teams_ is
    // allowed.
    AddAthleteDialogContent* openForm(std::optional<QString> teamId) {
        DialogRequest request;
        request.name = AddAthleteSingleDialogWrapper::dialogName;
        request.build = [this, teamId] {
            form_ = new AddAthleteDialogContent(
                {changers_, *host_, clock_}, teams_, "org-a", teamId, QString("token"),
                [this] { ++saved_; },
                [this] { host_->closeDialog(AddAthleteSingleDialogWrapper::dialogName); });
            return new AddAthleteSingleDialogWrapper(form_);
        };
        dialog_ = std::make_unique<test::TaskResult<QVariant>>(host_->openWidgetDialog(request));
        QCoreApplication::processEvents();
        return form_;
    }
    // Gives an empty string when no snackbar is up, so comparing with "" checks that nothing is
    // shown.
    QString snackbarText() const {
        auto* view = host_->currentSnackbar();
        return view ? view->snackbar().message : QString();
    }

    HeldOrganisationChangers changers_;
    std::vector<Team> teams_{{"t-1", "Sprinters", std::nullopt},
                             {"t-2", "Tour Team", std::nullopt}};
    // Turns null by itself when the form is deleted, which lets a test observe the deletion.
    QPointer<AddAthleteDialogContent> form_;
    std::unique_ptr<test::TaskResult<QVariant>> dialog_;
    int saved_ = 0;
};

// Pasted text is cut at the first character that does not fit, while typed text is judged key by
// key. So "1,5" pasted leaves "1", but typed it leaves "15": the comma is refused and the 5 still
// follows. At most two decimals stay, and a text without a leading digit leaves nothing.
TEST_F(AddAthleteTest, HeightAndWeightKeepTheLeadingDecimal) {
    struct Case {
        const char* input;
        bool paste;
        const char* kept;
    };
    AddAthleteDialogContent* form = openForm(std::nullopt);
    ASSERT_NE(form, nullptr);
    for (const Case c :
         {Case{"180.456", true, "180.45"}, Case{"1,5", true, "1"}, Case{"1,5", false, "15"},
          Case{".5", true, ""}, Case{"72", false, "72"}, Case{"abc", true, ""}}) {
        for (OvFormField* field : {form->heightField(), form->weightField()}) {
            field->edit()->clear();
            if (c.paste) {
                QApplication::clipboard()->setText(c.input);
                field->edit()->paste();
            } else {
                QTest::keyClicks(field->edit(), c.input);
            }
            EXPECT_EQ(field->text(), c.kept) << c.input << (c.paste ? " pasted" : " typed");
        }
    }
    EXPECT_EQ(decimalInputFilter("12.3"), "12.3");
}

TEST_F(AddAthleteTest, TheTeamIsPreselectedOnlyWhenKnown) {
    AddAthleteDialogContent* form = openForm(QString("t-2"));
    EXPECT_EQ(form->teamDropdown()->currentText(), "Tour Team");
    saveScreenshot(window_->grab(), "add_athlete_preselected");
    host_->closeAllDialogs();
    QCoreApplication::processEvents();

    // No team in teams_ has this id, so nothing is selected. The name is filled in below so that
    // the missing team alone stops the save.
    form = openForm(QString("t-404"));
    EXPECT_EQ(form->teamDropdown()->currentIndex(), -1);
    form->nameField()->setText("Ada");
    form->savePressed();
    EXPECT_EQ(form->teamError(), "Required");
    EXPECT_EQ(snackbarText(), "Fields not filled out correctly");
    EXPECT_TRUE(changers_.athleteCalls.empty());
}

TEST_F(AddAthleteTest, TheDatePickerEndsFiveYearsOfDaysAgo) {
    AddAthleteDialogContent* form = openForm(std::nullopt);
    EXPECT_EQ(AddAthleteDialogContent::firstBirthDate(), QDate(1900, 1, 1));
    // 1825 is 5 × 365 with leap days not counted, so the limit falls slightly after the same
    // calendar date five years back: from 2025-06-15 it is 2020-06-16.
    EXPECT_EQ(form->lastBirthDate(), clock_.now().date().addDays(-1825));
    form->showChosenDateInTextfield(QDate(2001, 3, 9));
    EXPECT_EQ(form->birthDateField()->text(), "2001-03-09");
    EXPECT_TRUE(form->athleteInfo().birthDate.has_value());
}

TEST_F(AddAthleteTest, ABlankNameIsRequired) {
    AddAthleteDialogContent* form = openForm(QString("t-1"));
    // Spaces alone count as empty. The team is preselected, so the name is the only field that can
    // block the save.
    form->nameField()->setText("   ");
    form->savePressed();
    EXPECT_EQ(form->nameField()->errorText(), "Required");
    EXPECT_EQ(snackbarText(), "Fields not filled out correctly");
    EXPECT_TRUE(changers_.athleteCalls.empty());
    saveScreenshot(window_->grab(), "add_athlete_required");
}

TEST_F(AddAthleteTest, ASaveSendsTheTrimmedNameAndCallsBackAfter1500ms) {
    AddAthleteDialogContent* form = openForm(QString("t-2"));
    form->nameField()->setText("  Tour Athlete ");
    QTest::keyClicks(form->heightField()->edit(), "181.5");
    QTest::mouseClick(form->genderSelector()->button(Gender::female), Qt::LeftButton);
    saveScreenshot(window_->grab(), "add_athlete_filled");
    form->savePressed();
    ASSERT_EQ(changers_.athleteCalls.size(), 1u);
    const auto& call = changers_.athleteCalls.front();
    EXPECT_EQ(call.name, "Tour Athlete");
    EXPECT_EQ(call.teamId, "t-2");
    EXPECT_EQ(call.info.heightCm, 181.5);
    // Fields left untouched arrive as unset values, not as zero or a default date.
    EXPECT_FALSE(call.info.weightKg.has_value());
    EXPECT_FALSE(call.info.birthDate.has_value());
    EXPECT_EQ(call.info.gender, Gender::female);
    EXPECT_TRUE(form->isSaving());
    form->savePressed();  // blocked while the call runs
    EXPECT_EQ(changers_.athleteCalls.size(), 1u);

    changers_.answer();
    EXPECT_TRUE(host_->openDialogs().isEmpty());
    EXPECT_EQ(snackbarText(), "Athlete added successfully");
    saveScreenshot(window_->grab(), "add_athlete_success");
    // The dialog has closed already, yet the callback waits: 1499 ms leaves saved_ at 0 and one
    // more millisecond completes the 1500.
    clock_.advance(1499ms);
    EXPECT_EQ(saved_, 0);
    clock_.advance(1ms);
    EXPECT_EQ(saved_, 1);
}

TEST_F(AddAthleteTest, AFailureShowsItsTextAndKeepsTheForm) {
    AddAthleteDialogContent* form = openForm(QString("t-1"));
    form->nameField()->setText("Ada");
    form->savePressed();
    changers_.answer("Failed to upload player. Please try again later...");
    EXPECT_EQ(snackbarText(),
              "Something went wrong : Failed to upload player. Please try again later...");
    EXPECT_EQ(host_->openDialogs(), QStringList{AddAthleteSingleDialogWrapper::dialogName});
    EXPECT_FALSE(form->isSaving());
    // Goes past the 1500 ms a success would take, showing that a failure schedules no callback.
    clock_.advance(2000ms);
    EXPECT_EQ(saved_, 0);
}

TEST_F(AddAthleteTest, ClosedDuringTheCallNothingFollows) {
    AddAthleteDialogContent* form = openForm(QString("t-1"));
    form->nameField()->setText("Ada");
    form->savePressed();
    host_->closeAllDialogs();
    // Carries out the pending deleteLater() now, so the form is gone before its call is answered.
    // The resumed code must then neither show a message nor count a save.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form_.isNull());
    changers_.answer();
    EXPECT_EQ(snackbarText(), "");
    clock_.advance(2000ms);
    EXPECT_EQ(saved_, 0);
}

TEST_F(AddAthleteTest, TheTeamDialogSendsTheNameAsTypedAndReportsFailures) {
    QPointer<AddTeamDialog> dialog;
    auto open = [&](QString organisation) {
        DialogRequest request;
        request.name = AddTeamDialog::dialogName;
        // The organisation is copied because the parameter ends with open(), while dialog is
        // captured by reference so the test sees the new instance.
        request.build = [&, organisation] {
            dialog = new AddTeamDialog(
                {changers_, *host_, clock_}, organisation, QString("token"), [this] { ++saved_; },
                [this] { host_->closeDialog(AddTeamDialog::dialogName); });
            return dialog.data();
        };
        dialog_ = std::make_unique<test::TaskResult<QVariant>>(host_->openWidgetDialog(request));
        QCoreApplication::processEvents();
    };
    open("org-a");
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->width(), 400);
    dialog->savePressed();
    EXPECT_EQ(dialog->nameField()->errorText(), "Required");
    dialog->nameField()->setText("   ");
    dialog->savePressed();
    EXPECT_EQ(dialog->nameField()->errorText(), "Required");
    EXPECT_TRUE(changers_.teamCalls.empty());

    dialog->nameField()->setText(" Tour Team ");
    saveScreenshot(window_->grab(), "add_team_filled");
    dialog->savePressed();
    ASSERT_EQ(changers_.teamCalls.size(), 1u);
    // Unlike the athlete's name, the team's name keeps its outer spaces, although a name of spaces
    // alone is refused above.
    EXPECT_EQ(changers_.teamCalls.front().name, " Tour Team ");
    EXPECT_TRUE(changers_.teamCalls.front().id.empty());
    changers_.answer();
    EXPECT_EQ(snackbarText(), "New team uploaded successfully");
    saveScreenshot(window_->grab(), "add_team_success");
    clock_.advance(1500ms);
    EXPECT_EQ(saved_, 1);

    clock_.advance(10s);  // the message leaves
    // With no organisation the held call throws its own text, which is shown without the
    // "Something went wrong" prefix, and the dialog stays open for another try.
    open("");
    dialog->nameField()->setText("Tour Team");
    dialog->savePressed();
    changers_.answer();
    EXPECT_EQ(snackbarText(), "Failed to create team. No organisationId provided.");
    EXPECT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isSaving());
}

}  // namespace
}  // namespace vg

#include "add_athlete_dialog_test.moc"
