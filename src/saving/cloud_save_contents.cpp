/*
 * Copies the live results of one analysis into a recording that can be uploaded and changed
 * without touching them. The order of calls matters: atPress() builds the copy, judgeTags() strips
 * tags from it, and sendFilesNotHeld() and namedFiles() serve each upload attempt. Once stored,
 * liveResultsUnchanged() has to run before keepInLiveResults() writes into the live records.
 * putResults() does the copying both at the press and for that comparison, so both sides are built
 * by the same rules.
 */
#include "saving/cloud_save_contents.h"

#include <QPointer>
#include <algorithm>

#include "account/organisation_provider.h"
#include "account/tags_provider.h"
#include "core/golf_analysis_results.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "platform/owned_wait.h"
#include "saving/cop_saving.h"
#include "saving/recording_drafts.h"
#include "saving/saveable_results.h"
#include "saving/saving_flow.h"

namespace vg {

namespace {

bool carriesTags(Recording& recording) {
    const std::vector<ResultTrial*> trials = recording.resultTrials();
    return std::any_of(trials.begin(), trials.end(),
                       [](const ResultTrial* trial) { return !trial->tags.empty(); });
}

}  // namespace

// Needs services.organisation to be set. The checks run in order: athlete first, then the
// recording, then the results, so a press that lacks several reports the first.
CloudSaveContents CloudSaveContents::atPress(const SavingServices& services) {
    OrganisationProvider& organisation = *services.organisation;
    const auto athlete = services.choices.chosenAthlete();
    if (!athlete)
        throw std::runtime_error("Please pick an athlete");
    // Stays empty when the athlete's team is not in the organisation's list; the team id is sent
    // either way.
    std::optional<std::string> teamName;
    for (const Team& team : organisation.teams())
        if (team.id == athlete->teamId) {
            teamName = team.name;
            break;
        }
    RecordingOptions options;
    options.channelAmount = services.container.channelsInLoggedData();
    const std::string comment =
        services.drafts.cloud(services.container.recordingNumber()).comment.toStdString();
    Recording withoutResults = SavingFlow::recordingOf(
        services, athlete->id, comment, organisation.activeOrganisationId().toStdString(),
        athlete->teamId, teamName, options);
    // Two copies of the bare recording: putResults() fills the first, the second stays empty of
    // results for liveResultsUnchanged().
    CloudSaveContents contents(withoutResults, withoutResults, pickedNow(services));
    contents.keepInLiveResults_ = putResults(services, contents.picked_, contents.recording_);
    // Taken before judgeTags() drops tags and before the upload writes paths. Taken later, those
    // changes to the copy would look like edits the coach had made.
    contents.resultsAtPress_ = resultsOf(contents.recording_);
    return contents;
}

// golfSwing is set just for the movement analysis in its golf mode; the golf analysis itself is
// recognised by its type.
CloudSaveContents::Picked CloudSaveContents::pickedNow(const SavingServices& services) {
    const AnalysisType type = services.choices.pickedAnalysisType();
    return {type, type == AnalysisType::movement &&
                      services.choices.movementAnalysisMode() == MovementAnalysisMode::golfSwing};
}

// The function returned holds its own copies or shared pointers and refers to nothing in the
// CloudSaveContents, which may therefore be moved. It does refer to the live results for some
// analyses, so those must outlive it.
std::function<void()> CloudSaveContents::putResults(const SavingServices& services, Picked picked,
                                                    Recording& recording) {
    SaveableResults& results = services.results;
    const AnalysisType type = picked.type;
    const bool golfSwing = picked.golfSwing;
    // A movement that is no golf swing is saved as jumps.
    if (type == AnalysisType::jump || (type == AnalysisType::movement && !golfSwing)) {
        const auto jumps = results.jumpsToSave();
        if (jumps.empty())
            throw CloudNothingToSave();
        auto sent = std::make_shared<JumpAnalysisResults>();
        // Each jump is copied, not just its pointer, or paths and tags changed in the sent
        // recording would change the live jumps too.
        for (const auto& jump : jumps)
            sent->jumps.push_back(std::make_shared<SingleJumpResult>(*jump));
        recording.jumpAnalysis = sent;
        // Live and sent jumps are paired by position, the second with the second, so nothing may
        // reorder or remove entries of sent->jumps before this runs.
        return [jumps, sent] {
            for (std::size_t i = 0; i < jumps.size(); ++i)
                jumps[i]->pathToRawCsv = sent->jumps[i]->pathToRawCsv;
        };
    }
    if (type == AnalysisType::centerOfPressure) {
        CopTrial* trial = results.copTrialToSave();
        if (trial == nullptr)
            throw CloudNothingToSave();
        // The balance trial's tags are chosen in the saving dialog, for the recording.
        std::vector<std::string> chosen;
        for (const QString& id : services.drafts.cloud(services.container.recordingNumber()).tagIds)
            chosen.push_back(id.toStdString());
        CopTrial sent = *trial;
        recording.copAnalysis =
            copResultsForSaving(recording, sent, copConditionsOf(services), std::move(chosen));
        // The live trial is asked for again when the save ends instead of keeping the pointer from
        // the press, which may no longer be valid by then.
        return [&results, sent] {
            if (CopTrial* live = results.copTrialToSave()) {
                live->testConditions = sent.testConditions;
                live->tags = sent.tags;
            }
        };
    }
    if (type == AnalysisType::pogo) {
        const std::shared_ptr<PogoAnalysisResults> pogo = results.pogoResults();
        if (!pogo)
            throw CloudNothingToSave();
        auto sent = std::make_shared<PogoAnalysisResults>(*pogo);
        sent->comment = recording.comment;
        recording.pogoJumpAnalysis = sent;
        // The provider's own record carries the recording's comment once it is saved: the one
        // it holds when the save ends, which a new analysis of the recording may have replaced.
        return [&results, pogo, sent] {
            const std::shared_ptr<PogoAnalysisResults> live = results.pogoResults();
            if (!live)
                return;
            live->comment = sent->comment;
            // The path belongs to the analysis that was sent; a newer one in its place gets the
            // comment but not that path.
            if (live == pogo)
                live->pathToRawCsv = sent->pathToRawCsv;
        };
    }
    if (type == AnalysisType::golf || golfSwing) {
        const auto swings = results.golfSwingsToSave();
        if (swings.empty())
            throw CloudNothingToSave();
        GolfAnalysisResults golf;
        for (const auto& swing : swings)
            golf.swings.push_back(*swing);
        recording.golfAnalysis = std::make_shared<GolfAnalysisResults>(std::move(golf));
        // An empty function: for golf nothing is written back, and keepInLiveResults() checks for
        // this.
        return {};
    }
    if (type == AnalysisType::isometric) {
        const std::shared_ptr<IsometricAnalysisResults> sent = results.isometricResultsToSave(true);
        if (!sent)
            throw CloudNothingToSave();
        recording.isometricAnalysis = sent;
        // The groin device's recordings carry no exercise.
        const auto& device = services.container.loggedDevice();
        // A recording without a known device is treated like one from any other device: it gets
        // the exercise's name, or an empty one when none is chosen.
        if (!device || device->deviceType != DeviceType::groin) {
            const auto& exercise = services.choices.chosenExercise();
            recording.exerciseName = exercise ? exercise->name : std::string();
        }
        return [&results, sent] { results.isometricResultsSaved(*sent); };
    }
    // Every analysis type has its branch above; a type added later has nothing to save until
    // it gets one.
    throw CloudNothingToSave();
}

// Picks the five result blocks, so that a change elsewhere, such as the exercise name, does not
// count as changed results. at() throws on a missing key, so toJson() has to write all five, even
// for analyses not carried.
nlohmann::ordered_json CloudSaveContents::resultsOf(const Recording& recording) {
    const nlohmann::ordered_json stored = recording.toJson();
    nlohmann::ordered_json results = nlohmann::ordered_json::object();
    for (const char* key : {"jump_analysis", "pogo_jump_analysis", "isometric_analysis",
                            "cop_analysis", "golf_analysis"})
        results[key] = stored.at(key);
    return results;
}

// recording_ is changed after the wait, so this object must stay alive until the task has ended.
QCoro::Task<> CloudSaveContents::judgeTags(const SavingServices& services,
                                           QPointer<QObject> owner) {
    if (!carriesTags(recording_))
        co_return;
    TagsProvider* tags = services.tags;
    // Read from the recording, since the active organisation may change while the save runs.
    const QString organisation = QString::fromStdString(recording_.organisationId.value_or(""));
    // The provider may be destroyed during the wait; the QPointer is null then, and the check
    // below catches it.
    const QPointer<TagsProvider> library(tags);
    // Starts as failed, so that without a tags provider the save stops below instead of sending
    // tags nobody judged.
    TagsProvider::LibraryWait wait = TagsProvider::LibraryWait::failed;
    if (tags != nullptr) {
        QCoro::Task<TagsProvider::LibraryWait> loading =
            whileOwned(std::move(owner), tags->loadedLibraryOf(organisation));
        wait = co_await std::move(loading);
    }
    if (wait != TagsProvider::LibraryWait::loaded || !library)
        throw CloudTagsNotChecked(wait);
    SavingFlow::keepShownTags(recording_, library.data());
}

// With b.csv missing from `held`, a trial naming a.csv keeps its path and one naming b.csv loses
// it. An empty set clears every path, which is how CloudSaveAttempts has all files sent.
void CloudSaveContents::sendFilesNotHeld(const std::set<std::string>& held) {
    for (ResultTrial* trial : recording_.resultTrials())
        if (trial->pathToRawCsv && !held.contains(*trial->pathToRawCsv))
            trial->pathToRawCsv.reset();
}

// Trials that share a file give one entry, and trials without a path give none. Called before the
// upload, it yields the files the attempt relies on without sending them.
std::set<std::string> CloudSaveContents::namedFiles() {
    std::set<std::string> named;
    for (const ResultTrial* trial : recording_.resultTrials())
        if (trial->pathToRawCsv)
            named.insert(*trial->pathToRawCsv);
    return named;
}

bool CloudSaveContents::liveResultsUnchanged(const SavingServices& services) const {
    Recording again = withoutResults_;
    try {
        // Fills just the local copy; the returned function is dropped, so the comparison writes
        // nothing into the live records.
        putResults(services, picked_, again);
    } catch (const std::exception&) {
        // Nothing left to save: every trial the save carried was discarded since.
        return false;
    }
    return resultsOf(again) == resultsAtPress_;
}

void CloudSaveContents::keepInLiveResults() const {
    if (keepInLiveResults_)
        keepInLiveResults_();
}

}  // namespace vg
