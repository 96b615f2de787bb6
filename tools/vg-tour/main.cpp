// vg-tour: the application driven offscreen along its main road, against vg-cloud on
// loopback. Each step is checked and pictured as NN-name.png; the first step that fails is
// named on standard error and the program exits 1.
//
//   vg-tour --out FOLDER
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "app/application.h"
#include "app/main_window.h"
#include "tour_context.h"

int main(int argc, char** argv) {
    QString output;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--out")
            output = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (output.isEmpty()) {
        std::fputs("usage: vg-tour --out FOLDER\n", stderr);
        return 2;
    }
    QDir().mkpath(output);
    vg::tour::useOffscreenDesktop(output);
    vg::tour::useOwnConfigFolder(output);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vigrant"));

    vg::tour::TourContext context;
    try {
        context.start(QString::fromUtf8(VG_CLOUD_DEMO_SEED));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vg-tour: the application did not start: %s\n", e.what());
        return 1;
    }
    vg::tour::Tour tour(output);
    std::vector<vg::tour::TourStep> steps = vg::tour::updateSteps();
    for (vg::tour::TourStep& step : vg::tour::startUpSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::languageSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::signInSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::connectSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::savingSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::recordingPageSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::jumpResultsSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::organisationRecordSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::pogoSteps())
        steps.push_back(std::move(step));
#ifdef VG_TOUR_MANUFACTURING
    for (vg::tour::TourStep& step : vg::tour::manufacturingWorkflowSteps())
        steps.push_back(std::move(step));
#endif
    for (vg::tour::TourStep& step : vg::tour::golfSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::balanceSteps())
        steps.push_back(std::move(step));
    // The isometric results follow the live page's IMTP recording, before the other devices.
    for (vg::tour::TourStep& step : vg::tour::liveIsometricSteps()) {
        const bool imtp = step.name == QStringLiteral("isometric-three-imtp-with-bodyweight");
        steps.push_back(std::move(step));
        if (imtp) {
            for (vg::tour::TourStep& results : vg::tour::isometricResultsSteps())
                steps.push_back(std::move(results));
        }
    }
    // Last: the simulated plate, then the simulated Bluetooth hub, which stays connected.
    for (vg::tour::TourStep& step : vg::tour::liveJumpSteps())
        steps.push_back(std::move(step));
    for (vg::tour::TourStep& step : vg::tour::bluetoothHubSteps())
        steps.push_back(std::move(step));
    const int result = tour.run<vg::tour::TourContext>(
        context, steps, [](vg::tour::TourContext& c) -> QWidget* { return &c.app->window(); });
    // The window goes without asking again: the tour is over.
    context.app.reset();
    return result;
}
