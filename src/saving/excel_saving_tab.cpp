/*
 * Builds a form that feeds a workbook export and runs the export as a coroutine. The constructor
 * lays out the lasting parts, while rebuildBasicFields replaces the input widgets whenever the
 * roster, the results or the shown recording change. Typed texts therefore live in the recording's
 * draft: the fields write into it as they change, and a save reads the draft, not the widgets.
 * saveBtnClicked guards against a second run, holds the draft and reports the outcome;
 * saveForPickedType gathers the recording and awaits the writer. The tab may be gone when that
 * await ends, so later steps use local copies.
 */
#include "saving/excel_saving_tab.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "core/golf_analysis_results.h"
#include "device/force_data_container.h"
#include "export/excel_saver.h"
#include "export/file_write_error.h"
#include "export/info_sheet_provider.h"
#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "platform/preferences_store.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "saving/cop_saving.h"
#include "saving/custom_info_fields_column.h"
#include "saving/recording_drafts.h"
#include "saving/save_button_ring.h"
#include "saving/save_results_summary.h"
#include "saving/saveable_results.h"
#include "saving/saving_flow.h"
#include "shell/cop_settings_box.h"
#include "widgets/app_theme.h"
#include "widgets/combined_unit_picker.h"
#include "widgets/input_decoration.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/view_dialog_host.h"

#include "account/organisation_provider.h"

namespace vg {

namespace {

// A save that had nothing to write: the tab says so instead of reporting success.
class ExcelNothingToSave : public std::runtime_error {
  public:
    ExcelNothingToSave() : std::runtime_error("nothing to save") {}
};

// Thrown for a movement analysis outside golf-swing mode, and kept apart from ExcelNothingToSave
// so that saveBtnClicked can show a different message.
class ExcelUnknownAnalysisType : public std::runtime_error {
  public:
    ExcelUnknownAnalysisType() : std::runtime_error("unknown analysis type") {}
};

// The label has no parent until the caller adds it to a layout. QColor::name() yields only
// #rrggbb, so the alpha part of the colour is dropped.
QLabel* excelTabLabel(const QString& text, int pixels, QRgb color, int weight = 400) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(pixels, weight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(color).name()));
    return label;
}

void addExcelFieldLabel(QVBoxLayout* column, const QString& label) {
    column->addWidget(excelTabLabel(label, 11, colors::grey));
}

// The style sheet has two rules: the normal decoration, and a grey text colour that applies while
// the dynamic property held is true. The second selector is the more specific one, so its colour
// wins over one set by the first.
QLineEdit* excelLineEdit(const QString& objectName, const QString& label) {
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    // Greyed while a workbook of what it shows is written (SavingFlow::holdWhileSaving).
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { %1 } QLineEdit[held=\"true\"] { color: #9E9E9E; }")
            .arg(inputDecorationForFields(label, {}).fieldStyleSheet()));
    return edit;
}

// The hint is the combo box's placeholder, which shows while the current index is -1. Callers rely
// on this to display that nothing has been chosen yet.
QComboBox* excelDropdown(const QString& objectName, const QString& label, const QString& hint) {
    auto* combo = new QComboBox;
    combo->setObjectName(objectName);
    combo->setPlaceholderText(hint);
    combo->setStyleSheet(inputDecorationForFields(label, hint).fieldStyleSheet());
    return combo;
}

}  // namespace

ExcelSavingTab::ExcelSavingTab(SavingServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("excel_saving_tab"));
    // Must run before the first rebuildBasicFields, which hands these units to the unit picker it
    // creates.
    loadExcelUnits();
    const auto texts = AppLocalizations::of();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    // The tab lies on the dialog's panel colour.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport, QWidget#excel_tab_body"
                       " { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("excel_tab_body"));
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);

    auto* row = new QHBoxLayout;
    row->setSpacing(30);
    auto* basic = new QWidget;
    basic->setFixedWidth(300);
    // This layout outlives the rebuilds: rebuildBasicFields puts each new box into it, so the
    // column keeps its place and its width of 300 beside the custom fields.
    basicLayout_ = new QVBoxLayout(basic);
    basicLayout_->setContentsMargins(0, 0, 0, 0);
    row->addWidget(basic, 0, Qt::AlignTop);
    customColumn_ = new CustomInfoFieldsColumn(services_);
    row->addWidget(customColumn_, 0, Qt::AlignTop);
    row->addStretch(1);
    column->addLayout(row);

    column->addWidget(new SaveResultsSummary(services_.results));
    column->addSpacing(8);
    // The conditions box is optional and is left out when the services carry no conditions object,
    // as dereferencing it below requires one.
    if (services_.copConditions) {
        auto* conditions = new CopSettingsBoxSimple(services_.choices, *services_.copConditions);
        conditions->setMaximumWidth(300);
        column->addWidget(conditions, 0, Qt::AlignLeft);
    }

    saveButton_ = new QPushButton;
    saveButton_->setObjectName(QStringLiteral("excel_save_button"));
    saveButton_->setFlat(true);
    saveButton_->setCursor(Qt::PointingHandCursor);
    saveButton_->setIconSize(QSize(32, 32));
    saveButton_->setFixedSize(56, 48);
    // The colour goes into the style sheet as text: saveColor 0xFF0EA5E9 becomes #0ea5e9.
    saveButton_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none;"
                                              " color: %1; font-size: 20px; }")
                                   .arg(QColor::fromRgba(saveColor).name()));
    saveRing_ = new SaveButtonRing(
        *saveButton_, services_.clock, 32, QColor::fromRgba(saveColor),
        MaterialIcons::icon(QStringLiteral("save"), 32, QColor::fromRgba(saveColor)), QString());
    // saveBtnClicked is a coroutine and a signal handler cannot await it, so runDetached takes
    // over the task. The names passed along are the context and the label of that task.
    connect(saveButton_, &QPushButton::clicked, this, [this] {
        if (!saving_)
            runDetached(saveBtnClicked(), "ExcelSavingTab", "workbook save");
    });
    column->addWidget(saveButton_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    rebuildBasicFields();
    // The roster decides between drop-downs and text fields, and the results decide whether an
    // exercise field is shown. Both change which widgets exist, so the whole box is built again
    // instead of being updated.
    connect(&services_.infoSheet, &InfoSheetProvider::changed, this,
            &ExcelSavingTab::rebuildBasicFields);
    connect(&services_.results, &SaveableResults::changed, this,
            &ExcelSavingTab::rebuildBasicFields);
    connect(&services_.choices, &ChoiceProvider::changed, this, &ExcelSavingTab::followCloudChoice);
    // Another recording: the fields show what was typed for that one.
    connect(&services_.container, &ForceDataContainer::changed, this, [this] {
        // The container's signal may come while the same recording is still held. Comparing the
        // numbers avoids a needless rebuild, which would take the focus and cursor away from a
        // field being typed into.
        if (services_.container.recordingNumber() != shownRecording_)
            rebuildBasicFields();
    });
    connect(&services_.drafts, &RecordingDrafts::savingChanged, this,
            &ExcelSavingTab::followDraftSaving);
    Q_UNUSED(texts);
}

// Each unit has its own try block, so a refused force unit does not stop the distance unit from
// being read. A missing key leaves the member at its initial value from the class, newton or cm.
// An unknown asymmetry formula raises nothing here: it falls back to signedSymmetryIndex.
void ExcelSavingTab::loadExcelUnits() {
    PreferencesStore& prefs = services_.preferences;
    // A stored text the unit readers refuse keeps the default.
    try {
        if (const auto text = prefs.getString(forceUnitKey))
            forceUnit_ = forceUnitFromString(text->toStdString());
    } catch (const ArgumentError& e) {
        DebugLog::write("ExcelSavingTab", e.what());
    }
    try {
        if (const auto text = prefs.getString(distanceUnitKey))
            distanceUnit_ = distanceUnitFromString(text->toStdString());
    } catch (const ArgumentError& e) {
        DebugLog::write("ExcelSavingTab", e.what());
    }
    if (const auto text = prefs.getString(asymmetryFormulaKey))
        asymmetryFormula_ = asymmetryFormulaFromName(text->toStdString())
                                .value_or(AsymmetryFormula::signedSymmetryIndex);
}

// Stores the unit, then updates the member that the next save and the next rebuild read, then
// brings the picker into line. The picker is created by rebuildBasicFields, hence the null check.
// The two methods below work the same way for their own key.
void ExcelSavingTab::saveExcelForceUnit(ForceUnit unit) {
    services_.preferences.setString(forceUnitKey, QString::fromStdString(toString(unit)));
    forceUnit_ = unit;
    if (unitPicker_)
        unitPicker_->setValues(forceUnit_, distanceUnit_, asymmetryFormula_);
}

void ExcelSavingTab::saveExcelDistanceUnit(DistanceUnit unit) {
    services_.preferences.setString(distanceUnitKey, QString::fromStdString(toString(unit)));
    distanceUnit_ = unit;
    if (unitPicker_)
        unitPicker_->setValues(forceUnit_, distanceUnit_, asymmetryFormula_);
}

void ExcelSavingTab::saveExcelAsymmetryFormula(AsymmetryFormula formula) {
    services_.preferences.setString(asymmetryFormulaKey, QString::fromStdString(name(formula)));
    asymmetryFormula_ = formula;
    if (unitPicker_)
        unitPicker_->setValues(forceUnit_, distanceUnit_, asymmetryFormula_);
}

// Replaces the box of basic fields with one built from the current roster, results and draft. It
// runs at construction and again from several signals, so it must not depend on anything kept in
// the old widgets.
void ExcelSavingTab::rebuildBasicFields() {
    if (basicFields_) {
        // The typed texts are kept in the recording's draft as they change.
        basicFields_->hide();
        // Deletion waits for the event loop. A rebuild can be reached from a signal sent by a
        // drop-down inside this very box, and deleting it at once would destroy the sender while
        // its signal is still being handled.
        basicFields_->deleteLater();
    }
    // Set before the fields are built, because draftHeld below asks about this number. From here
    // on it matches the recording whose draft the fields are filled from.
    shownRecording_ = services_.container.recordingNumber();
    // The helpers below create either a text field or a drop-down for each entry, and sometimes no
    // exercise input at all. Clearing the pointers first keeps an unused one from pointing into
    // the box that is being deleted; a null pointer is how other methods recognise an absent
    // field.
    nameField_ = teamField_ = exerciseField_ = nullptr;
    teamDropdown_ = athleteDropdown_ = exerciseDropdown_ = nullptr;

    const auto texts = AppLocalizations::of();
    auto* box = new QWidget;
    basicFields_ = box;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(excelTabLabel(QStringLiteral("Basic fields"), 14, colors::grey, 500));
    column->addSpacing(8);
    addTeamPicker(column);
    addAthletePicker(column);
    addExerciseField(column);

    addExcelFieldLabel(column, QString::fromStdString(texts->comment()));
    // The field gets a function instead of a reference to the text, so the draft is looked up anew
    // each time the function is called.
    commentField_ = SavingFlow::commentField(QStringLiteral("excel_comment"),
                                             [this]() -> QString& { return draft().comment; });
    column->addWidget(commentField_);
    // Comes after the typed fields exist and applies a hold that is already running, for example
    // when the roster changes during a write. It also sets heldShown_, which followDraftSaving
    // compares against.
    holdTypedFields(draftHeld());
    column->addSpacing(8);

    unitPicker_ = new CombinedUnitPicker(
        forceUnit_, distanceUnit_, asymmetryFormula_,
        UnitPickerActions{[this](ForceUnit u) { saveExcelForceUnit(u); },
                          [this](DistanceUnit u) { saveExcelDistanceUnit(u); },
                          [this](AsymmetryFormula f) { saveExcelAsymmetryFormula(f); }},
        services_.host);
    unitPicker_->setObjectName(QStringLiteral("excel_unit_picker"));
    column->addWidget(unitPicker_);
    auto* hint =
        excelTabLabel(QString::fromStdString(texts->excelUnitsIndependentHint()), 11, colors::grey);
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    column->addWidget(hint);
    basicLayout_->addWidget(box);
}

void ExcelSavingTab::addTeamPicker(QVBoxLayout* column) {
    const auto texts = AppLocalizations::of();
    InfoSheetProvider& roster = services_.infoSheet;
    addExcelFieldLabel(column, QString::fromStdString(texts->team()));
    if (roster.inUse()) {
        teamDropdown_ = excelDropdown(QStringLiteral("excel_team_dropdown"),
                                      QString::fromStdString(texts->team()),
                                      QString::fromStdString(texts->selectTeam()));
        // Stays -1 when no team is chosen or the chosen one is no longer listed, and the
        // placeholder then shows. Matching is by name without stopping at the first hit, so with
        // equal names at 1 and 3 the entry at 3 is selected.
        int selected = -1;
        for (std::size_t i = 0; i < roster.teams().size(); ++i) {
            teamDropdown_->addItem(QString::fromStdString(roster.teams()[i].name));
            if (roster.chosenTeam() && roster.chosenTeam()->name == roster.teams()[i].name)
                selected = static_cast<int>(i);
        }
        teamDropdown_->setCurrentIndex(selected);
        // QComboBox sends activated for a choice by the user and not for setCurrentIndex, so
        // filling the list above does not write back to the roster. The index is checked against
        // the teams as they are at that moment.
        connect(teamDropdown_, &QComboBox::activated, this, [&roster](int index) {
            if (index >= 0 && static_cast<std::size_t>(index) < roster.teams().size())
                roster.setChosenTeam(roster.teams()[static_cast<std::size_t>(index)]);
        });
        column->addWidget(teamDropdown_);
        return;
    }
    teamField_ = excelLineEdit(QStringLiteral("excel_team"), QStringLiteral("Team"));
    // The edited flag decides, not whether the text is empty. A user who clears the field has
    // teamEdited true and an empty draft, and a rebuild keeps it empty instead of bringing the
    // cloud team back.
    teamField_->setText(draft().teamEdited ? draft().team : cloudTeamName());
    // The text was set before the signals were connected, so it is copied by hand. Without this, a
    // cloud team that nobody edited would be shown but missing from the workbook, since the save
    // reads the draft.
    draft().team = teamField_->text();
    connect(teamField_, &QLineEdit::textChanged, this,
            [this](const QString& t) { draft().team = t; });
    // textEdited is sent for typing but not for setText, whereas textChanged is sent for both.
    // That difference lets followCloudChoice update the text and the draft without marking the
    // field as edited.
    connect(teamField_, &QLineEdit::textEdited, this, [this] { draft().teamEdited = true; });
    column->addWidget(teamField_);
}

void ExcelSavingTab::addAthletePicker(QVBoxLayout* column) {
    const auto texts = AppLocalizations::of();
    InfoSheetProvider& roster = services_.infoSheet;
    addExcelFieldLabel(column, QString::fromStdString(texts->athlete()));
    if (roster.inUse()) {
        athleteDropdown_ = excelDropdown(QStringLiteral("excel_athlete_dropdown"),
                                         QString::fromStdString(texts->athlete()),
                                         QString::fromStdString(texts->pleasePickAthlete()));
        // Only the chosen team's athletes are offered. The handler below fetches this list again,
        // so the index is applied to the team chosen at that time and checked against its size.
        const auto athletes = roster.athletesInChosenTeam();
        int selected = -1;
        for (std::size_t i = 0; i < athletes.size(); ++i) {
            athleteDropdown_->addItem(QString::fromStdString(athletes[i].name));
            if (roster.chosenAthlete() && roster.chosenAthlete()->name == athletes[i].name)
                selected = static_cast<int>(i);
        }
        athleteDropdown_->setCurrentIndex(selected);
        connect(athleteDropdown_, &QComboBox::activated, this, [&roster](int index) {
            const auto current = roster.athletesInChosenTeam();
            if (index >= 0 && static_cast<std::size_t>(index) < current.size())
                roster.setChosenAthlete(current[static_cast<std::size_t>(index)]);
        });
        column->addWidget(athleteDropdown_);
        return;
    }
    nameField_ =
        excelLineEdit(QStringLiteral("excel_athlete"), QString::fromStdString(texts->athlete()));
    // Follows the same rule as the team field: a typed name, even an empty one, takes precedence
    // over the cloud choice, and the result is copied into the draft before the signals are
    // connected.
    nameField_->setText(draft().nameEdited ? draft().name : cloudAthleteName());
    draft().name = nameField_->text();
    connect(nameField_, &QLineEdit::textChanged, this,
            [this](const QString& t) { draft().name = t; });
    connect(nameField_, &QLineEdit::textEdited, this, [this] { draft().nameEdited = true; });
    column->addWidget(nameField_);
}

// Looks the draft up by the container's current recording number on each call, so handlers
// connected earlier write to whichever recording is held now. The reference is writable although
// the method is const, because the draft belongs to the shared store and not to the tab.
RecordingDrafts::Workbook& ExcelSavingTab::draft() const {
    return services_.drafts.workbook(services_.container.recordingNumber());
}

QString ExcelSavingTab::cloudAthleteName() const {
    const auto athlete = services_.choices.chosenAthlete();
    return athlete ? QString::fromStdString(athlete->name) : QString();
}

// Finds the team through the athlete's team id. Gives an empty text when no athlete is chosen or
// no listed team has that id.
QString ExcelSavingTab::cloudTeamName() const {
    const auto athlete = services_.choices.chosenAthlete();
    if (!athlete)
        return {};
    for (const Team& team : services_.choices.teams())
        if (team.id == athlete->teamId)
            return QString::fromStdString(team.name);
    return {};
}

bool ExcelSavingTab::draftHeld() const {
    return services_.drafts.isSaving(shownRecording_, RecordingDrafts::Fields::workbook);
}

// Null entries are skipped: with a roster in use the name, team and exercise fields do not exist,
// and the comment is the only typed field left to hold. The casts give the list one common element
// type.
void ExcelSavingTab::holdTypedFields(bool held) {
    heldShown_ = held;
    for (QWidget* field :
         {static_cast<QWidget*>(nameField_), static_cast<QWidget*>(teamField_),
          static_cast<QWidget*>(exerciseField_), static_cast<QWidget*>(commentField_)})
        if (field)
            SavingFlow::holdWhileSaving(*field, held);
}

void ExcelSavingTab::followDraftSaving() {
    const bool held = draftHeld();
    // The signal can also concern a recording or fields not shown here. Acting only on a change
    // avoids a rebuild in those cases.
    if (held == heldShown_)
        return;
    // A workbook written has forgotten the texts, a failed write kept them: the fields show
    // the draft as the save left it.
    if (held)
        holdTypedFields(true);
    else
        rebuildBasicFields();
}

void ExcelSavingTab::followCloudChoice() {
    // Until the user types into them, the fields show whom the cloud tab has chosen; while a
    // workbook is written they show what it is written with.
    if (heldShown_)
        return;
    // setText triggers textChanged, which carries the new name into the draft. The edited flag
    // stays false, so the field goes on following later choices. A choice made during a hold is
    // picked up by the rebuild that ends it.
    if (nameField_ && !draft().nameEdited)
        nameField_->setText(cloudAthleteName());
    if (teamField_ && !draft().teamEdited)
        teamField_->setText(cloudTeamName());
}

// True when there are jumps or pogo data to save, when no device is logged, or when the device is
// unknown or a groin device. A missing device counts as notOurDevice, and addExerciseField depends
// on that.
bool ExcelSavingTab::exerciseFieldHidden() const {
    if (!services_.results.jumpsToSave().empty() || services_.results.pogoHasDataToSave())
        return true;
    const auto& device = services_.container.loggedDevice();
    const DeviceType type = device ? device->deviceType : DeviceType::notOurDevice;
    return type == DeviceType::notOurDevice || type == DeviceType::groin;
}

void ExcelSavingTab::addExerciseField(QVBoxLayout* column) {
    if (exerciseFieldHidden())
        return;
    const auto texts = AppLocalizations::of();
    InfoSheetProvider& roster = services_.infoSheet;
    if (roster.inUse()) {
        // Dereferenced without a check because exerciseFieldHidden returned false, which it does
        // only when a device is logged. Loosening that test would make this line unsafe without a
        // check of its own.
        const DeviceType type = services_.container.loggedDevice()->deviceType;
        const auto exercises = roster.exercisesForDeviceType(type);
        // An exercise chosen for another device type is dropped, since the save reads the roster's
        // choice and not the drop-down. It has to happen without a notification: changed is
        // connected to rebuildBasicFields, which would start a second build in the middle of this
        // one.
        if (roster.chosenExercise() && std::find(exercises.begin(), exercises.end(),
                                                 *roster.chosenExercise()) == exercises.end())
            roster.clearChosenExerciseNoNotify();
        addExcelFieldLabel(column, QString::fromStdString(texts->exercise()));
        exerciseDropdown_ = excelDropdown(QStringLiteral("excel_exercise_dropdown"),
                                          QString::fromStdString(texts->exercise()),
                                          QString::fromStdString(texts->selectExercise()));
        int selected = -1;
        for (std::size_t i = 0; i < exercises.size(); ++i) {
            exerciseDropdown_->addItem(QString::fromStdString(exercises[i].name));
            if (roster.chosenExercise() && *roster.chosenExercise() == exercises[i])
                selected = static_cast<int>(i);
        }
        exerciseDropdown_->setCurrentIndex(selected);
        // The logged device is checked again here, because it may have changed or gone since the
        // list was filled.
        connect(exerciseDropdown_, &QComboBox::activated, this, [this, &roster](int index) {
            const auto& device = services_.container.loggedDevice();
            if (!device)
                return;
            const auto current = roster.exercisesForDeviceType(device->deviceType);
            if (index >= 0 && static_cast<std::size_t>(index) < current.size())
                roster.setChosenExercise(current[static_cast<std::size_t>(index)]);
        });
        column->addWidget(exerciseDropdown_);
        return;
    }
    // Without a roster, an exercise can be typed only when there is isometric data to save.
    if (!services_.results.isometricHasDataToSave())
        return;
    addExcelFieldLabel(column, QString::fromStdString(texts->exercise()));
    exerciseField_ =
        excelLineEdit(QStringLiteral("excel_exercise"), QString::fromStdString(texts->exercise()));
    exerciseField_->setText(draft().exercise);
    connect(exerciseField_, &QLineEdit::textChanged, this,
            [this](const QString& t) { draft().exercise = t; });
    column->addWidget(exerciseField_);
}

void ExcelSavingTab::setSaving(bool saving) {
    saving_ = saving;
    saveRing_->setBusy(saving);
}

QCoro::Task<> ExcelSavingTab::saveBtnClicked() {
    // Repeats the button's check for callers that start the coroutine directly.
    if (saving_)
        co_return;
    setSaving(true);
    // The tab can be destroyed while the write is awaited. The guarded pointer then becomes null,
    // and the copied services keep the rest of the coroutine independent of the tab's members.
    QPointer<ExcelSavingTab> self(this);
    const SavingServices services = services_;
    const auto texts = AppLocalizations::of();
    // C++ does not allow co_await inside a catch block, so the handlers only record the message
    // and the dialog is awaited after them.
    std::optional<QString> errorMessage;
    std::optional<QString> path;
    // Taken before the await, because the container may hold another recording by the time the
    // write ends. The draft that is cleared must be the one that was written.
    const std::uint64_t recordingNumber = services.container.recordingNumber();
    try {
        // The texts are read at once: they are what is being written until the write ends.
        const RecordingDrafts::Saving typed(services.drafts, recordingNumber,
                                            RecordingDrafts::Fields::workbook);
        // If this throws, workbookSaved is skipped and the draft keeps its texts for another try.
        // In both cases the hold object goes out of scope with the try block, before any dialog is
        // shown.
        path = co_await saveForPickedType();
        // Written with what the coach typed: the next opening starts empty.
        services.drafts.workbookSaved(recordingNumber);
    } catch (const ExcelNothingToSave&) {
        errorMessage = QString::fromStdString(texts->nothingToSave());
    } catch (const ExcelUnknownAnalysisType&) {
        errorMessage = QString::fromStdString(texts->unknownAnalysisType());
    } catch (const MissingFolderError& e) {
        // The user did pick a folder (typed by hand, or removed meanwhile): name it.
        errorMessage = QString::fromStdString(texts->folderDoesNotExist(e.folder().toStdString()));
    } catch (const std::exception& e) {
        errorMessage =
            QString::fromStdString(texts->failedToSave(SavingFlow::shownText(e).toStdString()));
    }
    if (self)
        self->setSaving(false);
    if (errorMessage) {
        co_await services.host.showErrorDialog(*errorMessage);
        co_return;
    }
    // Reached only without an error, so path holds a value here: the try block ends normally only
    // after assigning it.
    services.choices.setLastSaveWasExcel(true);
    SavingFlow::finishWithSuccess(
        services, QString::fromLatin1(recording_dialogs::saveSuccess),
        QVariantMap{{QString::fromLatin1(recording_dialogs::filePathArgument), *path}});
}

// Builds the recording from the roster or the draft, attaches the results of the picked analysis
// and awaits the writer. All that is read from the tab is read before that single await, so edits
// made during the write do not reach the workbook. An analysis with nothing to write leaves by
// exception.
QCoro::Task<QString> ExcelSavingTab::saveForPickedType() {
    InfoSheetProvider& roster = services_.infoSheet;
    RecordingOptions options;
    std::optional<std::string> teamName;
    if (roster.inUse()) {
        options.name = roster.chosenAthlete() ? roster.chosenAthlete()->name : "";
        teamName = roster.chosenTeam() ? roster.chosenTeam()->name : "";
        options.exerciseName = roster.chosenExercise() ? roster.chosenExercise()->name : "";
        // Fields that share a title become one entry holding the later value: Weight 70 followed
        // by Weight 72 exports 72. The option is left untouched when the roster has no custom
        // fields.
        if (!roster.customFields().empty()) {
            OrderedTextMap fields;
            for (const CustomInfoField& field : roster.customFields())
                fields.insert_or_assign(field.title, field.value);
            options.customInfoFieldsExcel = fields;
        }
        if (roster.chosenAthlete())
            options.athleteAttributesExcel = roster.chosenAthlete()->athleteAttributesExcel;
    } else {
        const RecordingDrafts::Workbook& typed = draft();
        options.name = typed.name.toStdString();
        teamName = typed.team.toStdString();
        options.exerciseName = typed.exercise.toStdString();
    }
    std::optional<std::string> organisationId;
    if (services_.organisation)
        organisationId = services_.organisation->activeOrganisationId().toStdString();
    // The comment has no counterpart in the roster, so it comes from the draft in both modes.
    const std::string comment = draft().comment.toStdString();
    Recording recording = SavingFlow::recordingOf(services_, "", comment, organisationId,
                                                  std::string(), teamName, options);

    const AnalysisType type = services_.choices.pickedAnalysisType();
    // Movement analysis in golf-swing mode is exported through the golf branch. In any other mode
    // it is refused as an unknown type, and that branch must exclude golfSwing or swings would not
    // get past it.
    const bool golfSwing =
        type == AnalysisType::movement &&
        services_.choices.movementAnalysisMode() == MovementAnalysisMode::golfSwing;
    if (type == AnalysisType::jump) {
        const auto jumps = services_.results.jumpsToSave();
        if (jumps.empty())
            throw ExcelNothingToSave();
        recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>(JumpAnalysisResults{jumps});
    } else if (type == AnalysisType::pogo) {
        const std::shared_ptr<PogoAnalysisResults> pogo = services_.results.pogoResults();
        if (!pogo)
            throw ExcelNothingToSave();
        recording.pogoJumpAnalysis = pogo;
    } else if (type == AnalysisType::movement && !golfSwing) {
        throw ExcelUnknownAnalysisType();
    } else if (type == AnalysisType::centerOfPressure) {
        CopTrial* trial = services_.results.copTrialToSave();
        if (trial == nullptr)
            throw ExcelNothingToSave();
        // The trial's own tags stay as they are.
        recording.copAnalysis =
            copResultsForSaving(recording, *trial, copConditionsOf(services_), std::nullopt);
    } else if (type == AnalysisType::golf || golfSwing) {
        const auto swings = services_.results.golfSwingsToSave();
        if (swings.empty())
            throw ExcelNothingToSave();
        // The swings are copied by value, so the recording owns its own set for the duration of
        // the write.
        GolfAnalysisResults golf;
        for (const auto& swing : swings)
            golf.swings.push_back(*swing);
        recording.golfAnalysis = std::make_shared<GolfAnalysisResults>(std::move(golf));
    } else if (type == AnalysisType::isometric) {
        // As they are: the workbook writer decides what discarded trials show.
        auto isometrics = services_.results.isometricResultsToSave(false);
        if (!isometrics)
            throw ExcelNothingToSave();
        recording.isometricAnalysis = std::move(isometrics);
    } else {
        // Every analysis type has its branch above; a type added later has nothing to save
        // until it gets one.
        throw ExcelNothingToSave();
    }

    UserSettingsProvider& settings = services_.settings;
    const std::optional<QString> folder = settings.lastUsedExcelSaveLocation();
    // These copies live in the coroutine frame, so a unit picked during the write does not change
    // what the writer was given.
    const ForceUnit force = forceUnit_;
    const DistanceUnit distance = distanceUnit_;
    const AsymmetryFormula formula = asymmetryFormula_;
    // Captures the settings object and not the tab, so the callback can still store the chosen
    // folder after the tab has been destroyed.
    ExcelSaver::FolderCallback remember = [&settings](const QString& chosen) {
        settings.updateLastUsedExcelSaveLocation(chosen);
    };
    QString written = co_await services_.excelSaver.saveRecording(recording, force, distance,
                                                                  formula, folder, remember);
    co_return written;
}

}  // namespace vg

#include "moc_excel_saving_tab.cpp"
