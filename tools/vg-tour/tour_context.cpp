// The tour's context: vg-cloud with the demo seed in-process and the application started
// against it, offscreen on a desktop-sized screen.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <stdexcept>

#include "app/application.h"
#include "app/main_window.h"
#include "tour_context.h"

namespace vg::tour {

void useOffscreenDesktop(const QString& folder) {
    const QString config = QDir(folder).filePath(QStringLiteral("offscreen-screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"screens": [{"name": "tour", "x": 0, "y": 0, "width": 1920,
                       "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

void useOwnConfigFolder(const QString& folder) {
    QDir config(QDir(folder).filePath(QStringLiteral("config")));
    config.removeRecursively();
    QDir().mkpath(config.path());
    qputenv("XDG_CONFIG_HOME", config.absolutePath().toLocal8Bit());
}

void TourContext::start(const QString& demoSeed) {
    cloud::ServerOptions cloudOptions;
    cloudOptions.dataDir = folder.filePath(QStringLiteral("cloud"));
    cloudOptions.seedFile = demoSeed;
    cloudOptions.keepRequestLog = keepRequestLog;
    // The demo users' passwords are hashed at the start of every run (and checked at each
    // sign-in): with the seed's count that is most of a short run's work, and shows nothing.
    cloudOptions.passwordIterations = 1000;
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
    // The maker's site, as an installation has it: "Update now" and the info-sheet template
    // lead there.
    settings.downloadPage = base + QStringLiteral("/");
    settings.webApiKey = cloud->apiKeys().value(0);
    settings.crashDsn = QStringLiteral("http://%1@127.0.0.1:%2/vigrant")
                            .arg(cloud->crashKeys().value(0))
                            .arg(cloud->port());
    settings.credentialStore = QStringLiteral("memory");
    // No adapter on the machines the tour runs on: the simulated devices are in range.
    settings.bluetoothCentral = QStringLiteral("simulated");
    settings.preferencesFolder = folder.filePath(QStringLiteral("preferences"));
    options.executableFolder = QCoreApplication::applicationDirPath();
    options.fileLauncher = fileLauncher;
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
// fallback until the process ends. That memory is the system library's, not ours. (Defined
// here, beside what every program of the tour's steps calls, so that each links it.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
