#pragma once

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "account/recording_save_function.h"
#include "account/user_settings_provider_local.h"
#include "core/golf_swing_result.h"
#include "core/isometric_analysis_results.h"
#include "device/force_data_container.h"
#include "export/excel_saver.h"
#include "export/info_sheet_provider.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "platform/completion.h"
#include "saving/cloud_recording_saver.h"
#include "saving/recording_drafts.h"
#include "saving/recording_uploads.h"
#include "saving/saveable_results.h"
#include "saving/saving_services.h"
#include "support/in_memory_organisation.h"
#include "support/manual_clock.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/recording_dialog_host.h"
#include "support/recording_file_launcher.h"
#include "support/task_result.h"
#include "widgets/app_theme.h"

class QPushButton;

namespace vg {
class CircularProgress;
class WidgetDialogHost;
}  // namespace vg

namespace vg::test {

// The live results as a test sets them.
class FakeSaveableResults : public SaveableResults {
  public:
    std::vector<std::shared_ptr<SingleJumpResult>> jumpsToSave() const override { return jumps; }
    bool pogoHasDataToSave() const override { return pogoJumps > 0; }
    int pogoJumpCount() const override { return pogoJumps; }
    std::shared_ptr<PogoAnalysisResults> pogoResults() const override { return pogo; }
    bool isometricHasDataToSave() const override { return peaks > 0; }
    int isometricPeakCount() const override { return peaks; }
    CopTrial* copTrialToSave() override { return copTrial ? &*copTrial : nullptr; }
    std::shared_ptr<IsometricAnalysisResults> isometricResultsToSave(bool) override {
        return isometrics ? std::make_shared<IsometricAnalysisResults>(*isometrics) : nullptr;
    }
    void isometricResultsSaved(const IsometricAnalysisResults& saved) override {
        savedIsometrics.push_back(saved);
    }
    std::vector<std::shared_ptr<GolfSwingResult>> golfSwingsToSave() const override {
        return golfSwings;
    }
    void announce() { emit changed(); }

    std::vector<std::shared_ptr<SingleJumpResult>> jumps;
    int pogoJumps = 0;
    std::shared_ptr<PogoAnalysisResults> pogo;
    int peaks = 0;
    std::optional<CopTrial> copTrial;
    std::optional<IsometricAnalysisResults> isometrics;
    std::vector<std::shared_ptr<GolfSwingResult>> golfSwings;
    // What the cloud save handed back after each isometric upload.
    std::vector<IsometricAnalysisResults> savedIsometrics;
};

// The recording host whose save-file dialog a test can keep open, to see a tab while its save
// waits for the user's answer.
class SavingDialogHost : public RecordingDialogHost {
  public:
    QCoro::Task<std::optional<QString>> chooseSaveFile(SaveFileRequest request) override;
    // The next save-file dialog stays open until answerHeldSaveFile().
    void holdSaveFile() { held_ = Completion<std::optional<QString>>(); }
    void answerHeldSaveFile(std::optional<QString> path);

  private:
    std::optional<Completion<std::optional<QString>>> held_;
};

// A cloud save that keeps the recording and then waits until the test releases it.
class SuspendingCloudSaver : public CloudRecordingSaver {
  public:
    QCoro::Task<> addNewRecording(Recording recording, RecordingSaveKey saveKey) override {
        saved.push_back(std::move(recording));
        keys.push_back(std::move(saveKey));
        co_await Gate{this};
        if (failure && replyLost)
            throw SaveReplyLost(*failure);
        if (failure)
            throw std::runtime_error(*failure);
    }
    bool isSaving() const override { return static_cast<bool>(waiting_); }
    QObject* saveOwner() override { return &owner; }
    void release() {
        std::coroutine_handle<> waiting = std::exchange(waiting_, {});
        waiting.resume();
    }

    std::vector<Recording> saved;
    std::vector<RecordingSaveKey> keys;
    // The failure the upload ends with once released; none: it succeeds. With replyLost, the
    // failure is that of a save whose reply was lost.
    std::optional<std::string> failure;
    bool replyLost = false;
    QObject owner;

  private:
    struct Gate {
        SuspendingCloudSaver* saver;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { saver->waiting_ = handle; }
        void await_resume() const noexcept {}
    };
    std::coroutine_handle<> waiting_;
};

// The cloud save as a double: keeps what it was given, or fails with the scripted message.
class FakeCloudSaver : public CloudRecordingSaver {
  public:
    QCoro::Task<> addNewRecording(Recording recording, RecordingSaveKey saveKey) override {
        ++calls;
        keys.push_back(std::move(saveKey));
        if (failure)
            throw std::runtime_error(*failure);
        saved.push_back(std::move(recording));
        co_return;
    }
    bool isSaving() const override { return false; }
    QObject* saveOwner() override { return &owner; }

    int calls = 0;
    std::vector<RecordingSaveKey> keys;
    std::optional<std::string> failure;
    std::vector<Recording> saved;
    QObject owner;
};

std::shared_ptr<Device> savingPlate(bool secondPlate = true);
// Logs `count` samples of the plate (two channels, with corners when asked).
void logPlateSamples(ForceDataContainer& container, const std::shared_ptr<Device>& device,
                     int count, bool corners);
// A finished two-plate balance trial of 15 s with its filtered paths and ellipses.
CopTrial balanceTrial();
// Three jumps, one of them archived: the two to save.
std::vector<std::shared_ptr<SingleJumpResult>> twoJumpsToSave();

// Checks the waiting sign of a save button: busy, its ring turns at its centre in place of its
// icon and text; idle, the ring is hidden and still. The ring, or null when the button has none.
CircularProgress* expectSaveRing(QPushButton& button, bool busy);

// Clicks `target` where its window shows it, so that the click goes to whatever the window
// has on top at that place, as a user's does.
void clickInWindow(QWidget& target);
// The error dialog shown over the saving dialog while the application was not active,
// dismissed as a user does (back in the window, a click on its OK): then the saving dialog
// beneath takes the clicks (nothing is left above its save button `save`) and the keyboard, on
// `focused`, the widget of the saving dialog the window had focused as the error opened
// (Escape closes the dialog).
void dismissErrorThenEscape(WidgetDialogHost& host, QPushButton& save, const QWidget* focused);

// Everything the saving views use, on a manual clock with a recording dialog host.
class SavingRig {
  public:
    SavingRig();
    ~SavingRig();

    SavingServices services();
    // The same with another dialog host and workbook saver, e.g. the window's own
    // (WidgetDialogHost) and a saver asking through it, for the real save-file dialog.
    SavingServices services(ViewDialogHost& dialogs, ExcelSaver& workbooks);
    // The same with the choices of another provider, e.g. one over a signed-in organisation.
    SavingServices services(ChoiceProvider& chosen);
    SavingServices services(ViewDialogHost& dialogs, ExcelSaver& workbooks, ChoiceProvider& chosen);
    // Writes the widget's picture to the build folder for review.
    static void saveScreenshot(QWidget& widget, const QString& name);
    static void settle();

    LocalizationScope scope;
    ManualClock clock;
    PreferencesFolder prefs;
    SavingDialogHost host;
    RecordingFileLauncher launcher;
    InMemoryOrganisation organisation;
    RecordingUploads uploads;
    RecordingDrafts drafts;
    std::unique_ptr<ChoiceProvider> choices;
    std::unique_ptr<UserSettingsProviderLocal> settings;
    ForceDataContainer container{clock};
    std::unique_ptr<InfoSheetProvider> roster;
    FakeSaveableResults results;
    std::unique_ptr<ExcelSaver> excelSaver;
    QTemporaryDir folder;
    int returnedToFirstPage = 0;
};

}  // namespace vg::test
