#include "saving/cloud_saving_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "account/auth_provider_interface.h"
#include "account/auth_user.h"
#include "account/organisation_provider.h"
#include "account/recording_save_function.h"
#include "core/debug_log.h"
#include "core/golf_analysis_results.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "platform/crash_report_sink.h"
#include "platform/file_launcher.h"
#include "platform/owned_wait.h"
#include "platform/run_detached.h"
#include "saving/athlete_picker.h"
#include "saving/cloud_recording_saver.h"
#include "saving/cloud_save_attempts.h"
#include "saving/cloud_save_contents.h"
#include "saving/cop_saving.h"
#include "saving/exercise_picker.h"
#include "saving/recording_drafts.h"
#include "saving/recording_uploads.h"
#include "saving/save_button_ring.h"
#include "saving/save_results_summary.h"
#include "saving/saveable_results.h"
#include "saving/saving_flow.h"
#include "shell/cop_settings_box.h"
#include "shell/login_fields.h"
#include "shell/organisation_selector.h"
#include "widgets/app_theme.h"
#include "widgets/circular_progress.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/error_dialog.h"
#include "widgets/input_decoration.h"
#include "widgets/layout_items.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/success_dialog.h"
#include "widgets/tag_trial_dropdown.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

constexpr QRgb kCloudLinkColor = 0xFF81D4FA;

QLabel* cloudTabLabel(const QString& text, int pixels, QRgb color, int weight = 400) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(pixels, weight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(color).name()));
    return label;
}

// A centred line of grey text followed by the underlined portal link.
QLabel* cloudPortalLine(const QString& lead, const QString& link, FileLauncher* launcher,
                        const QString& url) {
    auto* label =
        new QLabel(QStringLiteral("%1<a href=\"portal\" style=\"color:%2;\">%3</a>")
                       .arg(lead.toHtmlEscaped(), QColor::fromRgba(kCloudLinkColor).name(),
                            link.toHtmlEscaped()));
    label->setObjectName(QStringLiteral("cloud_portal_link"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(12));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(colors::grey).name()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QObject::connect(label, &QLabel::linkActivated, label, [launcher, url] {
        if (launcher && !url.isEmpty())
            launcher->openUrl(QUrl(url));
    });
    return label;
}

}  // namespace

CloudSavingTab::CloudSavingTab(SavingServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("cloud_saving_tab"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    if (services_.organisation)
        connect(services_.organisation, &OrganisationLists::changed, this, &CloudSavingTab::follow);
    if (services_.auth)
        connect(services_.auth, &AuthProviderInterface::changed, this, &CloudSavingTab::follow);
    connect(&services_.choices, &ChoiceProvider::changed, this, &CloudSavingTab::follow);
    connect(&services_.container, &ForceDataContainer::changed, this, [this] {
        followRecording();
        refreshSaveButton();
    });
    connect(&services_.drafts, &RecordingDrafts::savingChanged, this, &CloudSavingTab::showDraft);
    connect(&services_.uploads, &RecordingUploads::changed, this,
            &CloudSavingTab::refreshSaveButton);
    shownRecording_ = services_.container.recordingNumber();
    rebuild();
}

bool CloudSavingTab::signedIn() const {
    return services_.organisation && services_.organisation->isLoggedIn();
}

void CloudSavingTab::follow() {
    // Signing in or out changes the whole layout; anything else only its parts, so that open
    // drop-downs and typed text stay.
    if (!content_ || builtSignedIn_ != signedIn()) {
        rebuild();
        return;
    }
    if (builtSignedIn_)
        refreshSignedIn();
}

RecordingDrafts::Cloud& CloudSavingTab::draft() const {
    return services_.drafts.cloud(services_.container.recordingNumber());
}

QStringList CloudSavingTab::selectedTagIds() const {
    return draft().tagIds;
}

void CloudSavingTab::followRecording() {
    // The container holds another recording: the fields show what was typed for that one.
    if (services_.container.recordingNumber() == shownRecording_)
        return;
    shownRecording_ = services_.container.recordingNumber();
    showDraft();
}

bool CloudSavingTab::draftHeld() const {
    return services_.drafts.isSaving(shownRecording_, RecordingDrafts::Fields::cloud);
}

void CloudSavingTab::showDraft() {
    // A save that ended may have forgotten the draft; one that began holds the fields.
    const bool held = draftHeld();
    if (commentField_) {
        if (commentField_->toPlainText() != draft().comment)
            commentField_->setPlainText(draft().comment);
        SavingFlow::holdWhileSaving(*commentField_, held);
    }
    if (tagDropdown_) {
        tagDropdown_->setTagIds(draft().tagIds);
        SavingFlow::holdWhileSaving(*tagDropdown_, held);
    }
}

void CloudSavingTab::rebuild() {
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    saveButton_ = nullptr;
    saveRing_ = nullptr;
    commentField_ = nullptr;
    loginFields_ = nullptr;
    athletePicker_ = nullptr;
    exercisePicker_ = nullptr;
    organisationSelector_ = nullptr;
    selectorGap_ = nullptr;
    userInfo_ = nullptr;
    refreshStack_ = nullptr;
    tagSlot_ = nullptr;
    tagDropdown_ = nullptr;
    auto* content = new QWidget;
    content_ = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    builtSignedIn_ = signedIn();
    if (!builtSignedIn_)
        buildSignedOut(column);
    else
        buildSignedIn(column);
    column->addStretch(1);
    // The former column's row goes with it.
    dropLayoutItems(*layout_);
    addCentredColumn(*layout_, content);
}

void CloudSavingTab::buildSignedOut(QVBoxLayout* column) {
    const auto texts = AppLocalizations::of();
    content_->setFixedWidth(320);
    auto* please = cloudTabLabel(QString::fromStdString(texts->pleaseLoginToSaveCloud()), 14,
                                 AppTheme::text, 500);
    please->setObjectName(QStringLiteral("cloud_login_hint"));
    column->addWidget(please);
    if (services_.auth && services_.crashReporter) {
        loginFields_ = new LoginFields(*services_.auth, *services_.crashReporter, services_.clock);
        loginFields_->setObjectName(QStringLiteral("cloud_login_fields"));
        // The form keeps to the tab's column.
        loginFields_->setMaximumWidth(320);
        column->addWidget(loginFields_);
    }
    column->addSpacing(12);
    column->addWidget(
        cloudTabLabel(QString::fromStdString(texts->noAccountYet()), 12, colors::grey));
    column->addWidget(cloudPortalLine(QString::fromStdString(texts->createAccountInCloudPortal()),
                                      QString::fromStdString(texts->cloudPortal()),
                                      &services_.launcher, services_.cloudUrl));
}

void CloudSavingTab::buildSignedIn(QVBoxLayout* column) {
    const auto texts = AppLocalizations::of();
    OrganisationProvider& organisation = *services_.organisation;
    content_->setFixedWidth(360);
    column->addWidget(cloudPortalLine(QString::fromStdString(texts->viewAndEditTeamsInCloud()),
                                      QString::fromStdString(texts->cloud()), &services_.launcher,
                                      services_.cloudUrl));
    userInfo_ = cloudTabLabel(QString(), 11, colors::grey);
    userInfo_->setObjectName(QStringLiteral("cloud_logged_in_as"));
    userInfo_->setAlignment(Qt::AlignCenter);
    column->addWidget(userInfo_);

    refreshStack_ = new QStackedWidget;
    refreshStack_->setObjectName(QStringLiteral("cloud_refresh_stack"));
    refreshStack_->setFixedSize(32, 32);
    auto* refresh = new QPushButton(
        MaterialIcons::icon(QStringLiteral("refresh"), 18, QColor::fromRgba(AppTheme::text)), {});
    refresh->setObjectName(QStringLiteral("cloud_refresh"));
    refresh->setFixedSize(32, 32);
    connect(refresh, &QPushButton::clicked, this, [&organisation] {
        runDetached(organisation.refreshData(), "CloudSavingTab", "refresh");
    });
    refreshStack_->addWidget(new ConstrainedTooltip(
        refresh, QString::fromStdString(texts->refreshCloudData()), services_.clock, {}));
    refreshStack_->addWidget(new CircularProgress(services_.clock, 24));
    column->addWidget(refreshStack_, 0, Qt::AlignHCenter);

    organisationSelector_ = new OrganisationSelector(organisation);
    organisationSelector_->setObjectName(QStringLiteral("cloud_organisation_selector"));
    column->addWidget(organisationSelector_);
    selectorGap_ = new QWidget;
    selectorGap_->setFixedHeight(2);
    column->addWidget(selectorGap_);

    athletePicker_ = new AthletePicker(services_);
    column->addWidget(athletePicker_);
    exercisePicker_ = new ExercisePicker(services_);
    column->addWidget(exercisePicker_);

    column->addWidget(cloudTabLabel(QString::fromStdString(texts->comment()), 11, colors::grey));
    commentField_ = SavingFlow::commentField(QStringLiteral("cloud_comment"),
                                             [this]() -> QString& { return draft().comment; });
    SavingFlow::holdWhileSaving(*commentField_, draftHeld());
    column->addWidget(commentField_);
    tagSlot_ = new QWidget;
    auto* tagColumn = new QVBoxLayout(tagSlot_);
    tagColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tagSlot_);
    column->addWidget(new SaveResultsSummary(services_.results));
    if (services_.copConditions) {
        column->addSpacing(8);
        column->addWidget(new CopSettingsBoxSimple(services_.choices, *services_.copConditions));
    }

    saveButton_ = new QPushButton;
    saveButton_->setObjectName(QStringLiteral("cloud_save_button"));
    saveButton_->setFlat(true);
    saveButton_->setIconSize(QSize(32, 32));
    saveButton_->setFixedSize(56, 48);
    saveButton_->setCursor(Qt::PointingHandCursor);
    saveButton_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none;"
                                              " color: %1; font-size: 20px; }")
                                   .arg(QColor::fromRgba(AppTheme::accent).name()));
    saveRing_ = new SaveButtonRing(
        *saveButton_, services_.clock, 32, QColor::fromRgba(AppTheme::accent),
        MaterialIcons::icon(QStringLiteral("save"), 32, QColor::fromRgba(AppTheme::accent)),
        QString());
    connect(saveButton_, &QPushButton::clicked, this, [this] {
        if (!saving_)
            runDetached(saveBtnClicked(), "CloudSavingTab", "cloud save");
    });
    column->addWidget(saveButton_, 0, Qt::AlignHCenter);
    refreshSignedIn();
}

void CloudSavingTab::refreshSignedIn() {
    OrganisationProvider& organisation = *services_.organisation;
    const auto texts = AppLocalizations::of();
    userInfo_->setText(QString::fromStdString(texts->loggedInAs()) + QLatin1Char(' ') +
                       organisation.currentUserEmail().value_or(QString()));
    refreshStack_->setCurrentIndex(organisation.isFetchingData() ? 1 : 0);
    // A gap of 12 below the selector when there is a choice of organisations.
    selectorGap_->setFixedHeight(organisation.memberships().size() >= 2 ? 12 : 2);
    refreshTagDropdown();
    refreshSaveButton();
}

void CloudSavingTab::refreshTagDropdown() {
    const bool wanted =
        services_.tags && services_.choices.pickedAnalysisType() == AnalysisType::centerOfPressure;
    if (!wanted) {
        if (tagDropdown_) {
            tagDropdown_->hide();
            tagDropdown_->deleteLater();
            tagDropdown_ = nullptr;
        }
        return;
    }
    if (tagDropdown_) {
        tagDropdown_->setTagIds(draft().tagIds);
        return;
    }
    TagChooserServices chooser{*services_.tags, services_.host, services_.launcher,
                               QUrl(services_.cloudUrl)};
    QPointer<CloudSavingTab> self(this);
    tagDropdown_ =
        new TagTrialDropdown(chooser, draft().tagIds, [self](TagIds ids) -> QCoro::Task<> {
            if (self) {
                // The choice replaces only the tags the chooser shows: those chosen in another
                // organisation stay with the recording's draft.
                QStringList& chosen = self->draft().tagIds;
                chosen = withTagChoice(*self->services_.tags, chosen, ids);
                if (self->tagDropdown_)
                    self->tagDropdown_->setTagIds(chosen);
            }
            co_return;
        });
    tagDropdown_->setObjectName(QStringLiteral("cloud_tag_dropdown"));
    SavingFlow::holdWhileSaving(*tagDropdown_, draftHeld());
    tagSlot_->layout()->addWidget(tagDropdown_);
}

SearchableDropdown* CloudSavingTab::teamDropdown() const {
    return athletePicker_ ? athletePicker_->teamDropdown() : nullptr;
}

SearchableDropdown* CloudSavingTab::athleteDropdown() const {
    return athletePicker_ ? athletePicker_->athleteDropdown() : nullptr;
}

QLabel* CloudSavingTab::athleteBox() const {
    return athletePicker_ ? athletePicker_->athleteBox() : nullptr;
}

QPushButton* CloudSavingTab::refreshButton() const {
    if (!refreshStack_ || refreshStack_->currentIndex() != 0)
        return nullptr;
    return refreshStack_->findChild<QPushButton*>(QStringLiteral("cloud_refresh"));
}

void CloudSavingTab::refreshSaveButton() {
    if (!saveButton_)
        return;
    const bool busy = saving_ || (services_.cloudSaver && services_.cloudSaver->isSaving()) ||
                      services_.uploads.isRunning(services_.container.recordingNumber());
    // Only for an athlete the picker shows: not while it shows its progress ring instead.
    const bool athleteShown =
        services_.choices.chosenAthlete().has_value() && !services_.choices.isLoading();
    saveButton_->setEnabled(athleteShown && !busy);
    saveRing_->setBusy(busy);
}

QCoro::Task<> CloudSavingTab::saveBtnClicked() {
    if (saving_ || !services_.organisation || !services_.cloudSaver)
        co_return;
    const auto texts = AppLocalizations::of();
    const SavingServices services = services_;
    // The save belongs to the recording held at the press: its outcome and its mark go to
    // that recording, whatever the container holds when the upload ends. A recording has one
    // save at a time, whichever dialog pressed it.
    const std::uint64_t recordingNumber = services.container.recordingNumber();
    if (services.uploads.isRunning(recordingNumber))
        co_return;
    if (services.container.savedToCloud()) {
        QString message = QString::fromStdString(texts->dataAlreadySavedCloud());
        co_await services.host.showErrorDialog(std::move(message));
        co_return;
    }
    saving_ = true;
    refreshSaveButton();
    QPointer<CloudSavingTab> self(this);
    const CarriedRecording carried = carriedRecording();
    // Every wait of the save is its owner's: it ends when the owner goes (the application
    // closing), while what the save points at is still there.
    const QPointer<QObject> owner(services.cloudSaver->saveOwner());
    const QString user = services.auth && services.auth->currentUser()
                             ? services.auth->currentUser()->localId()
                             : QString();
    std::optional<CloudSaveContents> stored;
    bool changedMeanwhile = false;
    bool choosingMeanwhile = false;
    bool ended = false;
    std::optional<QString> errorMessage;
    std::optional<QString> failureReason;
    bool replyLost = false;
    try {
        CloudSaveContents contents = CloudSaveContents::atPress(services);
        const RecordingUploads::Running running(services.uploads, recordingNumber);
        // What was typed is what is being saved until the cloud answers.
        const RecordingDrafts::Saving typed(services.drafts, recordingNumber,
                                            RecordingDrafts::Fields::cloud);
        // Taken at the press: the presses of one recording are its attempts, in their order.
        RecordingSaveKey saveKey = services.uploads.nextSaveAttempt(recordingNumber);
        co_await contents.judgeTags(services, owner);
        // The record this save goes to is the user's one of the recording: a file it may lack
        // is sent again.
        QCoro::Task<> storing =
            CloudSaveAttempts::store(services, contents, recordingNumber, user, std::move(saveKey));
        co_await std::move(storing);
        // What the coach set on the results page while the upload ran is not in the record:
        // the recording stays unsaved, with its draft, and the next press stores it in the one
        // record.
        changedMeanwhile = services.container.recordingNumber() == recordingNumber &&
                           !contents.liveResultsUnchanged(services);
        // A dialog the coach has open over the results page, the saving dialog closed, is a
        // choice being made there (a tag chooser): it comes after the press, so the record
        // lacks it, and the next press stores it.
        choosingMeanwhile = !changedMeanwhile &&
                            services.container.recordingNumber() == recordingNumber &&
                            workingOnThePage(services, self) && choiceOpen(services.host);
        changedMeanwhile = changedMeanwhile || choosingMeanwhile;
        // Stored with what the coach typed: the next opening starts empty.
        if (!changedMeanwhile)
            services.drafts.cloudSaved(recordingNumber);
        stored.emplace(std::move(contents));
    } catch (const OwnerGone&) {
        // The application is closing, and the save ended with it: nobody is left to tell.
        ended = true;
    } catch (const CloudNothingToSave&) {
        errorMessage = QString::fromStdString(texts->nothingToSave());
    } catch (const CloudTagsNotChecked& e) {
        errorMessage = tagsNotCheckedMessage(e.why);
    } catch (const SaveUserSignedOut& e) {
        errorMessage =
            QString::fromStdString(e.anotherUserSignedIn ? texts->saveEndedAnotherUserSignedIn()
                                                         : texts->saveEndedSignedOut());
    } catch (const RecordingSavedElsewhere& e) {
        // The recording is safe under the athlete of the first save; nothing was stored now.
        // The cloud names the athlete: after a change of organisation the list here may not.
        const std::string athlete = e.athleteName.isEmpty() ? athleteNameOf(services, e.athleteId)
                                                            : e.athleteName.toStdString();
        errorMessage = QString::fromStdString(texts->recordingAlreadySavedToAthlete(athlete));
    } catch (const std::exception& e) {
        const QString text = SavingFlow::failureText(e);
        // A lost reply is no refusal: the cloud may hold the recording, and a retry stores it
        // once, with the edits made since.
        replyLost = dynamic_cast<const SaveReplyLost*>(&e) != nullptr;
        DebugLog::write("CloudSavingTab",
                        (replyLost ? "Cloud save not confirmed: " : "Cloud save failed: ") +
                            text.toStdString());
        if (services.crashReports)
            services.crashReports->report(
                {"CloudSaveException", text.toStdString(), {{"context", "Cloud save"}}, {}});
        const auto* refused = dynamic_cast<const SaveRefusedForGood*>(&e);
        if (replyLost) {
            errorMessage = QString::fromStdString(texts->cloudSaveNotConfirmed());
        } else {
            // A refusal that another press does not cure never asks for one.
            failureReason = refused ? refusedForGoodReason(refused->why) : SavingFlow::shownText(e);
            errorMessage =
                QString::fromStdString(texts->failedToSave(failureReason->toStdString()));
        }
    }
    if (self) {
        self->saving_ = false;
        self->refreshSaveButton();
    }
    if (ended)
        co_return;
    const bool stillHeld = services.container.recordingNumber() == recordingNumber;
    if (errorMessage) {
        if (!stillHeld && replyLost)
            errorMessage = QString::fromStdString(
                texts->earlierRecordingSaveNotConfirmed(carried.athlete, carried.time));
        else if (!stillHeld && failureReason)
            errorMessage = QString::fromStdString(texts->earlierRecordingNotSaved(
                carried.athlete, carried.time, failureReason->toStdString()));
        co_await services.host.showErrorDialog(*errorMessage);
        co_return;
    }
    services.choices.setLastSaveWasExcel(false);
    // The coach closed the saving dialog and works on the results page: the outcome is said
    // there, and the page stays with whatever the coach has open on it.
    const bool onThePage = workingOnThePage(services, self);
    if (changedMeanwhile) {
        // The cloud holds the save; the changes made since wait for the next press, on the
        // page where the coach made them. The notice stays until the coach closes it: it is
        // the only word that the record lacks them.
        stored->keepInLiveResults();
        if (!onThePage)
            services.host.closeDialog(QString::fromLatin1(SavingFlow::dialogName));
        runDetached(
            services.host.showSuccessDialog(QString::fromStdString(
                choosingMeanwhile ? texts->savedWhileChoosing() : texts->savedWithLaterChanges())),
            "CloudSavingTab", "saved with later changes");
        co_return;
    }
    if (!services.container.markSavedToCloud(recordingNumber)) {
        // The coach has moved on: the page shown is another recording's, so the outcome names
        // the recording it belongs to and leaves the page where it is.
        showInfoSnackbar(services.host, QString::fromStdString(texts->earlierRecordingSaved(
                                            carried.athlete, carried.time)));
        co_return;
    }
    stored->keepInLiveResults();
    if (onThePage)
        SavingFlow::openDetached(services.host, QString::fromLatin1(successDialogName), {});
    else
        SavingFlow::finishWithSuccess(services, QString::fromLatin1(successDialogName), {});
}

bool CloudSavingTab::choiceOpen(const DialogHost& host) {
    // A dialog that only tells something (an outcome, a failure) holds no choice.
    static const QStringList telling{QString::fromLatin1(ErrorDialog::dialogName),
                                     QString::fromLatin1(SuccessDialog::dialogName),
                                     QString::fromLatin1(successDialogName)};
    const QStringList open = host.openDialogs();
    return std::any_of(open.begin(), open.end(),
                       [](const QString& name) { return !telling.contains(name); });
}

bool CloudSavingTab::workingOnThePage(const SavingServices& services,
                                      const QPointer<CloudSavingTab>& tab) {
    // The tab goes with its dialog; a saving dialog opened again shows a tab of its own.
    return !tab &&
           !services.host.openDialogs().contains(QString::fromLatin1(SavingFlow::dialogName));
}

QString CloudSavingTab::refusedForGoodReason(SaveRefusedForGood::Why why) {
    const auto texts = AppLocalizations::of();
    switch (why) {
        case SaveRefusedForGood::Why::fileOfAnotherRecording:
            return QString::fromStdString(texts->saveRefusedFileTaken());
        case SaveRefusedForGood::Why::fileNotHeld:
            break;
    }
    return QString::fromStdString(texts->saveRefusedFileMissing());
}

QString CloudSavingTab::tagsNotCheckedMessage(TagsProvider::LibraryWait why) {
    const auto texts = AppLocalizations::of();
    switch (why) {
        case TagsProvider::LibraryWait::organisationLeft:
            return QString::fromStdString(texts->tagsNotCheckedOrganisationLeft());
        case TagsProvider::LibraryWait::signedOut:
            return QString::fromStdString(texts->tagsNotCheckedSignedOut());
        case TagsProvider::LibraryWait::loaded:
        case TagsProvider::LibraryWait::failed:
            break;
    }
    return QString::fromStdString(texts->tagsNotChecked());
}

CloudSavingTab::CarriedRecording CloudSavingTab::carriedRecording() const {
    const auto athlete = services_.choices.chosenAthlete();
    return {athlete ? athlete->name : std::string(),
            services_.clock.now().toLocalTime().toString(QStringLiteral("HH:mm")).toStdString()};
}

std::string CloudSavingTab::athleteNameOf(const SavingServices& services,
                                          const QString& athleteId) {
    if (services.organisation) {
        for (const AthleteMetadata& athlete : services.organisation->athletes())
            if (athlete.id == athleteId.toStdString())
                return athlete.name;
    }
    return athleteId.toStdString();
}

QWidget* CloudSavingTab::cloudSaveSuccessDialog(ViewDialogHost& host, FileLauncher* launcher,
                                                QString cloudUrl) {
    const auto texts = AppLocalizations::of();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("cloud_save_success_dialog"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(
        QStringLiteral("QWidget#cloud_save_success_dialog { background: #252F39;"
                       " border-radius: 8px; }"));
    box->setFixedWidth(250);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    auto* title =
        cloudTabLabel(QString::fromStdString(texts->savedSuccessfully()), 18, AppTheme::text, 600);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(12);
    auto* ok = new QPushButton(QString::fromStdString(texts->okButton()));
    ok->setObjectName(QStringLiteral("cloud_success_ok"));
    ok->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                     " border-radius: 4px; padding: 8px 24px; }")
                          .arg(QColor::fromRgba(colors::green).name()));
    QObject::connect(ok, &QPushButton::clicked, box,
                     [&host] { host.closeDialog(QString::fromLatin1(successDialogName)); });
    column->addWidget(ok, 0, Qt::AlignHCenter);
    column->addSpacing(30);
    auto* goToCloud = new QPushButton(QString::fromStdString(texts->goToCloud()));
    goToCloud->setObjectName(QStringLiteral("cloud_success_go_to_cloud"));
    goToCloud->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white;"
                                            " border: none; border-radius: 4px;"
                                            " padding: 8px 24px; }")
                                 .arg(QColor::fromRgba(colors::grey).name()));
    QObject::connect(goToCloud, &QPushButton::clicked, box, [&host, launcher, cloudUrl] {
        if (launcher && !cloudUrl.isEmpty())
            launcher->openUrl(QUrl(cloudUrl));
        host.closeDialog(QString::fromLatin1(successDialogName));
    });
    column->addWidget(goToCloud, 0, Qt::AlignHCenter);
    return box;
}

}  // namespace vg

#include "moc_cloud_saving_tab.cpp"
