#pragma once

#include <QTemporaryDir>
#include <memory>

#include "app/application.h"
#include "device/device.h"
#include "tour.h"
#include "vg-cloud/server.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
class FileLauncher;
}

namespace vg::tour {

struct TourWorkshop;

// What the steps share: vg-cloud with the demo seed on a free loopback port, and the
// application started against it with its preferences in a folder of its own.
struct TourContext {
    QTemporaryDir folder;
    std::unique_ptr<cloud::Server> cloud;
    std::unique_ptr<Application> app;
    std::shared_ptr<Device> device;
    // The manufacturing bench: simulated serial ports and stand-ins of the external tools.
    std::shared_ptr<TourWorkshop> workshop;
    // vg-cloud keeps the requests it answered (Server::requestLog), for a caller that watches
    // what reaches it; set before start().
    bool keepRequestLog = false;
    // Opens the URLs the application asks for; none: the desktop's handler.
    FileLauncher* fileLauncher = nullptr;

    // Starts vg-cloud, then the application; returns when start-up has finished.
    void start(const QString& demoSeed);

    // The names of the dialogs open now, for a step's check to name what it found.
    QString openDialogs() const {
        return app->dialogHost().openDialogs().join(QStringLiteral(", "));
    }
};

using TourStep = Step<TourContext>;

// Makes the offscreen platform show one 1920 x 1080 screen, so that the window opens as on a
// desktop; its description is written into `folder`. Call before the QApplication is made.
void useOffscreenDesktop(const QString& folder);
// Gives the run a fresh configuration folder of its own, `config` in `folder`: Qt's file dialogs
// read their sidebar width and history from the user's configuration, so a run would otherwise
// depend on what earlier runs, tests or the user's own Qt programs left there. Call before the
// QApplication is made.
void useOwnConfigFolder(const QString& folder);

// The window at its start size, the registry, and the close guard with recorded data.
std::vector<TourStep> startUpSteps();
// The interface switched to German, Traditional Chinese and back to English.
std::vector<TourStep> languageSteps();
// The simulated dual plate plays the balance examples "Dual stance" and "Left stance only" on
// the balance page; the jump analysis is picked again and the plate disconnected after.
std::vector<TourStep> balanceSteps();
// Movement monitor with 5 squats, then the golf-swing mode with 8 swings and their results.
std::vector<TourStep> golfSteps();
// The simulated dual plate plays "3 CMJ's"; the jump live page shows the three jumps.
std::vector<TourStep> liveJumpSteps();
// The simulated Bluetooth hub's plate jumps live, and its stopped recording shows the jump.
std::vector<TourStep> bluetoothHubSteps();
// The simulated plate, groin device and cable play their isometric examples; the isometric
// live page shows their trials.
std::vector<TourStep> liveIsometricSteps();
// The demo coach signs in, out and in again; a user without organisation signs in.
std::vector<TourStep> signInSteps();
// The connect dialog's tabs, a simulated device connected, the dialog opened again.
std::vector<TourStep> connectSteps();
// The recording page: the settings dialog and its sign-in form, the unit picker, a simulated
// plate, the five analysis tabs, the jump instructions and the menu as coach and administrator.
std::vector<TourStep> recordingPageSteps();
// The jump results page over the example "3 CMJ's": analysing, the jumps, jump 2 fullscreen.
std::vector<TourStep> jumpResultsSteps();
// The update message of a version record that recommends a newer version, until it goes.
std::vector<TourStep> updateSteps();
// The demo coach adds "Tour Team" and an athlete in it through their dialogs.
std::vector<TourStep> organisationRecordSteps();
// The simulated dual plate plays "10x pogo jumps": the pogo live page, the results page with
// hop 1 left out, the save to vg-cloud and the workbook read back.
std::vector<TourStep> pogoSteps();

// The demo administrator takes a Stadex through the manufacturing workflow from the menu.
std::vector<TourStep> manufacturingWorkflowSteps();
// Sets up the manufacturing bench in the tour's folder and hands its ports and tools to the
// application.
void prepareWorkshop(TourContext& context, AppOptions& options);

// Makes the cloud's version record recommend `version` on every desktop platform.
void recommendVersion(cloud::Server& cloud, const QString& version);
// The saving dialog: the recording exported as CSV, a workbook with nothing to save refused.
std::vector<TourStep> savingSteps();
// "3 IMTP with bodyweight" analysed; its results page, and trials #1 and #2 compared.
std::vector<TourStep> isometricResultsSteps();

}  // namespace vg::tour
