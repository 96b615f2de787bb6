#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vg {

class AssetLocator;
class ChoiceProvider;
class Clock;
class CloudRecordingSaver;
class CrashReportSink;
class ExcelSaver;
class FileLauncher;
class ForceDataContainer;
class InfoSheetProvider;
class OrganisationProvider;
class PreferencesStore;
class SaveableResults;
class TagsProvider;
class UserSettingsProvider;
class ViewDialogHost;

// What the saving dialog and its tabs use, handed to them by the view that opens the dialog.
// Everything is owned elsewhere (the registry, the root view) and outlives the dialog.
struct SavingServices {
    ViewDialogHost& host;
    Clock& clock;
    ForceDataContainer& container;
    ChoiceProvider& choices;
    UserSettingsProvider& settings;
    PreferencesStore& preferences;
    InfoSheetProvider& infoSheet;
    SaveableResults& results;
    ExcelSaver& excelSaver;
    // The cloud side; the cloud tab offers only the sign-in hint while it is absent.
    OrganisationProvider* organisation = nullptr;
    CloudRecordingSaver* cloudSaver = nullptr;
    // Opens the web portal and saved files; may be null (the links then do nothing).
    FileLauncher* launcher = nullptr;
    // The trial-tag library of the balance test's tag dropdown; may be null (no dropdown).
    TagsProvider* tags = nullptr;
    // Builds the balance test's conditions box shown below the summary line (it shows itself
    // only in the balance test); none: no box.
    std::function<QWidget*()> copConditionsBox{};
    // Where a failed cloud save is reported; may be null (no reports).
    CrashReportSink* crashReports = nullptr;
    // Finds the picture of the info-sheet dialog; may be null (no picture).
    const AssetLocator* assets = nullptr;
    // The maker's download page; the info-sheet template lies below it at "downloads/".
    QString downloadPage;
    // The web portal's root address.
    QString cloudUrl;
    // The application's version as the recordings carry it ("2.8.0").
    QString appVersion;
    // Leaves the results page: the navigator goes back to its first page.
    std::function<void()> returnToFirstPage;
};

}  // namespace vg
