// vg-tour: the application driven offscreen along its main road, against vg-cloud on
// loopback. Each step is checked and pictured as NN-name.png; the first step that fails is
// named on standard error and the program exits 1.
//
//   vg-tour --out FOLDER
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "app/application.h"
#include "app/main_window.h"
#include "tour_context.h"

namespace {

// An offscreen screen of 1920 x 1080, so that the window opens as on a desktop.
void useOffscreenDesktop(const QString& folder) {
    const QString config = QDir(folder).filePath(QStringLiteral("offscreen-screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"screens": [{"name": "tour", "x": 0, "y": 0, "width": 1920,
                       "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

}  // namespace

namespace vg::tour {

void TourContext::start(const QString& demoSeed) {
    cloud::ServerOptions cloudOptions;
    cloudOptions.dataDir = folder.filePath(QStringLiteral("cloud"));
    cloudOptions.seedFile = demoSeed;
    cloud = std::make_unique<cloud::Server>(Clock::system(), cloudOptions);
    // A newer version than this build's is out: the start shows the update message.
    recommendVersion(*cloud, QStringLiteral("2.9.0"));
    const QString base = cloud->baseUrl().toString();

    AppOptions options;
    BuildSettings& settings = options.settings;
    settings.identityUrl = base + QStringLiteral("/identity/v1/");
    settings.tokenUrl = base + QStringLiteral("/token/v1/");
    settings.databaseUrl = base + QStringLiteral("/db/");
    settings.functionsBaseUrl = base + QStringLiteral("/functions");
    settings.storageUrl = base + QStringLiteral("/storage/o/");
    settings.webApiKey = cloud->apiKeys().value(0);
    settings.crashDsn = QStringLiteral("http://%1@127.0.0.1:%2/vigrant")
                            .arg(cloud->crashKeys().value(0))
                            .arg(cloud->port());
    settings.credentialStore = QStringLiteral("memory");
    // No adapter on the machines the tour runs on: the simulated devices are in range.
    settings.bluetoothCentral = QStringLiteral("simulated");
    settings.preferencesFolder = folder.filePath(QStringLiteral("preferences"));
    options.executableFolder = QCoreApplication::applicationDirPath();
#ifdef VG_TOUR_MANUFACTURING
    prepareWorkshop(*this, options);
#endif
    app = std::make_unique<Application>(std::move(options));
    app->start();
    if (!Tour::waitUntil([this] { return app->isStarted(); }))
        throw std::runtime_error("start-up did not finish");
}

}  // namespace vg::tour

// LeakSanitizer, in the sanitized test build: fontconfig keeps what it allocates for a font
// fallback until the process ends. That memory is the system library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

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
    useOffscreenDesktop(output);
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
    // Last: the simulated plate stays connected.
    for (vg::tour::TourStep& step : vg::tour::liveJumpSteps())
        steps.push_back(std::move(step));
    const int result = tour.run<vg::tour::TourContext>(
        context, steps, [](vg::tour::TourContext& c) -> QWidget* { return &c.app->window(); });
    // The window goes without asking again: the tour is over.
    context.app.reset();
    return result;
}
