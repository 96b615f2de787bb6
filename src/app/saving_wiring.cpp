/*
 * Builds what the saving dialog and the CSV tab work with and keeps it alive in one object. The
 * create function makes the savers and the upload and draft stores, bundles them into
 * SavingServices and registers the dialog with that bundle. The live providers come later through
 * the join functions; until then the results adapter answers with empty values. It passes their
 * change signals on as its own, so listeners need just one object. After an isometric save it also
 * writes the outcome back into the live records.
 */
#include "app/saving_wiring.h"

#include <QPointer>
#include <algorithm>
#include "account/auth_provider_interface.h"
#include "account/cloud_organisation_changers.h"
#include "account/organisation_provider.h"
#include "account/safe_shared_preferences.h"
#include "account/tags_provider.h"
#include "account/user_settings_provider.h"
#include "app/service_registry.h"
#include "core/debug_log.h"
#include "device/force_data_container.h"
#include "export/excel_saver.h"
#include "export/info_sheet_provider.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "live/cop_provider.h"
#include "live/live_golf_swing_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "platform/build_settings.h"
#include "platform/crash_reporter.h"
#include "platform/http_client.h"
#include "platform/urls.h"
#include "saving/cloud_recording_saver.h"
#include "saving/csv_saving_tab.h"
#include "saving/recording_drafts.h"
#include "saving/recording_uploads.h"
#include "saving/saveable_results.h"
#include "saving/saving_dialog.h"
#include "saving/saving_services.h"
#include "widgets/view_dialog_host.h"

namespace vg {

// The cloud tab saves through the organisation provider.
class OrganisationRecordingSaver final : public CloudRecordingSaver {
  public:
    explicit OrganisationRecordingSaver(OrganisationProvider& organisation)
        : organisation_(organisation) {}

    // Both arguments arrive by value, so they live in the coroutine's frame until they are moved
    // on. An exception from the provider's save reaches whoever awaits this task.
    QCoro::Task<> addNewRecording(Recording recording, RecordingSaveKey saveKey) override {
        co_await organisation_.addNewRecording(std::move(recording), std::move(saveKey));
    }
    bool isSaving() const override { return organisation_.isSaving(); }
    QObject* saveOwner() override { return &organisation_.saveOwner(); }

  private:
    OrganisationProvider& organisation_;
};

// The live analyses as the tabs read them; a kind not joined yet has nothing to save.
class LiveSaveableResults final : public SaveableResults {
  public:
    // The signal is sent at once because the provider may already hold results when it joins. Call
    // this once per provider, as a repeated call would connect the signal again. The other joins
    // work the same way.
    void joinJumps(LiveJumpAnalysisProvider& jumps) {
        jumps_ = &jumps;
        connect(&jumps, &LiveJumpAnalysisProvider::changed, this, &SaveableResults::changed);
        emit changed();
    }

    std::vector<std::shared_ptr<SingleJumpResult>> jumpsToSave() const override {
        if (!jumps_)
            return {};
        return jumps_->jumpsToSave();
    }

    void joinCop(CopProvider& cop) {
        cop_ = &cop;
        connect(&cop, &CopProvider::changed, this, &SaveableResults::changed);
        emit changed();
    }

    // Hands out the provider's own trial, not a copy, so edits through the pointer change the live
    // trial. Do not keep it beyond a change of the current trial.
    CopTrial* copTrialToSave() override {
        if (!cop_ || !cop_->currentTrial())
            return nullptr;
        return &*cop_->currentTrial();
    }

    void joinPogo(LivePogoJumpAnalysisProvider& pogo) {
        pogo_ = &pogo;
        connect(&pogo, &LivePogoJumpAnalysisProvider::changed, this, &SaveableResults::changed);
        emit changed();
    }

    bool pogoHasDataToSave() const override { return pogo_ && pogo_->hasDataToSave(); }
    int pogoJumpCount() const override {
        // Fetched once, so the null check and the count look at the same results.
        const auto results = pogoResults();
        return results ? static_cast<int>(results->jumps.size()) : 0;
    }
    std::shared_ptr<PogoAnalysisResults> pogoResults() const override {
        return pogo_ ? pogo_->pogoResults() : nullptr;
    }

    void joinGolf(LiveGolfSwingProvider& golf) {
        golf_ = &golf;
        connect(&golf, &LiveGolfSwingProvider::changed, this, &SaveableResults::changed);
        emit changed();
    }

    std::vector<std::shared_ptr<GolfSwingResult>> golfSwingsToSave() const override {
        if (!golf_)
            return {};
        return golf_->swingsToSave();
    }
    // Counted from the list a save would take, so the two cannot disagree.
    int golfSwingCount() const override { return static_cast<int>(golfSwingsToSave().size()); }

    void joinIsometric(LiveIsometricAnalysisProvider& isometric) {
        isometric_ = &isometric;
        connect(&isometric, &LiveIsometricAnalysisProvider::changed, this,
                &SaveableResults::changed);
        emit changed();
    }
    bool isometricHasDataToSave() const override {
        return isometric_ && isometric_->hasDataToSave();
    }
    // The trials that would be saved (the discarded ones stay behind).
    int isometricPeakCount() const override {
        if (!isometric_ || !isometric_->isometricResults())
            return 0;
        return static_cast<int>(
            isometric_->isometricResults()->trialsExcludingDiscardedOnes().size());
    }

    // A copy: the live results stay as they are until the save has succeeded.
    std::shared_ptr<IsometricAnalysisResults> isometricResultsToSave(bool keptOnly) override {
        // Null both before a provider has joined and while it has no results.
        if (!isometric_ || !isometric_->isometricResults())
            return nullptr;
        const IsometricAnalysisResults& live = *isometric_->isometricResults();
        auto copy = std::make_shared<IsometricAnalysisResults>(live);
        // Replaces just the trial list; the other fields of the copy stay as they are in the live
        // results.
        if (keptOnly)
            copy->trials = live.trialsExcludingDiscardedOnes();
        return copy;
    }

    // The live results drop the discarded trials the save left out, and the storage paths of
    // the upload go into the trials it carried; the chosen trial stays the same record. What
    // the coach changed since the press (a tag, a trial discarded or kept again) stays: a
    // trial discarded while the upload ran is still in the record, and stays in the list.
    void isometricResultsSaved(const IsometricAnalysisResults& saved) override {
        // The results may be gone by the time the upload ends, for instance after a clear; then
        // there is nothing to update.
        IsometricAnalysisResults* live = isometric_ ? isometric_->editableResults() : nullptr;
        if (live == nullptr)
            return;
        // The saved trials are copies, so they are matched to the live records by equality, not by
        // address or position. A saved trial without a path leaves the record's path alone.
        for (const IsometricTrial& trial : saved.trials) {
            for (IsometricTrial& record : live->trials) {
                if (record == trial && trial.pathToRawCsv)
                    record.pathToRawCsv = trial.pathToRawCsv;
            }
        }
        // Two conditions must hold: the trial is discarded now, and the save did not carry it. Say
        // A is kept, B was discarded before the save and C during the upload: the save carried A
        // and C, so only B is dropped.
        const auto leftOut = [&saved](const IsometricTrial& trial) {
            return trial.isArchived && std::none_of(saved.trials.begin(), saved.trials.end(),
                                                    [&trial](const IsometricTrial& carried) {
                                                        return carried == trial;
                                                    });
        };
        // Even with nothing to drop, listeners are told, since storage paths may have been filled
        // in above.
        if (std::none_of(live->trials.begin(), live->trials.end(), leftOut)) {
            isometric_->notifyRecordsChanged();
            return;
        }
        // Worked out before the drop, because it needs the old positions; afterwards the old index
        // could name another trial or lie past the end.
        const int chosen = chosenAmongKept(*live, isometric_->chosenTrialIndex(), leftOut);
        isometric_->dropTrials(leftOut);
        // The comparison selection names places in the list that changed.
        isometric_->clearComparisonSelection();
        isometric_->setChosenTrialIndex(chosen);
        // Comes last, so listeners read the shortened list together with its new selection.
        isometric_->notifyRecordsChanged();
    }

  private:
    // Where the chosen trial stands once the dropped trials are gone: its own place among the
    // kept ones, or, when it was dropped itself, the kept trial before it (the first when
    // there is none).
    template <typename Dropped>
    static int chosenAmongKept(const IsometricAnalysisResults& results, int chosen,
                               const Dropped& dropped) {
        // Example with trials 0 to 3, of which 1 and 2 are dropped. If 3 was chosen, one kept
        // trial stands before it, so its new index is 1. If 2 was chosen, it is gone itself and
        // the result is 1 - 1 = 0. If a dropped trial 0 was chosen, the lower limit turns -1 into
        // 0.
        int keptBefore = 0;
        for (int i = 0; i < static_cast<int>(results.trials.size()); ++i) {
            const bool gone = dropped(results.trials[static_cast<std::size_t>(i)]);
            if (i == chosen)
                return gone ? std::max(0, keptBefore - 1) : keptBefore;
            if (!gone)
                ++keptBefore;
        }
        // Reached when the chosen index is outside the list, such as -1 or with an empty list. A
        // result of 0 therefore does not prove that a trial exists.
        return 0;
    }

    // These pointers turn null when their provider is destroyed, so the null checks above cover
    // both a provider that has not joined and one that is gone.
    QPointer<LiveJumpAnalysisProvider> jumps_;
    QPointer<CopProvider> cop_;
    QPointer<LivePogoJumpAnalysisProvider> pogo_;
    QPointer<LiveGolfSwingProvider> golf_;
    QPointer<LiveIsometricAnalysisProvider> isometric_;
};

std::unique_ptr<SavingWiring> SavingWiring::create(
    ViewDialogHost& dialogs, ServiceRegistry& registry, SafeSharedPreferences& preferences,
    const AssetLocator& assets, FileLauncher& launcher, const BuildSettings& settings, Clock& clock,
    CrashReporter& crashReports, std::function<void()> returnToFirstPage) {
    // The store is fetched before anything is built. If that throws, the reason is logged and null
    // is returned with no dialog registered, so callers must check the result.
    PreferencesStore* store = nullptr;
    try {
        store = &preferences.getInstance();
    } catch (const std::exception& e) {
        DebugLog::write("SavingWiring", std::string("No saving dialog: ") + e.what());
        return nullptr;
    }
    std::unique_ptr<SavingWiring> wiring(new SavingWiring);
    wiring->infoSheet_ = std::make_unique<InfoSheetProvider>(*store, dialogs);
    wiring->excelSaver_ = std::make_unique<ExcelSaver>(dialogs);
    wiring->results_ = std::make_unique<LiveSaveableResults>();
    wiring->cloudSaver_ =
        std::make_unique<OrganisationRecordingSaver>(registry.get<OrganisationProvider>());
    wiring->uploads_ = std::make_unique<RecordingUploads>();
    wiring->drafts_ = std::make_unique<RecordingDrafts>();

    // The values are matched by position, so their order must follow SavingServices. The parts
    // taken from the wiring are separate heap objects, so their addresses stay the same when the
    // wiring is returned.
    SavingServices services{dialogs,
                            clock,
                            registry.get<ForceDataContainer>(),
                            registry.get<ChoiceProvider>(),
                            registry.get<UserSettingsProvider>(),
                            *store,
                            *wiring->infoSheet_,
                            *wiring->results_,
                            *wiring->excelSaver_,
                            launcher,
                            *wiring->uploads_,
                            *wiring->drafts_,
                            std::move(returnToFirstPage)};
    services.organisation = &registry.get<OrganisationProvider>();
    services.cloudSaver = wiring->cloudSaver_.get();
    services.crashReports = &crashReports;
    // The cloud tab's sign-in form, its pickers' add dialogs and the balance trial's tags.
    wiring->changers_ =
        std::make_unique<CloudOrganisationChangers>(Urls(settings), HttpClient::perCall(clock));
    services.auth = &registry.get<AuthProviderInterface>();
    services.crashReporter = &crashReports;
    services.changers = wiring->changers_.get();
    services.tags = &registry.get<TagsProvider>();
    services.copConditions = &registry.get<CopConditionsManager>();
    services.assets = &assets;
    services.downloadPage = settings.downloadPage;
    services.cloudUrl = Urls(settings).cloudUrl();
    services.appVersion = settings.version;
    // Register after the last field is set: the CSV tab gets the copy made below, and later
    // changes to this local bundle would not reach it. The wiring must outlive the dialog's use of
    // these services.
    SavingDialog::registerDialog(dialogs, services);
    wiring->services_ = std::make_unique<SavingServices>(services);
    return wiring;
}

std::function<QWidget*()> SavingWiring::csvSavingTab() {
    // The factory reads the bundle when it is called, so this object must still exist then. The
    // new tab has no parent, and the caller takes it over.
    return [this]() -> QWidget* { return new CsvSavingTab(*services_); };
}

CloudSavesRunning SavingWiring::cloudSavesRunning() const {
    // A snapshot: the first value concerns the recording number the container reports at this
    // moment and does not follow later changes.
    return {uploads_->isRunning(services_->container.recordingNumber()),
            uploads_->recordingsSaving()};
}

// Defined here because the results adapter is a complete type in this source alone, and its owning
// pointer needs that to delete it.
SavingWiring::~SavingWiring() = default;

// This and the joins below may come in any order after creation. The registered dialog sees their
// effect because its bundle refers to the same adapter.
void SavingWiring::joinLiveJumps(LiveJumpAnalysisProvider& jumps) {
    results_->joinJumps(jumps);
}

void SavingWiring::joinCop(CopProvider& cop) {
    results_->joinCop(cop);
}

void SavingWiring::joinLivePogo(LivePogoJumpAnalysisProvider& pogo) {
    results_->joinPogo(pogo);
}

void SavingWiring::joinLiveGolf(LiveGolfSwingProvider& golf) {
    results_->joinGolf(golf);
}

void SavingWiring::joinLiveIsometric(LiveIsometricAnalysisProvider& isometric) {
    results_->joinIsometric(isometric);
}

// The adapter the dialog uses, valid as long as this object lives.
SaveableResults& SavingWiring::results() {
    return *results_;
}

}  // namespace vg
