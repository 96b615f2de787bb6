#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/cloud_saves_running.h"

class QWidget;

namespace vg {

class AssetLocator;
class Clock;
class CrashReporter;
class CopProvider;
class ExcelSaver;
class FileLauncher;
class InfoSheetProvider;
class OrganisationChangers;
class LiveGolfSwingProvider;
class LiveIsometricAnalysisProvider;
class LiveJumpAnalysisProvider;
class LivePogoJumpAnalysisProvider;
class LiveSaveableResults;
class CloudRecordingSaver;
class RecordingDrafts;
class RecordingUploads;
class SafeSharedPreferences;
class SaveableResults;
class ServiceRegistry;
struct SavingServices;
class ViewDialogHost;
struct BuildSettings;

// What the saving dialog needs beside the registry's providers, made once for the run: the
// info-sheet roster, the workbook writer and the live results the tabs read. Registers the
// saving dialog (and the cloud tab's success dialog) with the window's dialog host, so that
// the results pages open it by name. The live results and the cloud save are joined here as
// their providers come: until then the tabs have no jumps to save and no cloud save.
class SavingWiring {
  public:
    // None when the preferences cannot be opened (logged): the dialog is then not offered.
    static std::unique_ptr<SavingWiring> create(ViewDialogHost& dialogs, ServiceRegistry& registry,
                                                SafeSharedPreferences& preferences,
                                                const AssetLocator& assets, FileLauncher& launcher,
                                                const BuildSettings& settings, Clock& clock,
                                                CrashReporter& crashReports,
                                                std::function<void()> returnToFirstPage);
    ~SavingWiring();

    // Makes the CSV tab alone, for the menu's "Export raw .csv" dialog.
    std::function<QWidget*()> csvSavingTab();
    // The cloud saves under way now: of the recording the container holds, and of how many
    // recordings in all.
    CloudSavesRunning cloudSavesRunning() const;

    // The live jump analysis, once the root view has made it: the tabs then save its jumps.
    void joinLiveJumps(LiveJumpAnalysisProvider& jumps);
    // The balance test's finished trial joins the saves.
    void joinCop(CopProvider& cop);
    // The live pogo analysis: the tabs then save its results.
    void joinLivePogo(LivePogoJumpAnalysisProvider& pogo);
    // The golf swings of the movement monitor's golf-swing mode.
    void joinLiveGolf(LiveGolfSwingProvider& golf);
    // The live isometric analysis: the tabs then count and save its trials.
    void joinLiveIsometric(LiveIsometricAnalysisProvider& isometric);

    InfoSheetProvider& infoSheet() { return *infoSheet_; }
    SaveableResults& results();

  private:
    SavingWiring() = default;

    std::unique_ptr<InfoSheetProvider> infoSheet_;
    std::unique_ptr<ExcelSaver> excelSaver_;
    std::unique_ptr<LiveSaveableResults> results_;
    std::unique_ptr<CloudRecordingSaver> cloudSaver_;
    std::unique_ptr<RecordingUploads> uploads_;
    std::unique_ptr<RecordingDrafts> drafts_;
    std::unique_ptr<OrganisationChangers> changers_;
    std::unique_ptr<SavingServices> services_;
};

}  // namespace vg
