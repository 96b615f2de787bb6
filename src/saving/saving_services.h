#pragma once

#include <QString>

#include "platform/required_action.h"

namespace vg {

class AssetLocator;
class AuthProviderInterface;
class ChoiceProvider;
class Clock;
class CloudRecordingSaver;
class CopConditionsManager;
class CrashReportSink;
class CrashReporter;
class ExcelSaver;
class FileLauncher;
class ForceDataContainer;
class InfoSheetProvider;
class OrganisationChangers;
class OrganisationProvider;
class PreferencesStore;
class RecordingDrafts;
class RecordingUploads;
class SaveableResults;
class TagsProvider;
class UserSettingsProvider;
class ViewDialogHost;

// What the saving dialog and its tabs use, handed to them by the view that opens the dialog.
// Everything is owned elsewhere (the registry, the root view) and outlives the dialog. What the
// dialog's own buttons and links lead to (the launcher, leaving the results page) is required:
// a dialog is never built with a link or a button that does nothing.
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
    // Opens the web portal, the info-sheet template and saved files.
    FileLauncher& launcher;
    // The save keys and running uploads of the cloud saves, kept for the run.
    RecordingUploads& uploads;
    // What the coach typed for the recording and has not saved yet, kept for the run.
    RecordingDrafts& drafts;
    // Leaves the results page after a save: the navigator goes back to its first page.
    RequiredAction<void()> returnToFirstPage;
    // The cloud side; the cloud tab offers only the sign-in hint while it is absent.
    OrganisationProvider* organisation = nullptr;
    CloudRecordingSaver* cloudSaver = nullptr;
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
    // The sign-in session: the cloud tab's sign-in form and the identity token of the add
    // dialogs. May be null: the tab then only says that a sign-in is needed.
    AuthProviderInterface* auth = nullptr;
    // Where the sign-in form reports failed sign-ins; the form needs it beside the session.
    CrashReporter* crashReporter = nullptr;
    // The create calls behind the pickers' add buttons; may be null (no add buttons).
    OrganisationChangers* changers = nullptr;
    // The tag library and the test conditions of a centre-of-pressure save; may be null (no
    // tag dropdown, no conditions box).
    TagsProvider* tags = nullptr;
    CopConditionsManager* copConditions = nullptr;
};

}  // namespace vg
