/*
 * Builds every widget once in the constructor; afterwards refresh() just shows, hides and refills
 * them. Control runs in a circle: a pick in a drop-down is written into services_.choices, and
 * refresh(), connected to the changed() signals of the choices, the organisation and the session,
 * sets the drop-downs from there again. The picker therefore holds no selection of its own. The
 * role from the organisation decides which parts appear, and canAdd() guards both the add buttons
 * and the dialogs they open. The two free functions for the button and the empty text serve other
 * pickers as well.
 */
#include "saving/athlete_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "platform/run_detached.h"
#include "widgets/app_theme.h"
#include "widgets/circular_progress.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/organisation_dialogs.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/searchable_dropdown.h"

namespace vg {

namespace {

// The label has no parent yet; adding it to a row's layout hands it to that row's widget. The same
// goes for the other parts built here.
QLabel* athletePickerText(int pixels, QRgb color) {
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setFont(AppTheme::font(pixels));
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(color).name()));
    return label;
}

// isHidden() looks at the widget's own flag, not at whether it is on screen. A picker that has not
// been shown yet thus still reports its parts, but a part inside a hidden row counts as shown,
// which is why the getters of the team row ask teamRow_ first.
template <typename W>
W* athletePickerShown(W* widget) {
    return widget != nullptr && !widget->isHidden() ? widget : nullptr;
}

QString athletePickerFilterHint() {
    return QString::fromStdString(AppLocalizations::of()->filter());
}

}  // namespace

QString pickerEmptyText(bool listUnread, const std::string& notLoaded,
                        const std::string& noneFound) {
    return QString::fromStdString(listUnread ? notLoaded : noneFound);
}

// Returned without a parent: the caller must add it to a layout or set a parent, which then owns
// it.
QPushButton* pickerAddButton(const QString& objectName) {
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    button->setFixedSize(48, 48);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(MaterialIcons::icon(QStringLiteral("add"), 24, QColor(Qt::white)));
    button->setIconSize(QSize(24, 24));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #252F39; border: 1px solid black; border-radius: 4px; }"
        "QPushButton:hover { background: rgba(86,206,240,51); }"));
    return button;
}

AthletePicker::AthletePicker(SavingServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("athlete_picker"));
    ovBoxDecoration({.withShadow = false}).applyTo(*this);
    const auto texts = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    progress_ = new CircularProgress(services_.clock, 28);
    progress_->setObjectName(QStringLiteral("athlete_picker_progress"));
    column->addWidget(progress_, 0, Qt::AlignHCenter);

    // Both rows sit in one container beside the ring, so that refresh() can swap ring and rows
    // with two flags and leave the state of each part alone.
    rows_ = new QWidget;
    auto* rows = new QVBoxLayout(rows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(20);

    teamRow_ = new QWidget;
    auto* teamRow = new QHBoxLayout(teamRow_);
    teamRow->setContentsMargins(0, 0, 0, 0);
    teamRow->setSpacing(8);
    teamDropdown_ = new SearchableDropdown(QString::fromStdString(texts->team()),
                                           QString::fromStdString(texts->selectTeam()),
                                           athletePickerFilterHint());
    teamDropdown_->setObjectName(QStringLiteral("cloud_team_dropdown"));
    connect(teamDropdown_, &SearchableDropdown::chosen, this, [this](int index) {
        // By the item's id: the team list may have been reloaded since the items were set.
        const auto& items = teamDropdown_->items();
        // The index is checked against the items before it is used, as a negative or too large one
        // would read outside the list.
        if (index < 0 || static_cast<std::size_t>(index) >= items.size())
            return;
        // The id is copied, not referenced: setting the team can bring a changed() that runs
        // refresh(), and that replaces the items it came from. An id that organisationTeam() does
        // not find leaves the choice as it was.
        const std::string id = items[static_cast<std::size_t>(index)].key.toStdString();
        if (const Team* team = services_.choices.organisationTeam(id))
            services_.choices.setChosenTeam(*team);
    });
    noTeams_ = athletePickerText(12, colors::grey);
    noTeams_->setObjectName(QStringLiteral("cloud_no_teams"));
    addTeam_ = pickerAddButton(QStringLiteral("cloud_add_team"));
    connect(addTeam_, &QPushButton::clicked, this, &AthletePicker::addTeam);
    // Drop-down and text share the stretch of 1 and are hidden in opposition by refreshTeamRow(),
    // so whichever is shown fills the row up to the button.
    teamRow->addWidget(teamDropdown_, 1);
    teamRow->addWidget(noTeams_, 1);
    teamRow->addWidget(addTeam_, 0, Qt::AlignBottom);
    rows->addWidget(teamRow_);

    auto* athleteRowWidget = new QWidget;
    auto* athleteRow = new QHBoxLayout(athleteRowWidget);
    athleteRow->setContentsMargins(0, 0, 0, 0);
    athleteRow->setSpacing(8);
    athleteDropdown_ = new SearchableDropdown(QString::fromStdString(texts->athlete()),
                                              QString::fromStdString(texts->pleasePickAthlete()),
                                              athletePickerFilterHint());
    athleteDropdown_->setObjectName(QStringLiteral("cloud_athlete_dropdown"));
    // The athlete can be taken back, unlike the team: clearing stores std::nullopt as the choice
    // through the cleared() connection below.
    athleteDropdown_->setClearable(true);
    connect(athleteDropdown_, &SearchableDropdown::chosen, this, [this](int index) {
        const auto& items = athleteDropdown_->items();
        if (index >= 0 && static_cast<std::size_t>(index) < items.size())
            services_.choices.setChosenAthlete(
                items[static_cast<std::size_t>(index)].key.toStdString());
    });
    connect(athleteDropdown_, &SearchableDropdown::cleared, this,
            [this] { services_.choices.setChosenAthlete(std::nullopt); });
    athleteBox_ = athletePickerText(13, AppTheme::text);
    athleteBox_->setObjectName(QStringLiteral("cloud_athlete_box"));
    // Undoes the word wrap from athletePickerText(), as the box holds a single line and should
    // look like a drop-down field.
    athleteBox_->setWordWrap(false);
    athleteBox_->setMinimumHeight(40);
    athleteBox_->setContentsMargins(12, 0, 12, 0);
    // This replaces the whole style sheet athletePickerText() set, so the text colour has to be
    // given again here.
    athleteBox_->setStyleSheet(
        QStringLiteral("color: #F5F5F5; background: #252F39;"
                       " border: 1px solid black; border-radius: 4px;"));
    noAthletes_ = athletePickerText(11, colors::grey);
    noAthletes_->setObjectName(QStringLiteral("cloud_no_athletes"));
    addAthlete_ = pickerAddButton(QStringLiteral("cloud_add_athlete"));
    connect(addAthlete_, &QPushButton::clicked, this, &AthletePicker::addAthlete);
    // After a full refresh exactly one of these three is shown: the box for an athlete account,
    // otherwise the drop-down or the text in its place.
    athleteRow->addWidget(athleteDropdown_, 1);
    athleteRow->addWidget(athleteBox_, 1);
    athleteRow->addWidget(noAthletes_, 1);
    athleteRow->addWidget(addAthlete_, 0, Qt::AlignBottom);
    rows->addWidget(athleteRowWidget);
    column->addWidget(rows_);

    // The organisation and the session may be null, and the picker then works from the choices
    // alone; services_.choices has to exist.
    if (services_.organisation)
        connect(services_.organisation, &OrganisationLists::changed, this, &AthletePicker::refresh);
    connect(&services_.choices, &ChoiceProvider::changed, this, &AthletePicker::refresh);
    if (services_.auth)
        connect(services_.auth, &AuthProviderInterface::changed, this, &AthletePicker::refresh);
    // Must come last: it touches the widgets of both rows, and it sets the first state without
    // waiting for a signal.
    refresh();
}

SearchableDropdown* AthletePicker::teamDropdown() const {
    return teamRow_->isHidden() ? nullptr : athletePickerShown(teamDropdown_);
}

SearchableDropdown* AthletePicker::athleteDropdown() const {
    return athletePickerShown(athleteDropdown_);
}

QLabel* AthletePicker::athleteBox() const {
    return athletePickerShown(athleteBox_);
}

QLabel* AthletePicker::noTeamsText() const {
    return teamRow_->isHidden() ? nullptr : athletePickerShown(noTeams_);
}

QLabel* AthletePicker::noAthletesText() const {
    return athletePickerShown(noAthletes_);
}

QPushButton* AthletePicker::addTeamButton() const {
    return teamRow_->isHidden() ? nullptr : athletePickerShown(addTeam_);
}

QPushButton* AthletePicker::addAthleteButton() const {
    return athletePickerShown(addAthlete_);
}

bool AthletePicker::showsProgressOnly() const {
    return !progress_->isHidden() && rows_->isHidden();
}

// Without an organisation nothing counts as failed, so an empty list reads as none found.
bool AthletePicker::teamsUnread() const {
    return services_.organisation && services_.organisation->teamListFailed();
}

bool AthletePicker::athletesUnread() const {
    // The athletes are shown by team: without the teams none can be shown either.
    return services_.organisation && (services_.organisation->athleteListFailed() || teamsUnread());
}

// Also the null check for addTeam() and addAthlete(), which dereference these three pointers.
// Whoever needs another service there has to add it here.
bool AthletePicker::canAdd() const {
    return services_.organisation && services_.auth && services_.changers &&
           services_.organisation->isCoachOrOwner();
}

// While the lists load, the rows are hidden and keep their old contents; the first refresh after
// loading fills them again.
void AthletePicker::refresh() {
    const bool loading = services_.choices.isLoading();
    progress_->setHidden(!loading);
    rows_->setHidden(loading);
    if (loading)
        return;
    refreshTeamRow();
    refreshAthleteRow();
}

// For anyone but a coach or owner the row is hidden and its parts are left as they were.
void AthletePicker::refreshTeamRow() {
    const bool coach = services_.organisation && services_.organisation->isCoachOrOwner();
    teamRow_->setHidden(!coach);
    if (!coach)
        return;
    const auto& teams = services_.choices.teams();
    // The length of the list decides, not the outcome of the last read: with two teams held and a
    // failed read the drop-down stays, while with no team and a failed read the text says that the
    // teams were not loaded.
    teamDropdown_->setHidden(teams.empty());
    noTeams_->setHidden(!teams.empty());
    const auto texts = AppLocalizations::of();
    noTeams_->setText(
        pickerEmptyText(teamsUnread(), texts->teamsNotLoaded(), texts->noTeamsFound()));
    addTeam_->setHidden(!canAdd());
    std::vector<SearchableDropdown::Item> items;
    items.reserve(teams.size());
    for (const Team& team : teams)
        items.push_back({QString::fromStdString(team.id), QString::fromStdString(team.name)});
    // The selection is handed over together with the new items, and std::nullopt stands for no
    // team chosen.
    const auto chosen = services_.choices.chosenTeam();
    teamDropdown_->setItems(
        std::move(items),
        chosen ? std::optional<QString>(QString::fromStdString(chosen->id)) : std::nullopt);
}

void AthletePicker::refreshAthleteRow() {
    const auto chosen = services_.choices.chosenAthlete();
    const auto texts = AppLocalizations::of();
    const QString none =
        pickerEmptyText(athletesUnread(), texts->athletesNotLoaded(), texts->noAthletesFound());
    // Without an organisation this is false, so the row is built as for a coach, but with the add
    // button hidden by canAdd().
    const bool athleteAccount = services_.organisation && services_.organisation->isAthlete();
    // An athlete account has nothing to pick. The other three parts are hidden explicitly, since
    // an earlier refresh under another role may have shown them.
    if (athleteAccount) {
        athleteBox_->setText(chosen ? QString::fromStdString(chosen->name) : none);
        athleteBox_->show();
        athleteDropdown_->hide();
        noAthletes_->hide();
        addAthlete_->hide();
        return;
    }
    // Hidden again for the opposite change of role, as the widgets outlive it.
    athleteBox_->hide();
    const auto athletes = services_.choices.athletesInChosenTeam();
    athleteDropdown_->setHidden(athletes.empty());
    noAthletes_->setHidden(!athletes.empty());
    noAthletes_->setText(none);
    addAthlete_->setHidden(!canAdd());
    std::vector<SearchableDropdown::Item> items;
    items.reserve(athletes.size());
    for (const AthleteMetadata& athlete : athletes)
        items.push_back({QString::fromStdString(athlete.id), QString::fromStdString(athlete.name)});
    athleteDropdown_->setItems(
        std::move(items),
        chosen ? std::optional<QString>(QString::fromStdString(chosen->id)) : std::nullopt);
}

// Asks canAdd() again although the button is hidden without it: the method is public, and the
// pointers must be set before they are dereferenced.
void AthletePicker::addTeam() {
    if (!canAdd())
        return;
    OrganisationDialogServices dialogs{*services_.organisation, *services_.auth,
                                       *services_.changers, services_.host, services_.clock};
    // The dialog is a coroutine; runDetached() takes its task, so this can stay a plain slot that
    // returns at once.
    runDetached(openAddTeamDialog(dialogs), "AthletePicker", "add team");
}

void AthletePicker::addAthlete() {
    if (!canAdd())
        return;
    OrganisationDialogServices dialogs{*services_.organisation, *services_.auth,
                                       *services_.changers, services_.host, services_.clock};
    const auto chosen = services_.choices.chosenAthlete();
    // The team comes from the chosen athlete, not from the team drop-down: with a team picked but
    // no athlete, the form gets no team.
    std::optional<QString> teamId;
    if (chosen)
        teamId = QString::fromStdString(chosen->teamId);
    runDetached(openAddAthleteDialog(dialogs, std::move(teamId)), "AthletePicker", "add athlete");
}

}  // namespace vg

#include "moc_athlete_picker.cpp"
