/*
 * Builds the two dialogs that add an athlete or a team, and carries each entry from the widgets to
 * the organisation. A press on Save validates the fields, then starts a detached coroutine that
 * awaits the create call and turns any exception into a message. After the await the widget may be
 * gone, so each coroutine checks a guarded pointer before touching it and otherwise works with
 * local copies. On success the dialog closes first, then a snackbar shows and the saved callback
 * is scheduled. The isSaving_ flag keeps a second press from starting another call meanwhile.
 */
#include "widgets/add_athlete_dialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "account/organisation_changers.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/clock.h"
#include "platform/run_detached.h"
#include "platform/snackbar.h"
#include "widgets/gender_selector.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/ov_button.h"
#include "widgets/ov_form_field.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {
namespace {

// Follows the validator form of the fields: a returned text is the error, nullopt means the input
// is accepted.
std::optional<QString> requiredText(const QString& text) {
    // Blanks only count as empty: such a name would create a nameless athlete.
    if (text.trimmed().isEmpty())
        return QString::fromStdString(CloudModelsLocalizations::of()->required());
    return std::nullopt;
}

// Gives nullopt both for an empty text and for one that is not a number, so callers cannot tell
// the two apart.
std::optional<double> parsedNumber(const QString& text) {
    const QString cleaned = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (cleaned.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

void showMessage(ViewDialogHost& dialogs, const QString& message, quint32 color) {
    TitledSnackbar snackbar;
    snackbar.message = message;
    snackbar.color = color;
    snackbar.position = SnackbarPosition::bottom;
    dialogs.showSnackbar(snackbar);
}

// A 150 × 55 button that shows a small progress ring in place of itself while saving.
QStackedWidget* submitStack(QWidget* button, bool ringOnly) {
    // The page order matters: the button is page 0 and the ring page 1, the indexes both
    // setSaving() methods switch between.
    auto* stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("submit_stack"));
    stack->setFixedSize(150, 55);
    stack->addWidget(button);
    auto* busy = new QWidget;
    auto* centre = new QHBoxLayout(busy);
    auto* ring = new QProgressBar;
    ring->setObjectName(QStringLiteral("progress_ring"));
    // An empty range of 0 to 0 puts a QProgressBar in its busy state, which moves without a known
    // end.
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setFixedSize(ringOnly ? 60 : 40, 6);
    centre->addWidget(ring, 0, Qt::AlignCenter);
    // Without ringOnly, a grey plate with the button's rounded corners stays behind the ring, so
    // the button seems to turn grey; with it the ring stands alone.
    if (!ringOnly)
        busy->setStyleSheet(QStringLiteral("background: #9E9E9E; border-radius: 15px;"));
    stack->addWidget(busy);
    return stack;
}

}  // namespace

QString decimalInputFilter(const QString& text) {
    // The anchor means that a number further on is not picked up: "a12" has no match and gives an
    // empty text. Being static, the pattern is compiled once.
    static const QRegularExpression leading(QStringLiteral("^\\d+(\\.\\d{0,2})?"));
    const QRegularExpressionMatch match = leading.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

// The services are held as references, so the changers, the dialog host and the clock must outlive
// the form. Widgets created here without a parent get one when the layout takes them in.
AddAthleteDialogContent::AddAthleteDialogContent(AddToOrganisationServices services,
                                                 std::vector<Team> teams, QString organisationId,
                                                 std::optional<QString> initialTeamId,
                                                 std::optional<QString> idToken,
                                                 std::function<void()> onSaved,
                                                 std::function<void()> closeDialog, QWidget* parent)
    : QWidget(parent),
      services_(services),
      teams_(std::move(teams)),
      organisationId_(std::move(organisationId)),
      idToken_(std::move(idToken)),
      onSaved_(std::move(onSaved)),
      closeDialog_(std::move(closeDialog)) {
    setObjectName(QStringLiteral("add_athlete_form"));
    setFixedWidth(formWidth);
    const auto texts = CloudModelsLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* teamCaption = new QLabel(QString::fromStdString(texts->selectTeamText()));
    teamDropdown_ = new QComboBox;
    teamDropdown_->setObjectName(QStringLiteral("team_dropdown"));
    teamDropdown_->setPlaceholderText(QString::fromStdString(texts->team()));
    // The team's id travels as item data behind the visible name; saveNewAthlete() reads it back
    // from the current item.
    for (const Team& team : teams_)
        teamDropdown_->addItem(QString::fromStdString(team.name), QString::fromStdString(team.id));
    // findData() gives -1 for an id that is not in the list, so an unknown initial team leaves
    // nothing chosen, just as no initial team does. validate() then asks for one.
    teamDropdown_->setCurrentIndex(initialTeamId ? teamDropdown_->findData(*initialTeamId) : -1);
    teamError_ = new QLabel;
    teamError_->setObjectName(QStringLiteral("team_error"));
    teamError_->setStyleSheet(QStringLiteral("color: #FF5252;"));
    teamError_->hide();
    column->addWidget(teamCaption);
    column->addWidget(teamDropdown_);
    column->addWidget(teamError_);

    name_ = ovFormField(QString::fromStdString(texts->athleteNameRequired()), KeyboardType::name,
                        {.maxLength = 50, .validator = requiredText});
    name_->setObjectName(QStringLiteral("name_field"));
    column->addWidget(name_);

    birthDate_ = new QLineEdit;
    birthDate_->setObjectName(QStringLiteral("birth_date_field"));
    // Typing is blocked, so the text changes only through showChosenDateInTextfield(), which keeps
    // it in step with chosenBirthDate_.
    birthDate_->setReadOnly(true);
    birthDate_->setPlaceholderText(QString::fromStdString(texts->birthDate()));
    QAction* calendar =
        birthDate_->addAction(MaterialIcons::icon(QStringLiteral("calendar_today"), 18, Qt::white),
                              QLineEdit::TrailingPosition);
    connect(calendar, &QAction::triggered, this, &AddAthleteDialogContent::dateBtnOnTap);
    birthDate_->installEventFilter(this);
    column->addWidget(birthDate_);

    height_ = ovFormField(QString::fromStdString(texts->heightInCm()), KeyboardType::number,
                          {.inputFormatters = {decimalInputFilter}});
    height_->setObjectName(QStringLiteral("height_field"));
    weight_ = ovFormField(QString::fromStdString(texts->weightInKg()), KeyboardType::number,
                          {.inputFormatters = {decimalInputFilter}});
    weight_->setObjectName(QStringLiteral("weight_field"));
    column->addWidget(height_);
    column->addWidget(weight_);

    // A choice is both stored for athleteInfo() and handed back to the selector to be marked.
    // Until the first choice gender_ stays empty, and saving is still allowed.
    genderSelector_ = new GenderSelector(std::nullopt, [this](Gender gender) {
        gender_ = gender;
        genderSelector_->setSelected(gender);
    });
    column->addWidget(genderSelector_);

    auto* save = new QPushButton(QString::fromStdString(texts->submitButtonLabel()));
    save->setObjectName(QStringLiteral("submit_button"));
    save->setFixedSize(150, 55);
    save->setFont(Typeface::font(15, QFont::Bold));
    save->setCursor(Qt::PointingHandCursor);
    save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                       " border-radius: 15px; }")
                            .arg(QColor::fromRgba(submitColor).name()));
    connect(save, &QPushButton::clicked, this, &AddAthleteDialogContent::savePressed);
    // submit_ is the stack around the button, so submitButton() hands out the stack and not the
    // QPushButton inside.
    submit_ = submitStack(save, false);
    column->addWidget(submit_, 0, Qt::AlignHCenter);
}

QDate AddAthleteDialogContent::firstBirthDate() {
    return QDate(1900, 1, 1);
}

// Goes back 5 × 365 days without counting leap days, so the result can fall a little after the
// fifth anniversary: on 2024-03-01 it is 2019-03-03.
QDate AddAthleteDialogContent::lastBirthDate() const {
    return services_.clock.now().addDays(-1825).date();
}

// Asks for visibility relative to the form, so the error is also reported while the form itself is
// not on screen.
QString AddAthleteDialogContent::teamError() const {
    return teamError_->isVisibleTo(this) ? teamError_->text() : QString();
}

// Opens the calendar through the dialog host and waits for its result in a detached coroutine; the
// chosen date comes back as the value the dialog is closed with.
void AddAthleteDialogContent::dateBtnOnTap() {
    QPointer<AddAthleteDialogContent> self = this;
    DialogRequest request;
    request.name = QStringLiteral("birth_date_picker");
    const QDate first = firstBirthDate();
    const QDate last = lastBirthDate();
    // A date chosen earlier is shown again; without one the calendar opens at the latest date
    // allowed.
    const QDate shown = chosenBirthDate_.value_or(last);
    ViewDialogHost* dialogs = &services_.dialogs;
    // The builder captures plain values and the host, not the form, so it does not depend on the
    // form being alive when it runs.
    request.build = [first, last, shown, dialogs] {
        auto* calendar = new QCalendarWidget;
        calendar->setObjectName(QStringLiteral("birth_date_calendar"));
        calendar->setDateRange(first, last);
        calendar->setSelectedDate(shown);
        // QCalendarWidget emits activated on a double click or Enter, so a single click only moves
        // the selection and leaves the picker open.
        connect(calendar, &QCalendarWidget::activated, calendar,
                [dialogs](QDate date) { dialogs->closeTopDialog(date); });
        return calendar;
    };
    // The lambda captures nothing and takes all it needs as parameters: a coroutine keeps its
    // parameters in its frame, while captures would die with the temporary lambda at the first
    // suspension.
    runDetached(
        [](QPointer<AddAthleteDialogContent> self, ViewDialogHost& host,
           DialogRequest request) -> QCoro::Task<> {
            // The form can be destroyed while the picker is open, hence the test of self first.
            // The result must also hold a valid date, since convertibility alone does not rule out
            // a null one.
            const QVariant picked = co_await host.openWidgetDialog(std::move(request));
            // Dismissed: the last chosen date stays.
            if (self && picked.canConvert<QDate>() && picked.toDate().isValid())
                self->showChosenDateInTextfield(picked.toDate());
        }(self, services_.dialogs, std::move(request)),
        "AddAthleteDialogContent", "birth date picker");
}

// Sets the value and its text together; athleteInfo() reads the value and never parses the text.
// The allowed range is applied by the calendar, not here.
void AddAthleteDialogContent::showChosenDateInTextfield(QDate date) {
    chosenBirthDate_ = date;
    birthDate_->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

AthleteInfo AddAthleteDialogContent::athleteInfo() const {
    AthleteInfo info;
    // The day is passed on as its first moment in local time: at UTC+1, 2010-05-01 becomes
    // 1272668400000 ms, which is 23:00 UTC on the day before.
    if (chosenBirthDate_)
        info.birthDate =
            dateFromMillisecondsSinceEpoch(chosenBirthDate_->startOfDay().toMSecsSinceEpoch());
    // Weight and height are optional: an empty or unreadable text becomes nullopt and does not
    // stop the save.
    info.weightKg = parsedNumber(weight_->text());
    info.heightCm = parsedNumber(height_->text());
    info.gender = gender_;
    return info;
}

bool AddAthleteDialogContent::validate() {
    const bool teamChosen = teamDropdown_->currentIndex() >= 0;
    teamError_->setText(QString::fromStdString(CloudModelsLocalizations::of()->required()));
    teamError_->setVisible(!teamChosen);
    // Called before the two results are combined, so a missing team does not short-circuit the
    // name check and both errors can show at once.
    const bool nameValid = name_->validate();
    return teamChosen && nameValid;
}

// Reachable from the button and from callers, so the guard on isSaving_ stands here and does not
// rely on the button being disabled.
void AddAthleteDialogContent::savePressed() {
    if (isSaving_)
        return;
    if (!validate()) {
        showMessage(
            services_.dialogs,
            QString::fromStdString(CloudModelsLocalizations::of()->fieldsNotFilledOutCorrectly()),
            snackbar_colors::red);
        return;
    }
    // The info is collected now and passed by value, so later changes in the form do not reach the
    // running call.
    runDetached(saveNewAthlete(athleteInfo()), "AddAthleteDialogContent", "add athlete");
}

void AddAthleteDialogContent::setSaving(bool saving) {
    isSaving_ = saving;
    submit_->setCurrentIndex(saving ? 1 : 0);
    submit_->setEnabled(!saving);
}

// Runs up to the first suspension inside savePressed(), since QCoro tasks start at once; isSaving_
// is therefore set before another press can be handled.
QCoro::Task<> AddAthleteDialogContent::saveNewAthlete(AthleteInfo info) {
    QPointer<AddAthleteDialogContent> self = this;
    setSaving(true);
    // validate() has already made sure that a team is selected, so the current item carries an id.
    const QString teamId = teamDropdown_->currentData().toString();
    // Copies: the form may be gone when the call ends.
    AddToOrganisationServices services = services_;
    std::function<void()> onSaved = onSaved_;
    const auto texts = CloudModelsLocalizations::of();
    // Errors are only noted in the handlers and shown further down, once it is known that the form
    // still exists.
    std::optional<QString> failure;
    try {
        QString name = name_->text().trimmed();
        co_await services.changers.addNewAthlete(organisationId_, teams_, teamId, std::move(name),
                                                 info, idToken_, *this);
    } catch (const CreateOutcomeUnknown&) {
        // The athlete may or may not have been created, so the message says that it is not
        // confirmed instead of reporting a plain failure.
        failure = QString::fromStdString(texts->athleteAddNotConfirmed());
    } catch (const std::exception& error) {
        failure = QString::fromStdString(texts->somethingWentWrong()) + QStringLiteral(" : ") +
                  QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    // The button comes back on either outcome; after a failure the dialog stays open with its
    // input, ready for another try.
    self->setSaving(false);
    if (failure) {
        showMessage(services.dialogs, *failure, snackbar_colors::red);
        co_return;
    }
    // Closing may destroy the form, so everything after this uses the local copies and not self.
    if (self->closeDialog_)
        self->closeDialog_();
    showMessage(services.dialogs, QString::fromStdString(texts->athleteAddedSuccessfully()),
                snackbar_colors::green);
    // The callback owns its copy of onSaved, because it runs after the dialog has been closed.
    services.clock.callAfter(savedDelay, nullptr, [onSaved] {
        if (onSaved)
            onSaved();
    });
}

AddAthleteSingleDialogWrapper::AddAthleteSingleDialogWrapper(AddAthleteDialogContent* content,
                                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("add_athlete_dialog"));
    // A plain QWidget subclass paints a style sheet background only with this attribute; the
    // selector by object name below keeps the style off the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#add_athlete_dialog { background: #252F39; border-radius: 10px; }"));
    setFixedWidth(dialogWidth);
    auto* column = new QVBoxLayout(this);
    // The side margins leave 400 - 2 × 30 = 340 pixels, 20 more than the form's 320, as room for
    // the vertical scrollbar.
    column->setContentsMargins(30, 20, 30, 20);
    auto* title =
        new QLabel(QString::fromStdString(CloudModelsLocalizations::of()->addNewAthlete()));
    title->setObjectName(QStringLiteral("title"));
    title->setFont(Typeface::font(20, QFont::DemiBold));
    auto* inner = new QWidget;
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->addWidget(title);
    innerColumn->addWidget(content);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must come after the title and form are in place, as the size hint is taken from them. A hint
    // of 500 gives a minimum of 504, while 600 is capped at 560 and the rest scrolls.
    scroll->setMinimumHeight(std::min(inner->sizeHint().height() + 4, 560));
    column->addWidget(scroll);
}

AddTeamDialog::AddTeamDialog(AddToOrganisationServices services, QString organisationId,
                             std::optional<QString> idToken, std::function<void()> onSaved,
                             std::function<void()> closeDialog, QWidget* parent)
    : QWidget(parent),
      services_(services),
      organisationId_(std::move(organisationId)),
      idToken_(std::move(idToken)),
      onSaved_(std::move(onSaved)),
      closeDialog_(std::move(closeDialog)) {
    setObjectName(QStringLiteral("add_team_dialog"));
    ovBoxDecoration({.borderRadius = 24}).applyTo(*this);
    setFixedWidth(dialogWidth);
    const auto texts = CloudModelsLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(14);
    auto* title = new QLabel(QString::fromStdString(texts->addNewTeam()));
    title->setObjectName(QStringLiteral("title"));
    title->setFont(Typeface::font(20, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("background: transparent;"));
    name_ = ovFormField(QString::fromStdString(texts->teamName()), KeyboardType::name,
                        {.maxLength = 50, .validator = requiredText});
    name_->setObjectName(QStringLiteral("team_name_field"));
    auto* save =
        new OvButton(QString::fromStdString(texts->submitButtonLabel()), [this] { savePressed(); });
    save->setObjectName(QStringLiteral("submit_button"));
    submit_ = submitStack(save, true);
    column->addWidget(title);
    column->addWidget(name_);
    column->addWidget(submit_, 0, Qt::AlignHCenter);
}

// Swaps only the page; repeated presses are stopped by the isSaving_ test in savePressed().
void AddTeamDialog::setSaving(bool saving) {
    isSaving_ = saving;
    submit_->setCurrentIndex(saving ? 1 : 0);
}

// Unlike the athlete form, an invalid name shows no snackbar; the press just ends after the
// field's own validation.
void AddTeamDialog::savePressed() {
    if (isSaving_ || !name_->validate())
        return;
    // The name is sent as typed; only its validation ignores blanks.
    Team team{std::string(), name_->text().toStdString(), std::nullopt};
    runDetached(saveTeam(std::move(team)), "AddTeamDialog", "add team");
}

// Follows the same pattern as saveNewAthlete(): guard and copies before the await, no use of the
// dialog afterwards unless self is still set.
QCoro::Task<> AddTeamDialog::saveTeam(Team team) {
    QPointer<AddTeamDialog> self = this;
    setSaving(true);
    AddToOrganisationServices services = services_;
    std::function<void()> onSaved = onSaved_;
    std::optional<QString> failure;
    try {
        co_await services.changers.addNewTeam(organisationId_, std::move(team), idToken_, *this);
    } catch (const CreateOutcomeUnknown&) {
        failure = QString::fromStdString(CloudModelsLocalizations::of()->teamCreateNotConfirmed());
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    // Only a failure brings the button back. On success isSaving_ stays true, so this dialog
    // cannot start a second create while it closes.
    if (failure) {
        self->setSaving(false);
        showMessage(services.dialogs, *failure, snackbar_colors::red);
        co_return;
    }
    if (self->closeDialog_)
        self->closeDialog_();
    showMessage(services.dialogs,
                QString::fromStdString(CloudModelsLocalizations::of()->newTeamUploaded()),
                snackbar_colors::green);
    services.clock.callAfter(AddAthleteDialogContent::savedDelay, nullptr, [onSaved] {
        if (onSaved)
            onSaved();
    });
}

}  // namespace vg

#include "moc_add_athlete_dialog.cpp"
