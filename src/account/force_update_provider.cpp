/*
 * Checks the running version against the version record in the realtime database and offers an
 * update when the recommended one is newer. The constructor starts the read without waiting for
 * it; the reply fills versions_, which the getters look up on every call, so their answers change
 * once it arrives. A newer recommended version queues a second coroutine that waits for the window
 * and shows the message. Both coroutines can outlive the provider, so they hold a QPointer to it
 * and test it after waiting, before they touch its members again.
 */
#include "account/force_update_provider.h"

#include <QPointer>
#include <QTimer>

#include "core/debug_log.h"
#include "core/semantic_version.h"
#include "l10n/app_localizations.h"
#include "platform/dialog_host.h"
#include "platform/file_launcher.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

constexpr const char* kZeroVersion = "0.0.0";
// A slate bar, as the neutral messages of the window.
constexpr quint32 kUpdateBarColor = 0xFF37474F;

// Single exit for this provider's log lines, turning the QString into the UTF-8 std::string handed
// to DebugLog.
void logUpdateLine(const QString& message) {
    DebugLog::write(message.toStdString());
}

// Position of a key in versionKeys, which is also its slot in versions_:
// "linux_recommended_version" gives 6. An unknown key gives size(), one past the last slot, so a
// caller that takes arbitrary keys must test the result before indexing.
std::size_t updateVersionIndex(const QString& key) {
    for (std::size_t i = 0; i < ForceUpdateProvider::versionKeys.size(); ++i) {
        if (key == QLatin1String(ForceUpdateProvider::versionKeys[i]))
            return i;
    }
    return ForceUpdateProvider::versionKeys.size();
}

// Compares by semantic version rather than by text, so 2.10.0 is newer than 2.9.0. Equal versions
// are not newer. A malformed candidate counts as 0.0.0 and so triggers nothing against a normal
// version, while a malformed current version makes any release above 0.0.0 look newer.
bool isNewerVersion(const QString& candidate, const QString& current) {
    return SemanticVersion::parseOrZero(candidate.toStdString()) >
           SemanticVersion::parseOrZero(current.toStdString());
}

}  // namespace

ForceUpdateProvider::ForceUpdateProvider(const BuildSettings& settings, HttpClient http,
                                         DialogHost& dialogs, FileLauncher& launcher,
                                         std::function<bool()> hasWindow, QObject* parent)
    : QObject(parent),
      currentVersion_(QStringLiteral("2.0.0")),
      currentBuildNumber_(QStringLiteral("0")),
      downloadPage_(settings.downloadPage),
      database_(Urls(settings), std::move(http)),
      dialogs_(dialogs),
      launcher_(launcher),
      hasWindow_(std::move(hasWindow)) {
    versions_.fill(QString::fromLatin1(kZeroVersion));
    // An empty setting leaves the fallback from the initialiser list in place, so the version and
    // build texts are not blanked by a build without them.
    if (!settings.version.isEmpty())
        currentVersion_ = settings.version;
    if (!settings.build.isEmpty())
        currentBuildNumber_ = settings.build;
    // Must stay last: a QCoro task runs at once up to its first suspension, so the log line in it
    // already reads the version and build set above, and versions_ has to hold its zeros before a
    // reply can fill it.
    runDetached(initializeForWindowsOrLinux(), "ForceUpdateProvider", "Reading the versions");
}

QString ForceUpdateProvider::platformName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

QString ForceUpdateProvider::version(const char* key) const {
    const std::size_t index = updateVersionIndex(QString::fromLatin1(key));
    return index < versions_.size() ? versions_[index] : QString::fromLatin1(kZeroVersion);
}

const QString& ForceUpdateProvider::recommendedVersion() const {
    // Indexes without a bounds check. That holds because platformName() returns only windows,
    // macos or linux, and versionKeys has both keys for each; a new platform name needs its pair
    // added there first.
    return versions_[updateVersionIndex(platformName() + QStringLiteral("_recommended_version"))];
}

const QString& ForceUpdateProvider::requiredVersion() const {
    return versions_[updateVersionIndex(platformName() + QStringLiteral("_required_version"))];
}

bool ForceUpdateProvider::isUpdateRequired() const {
    return isNewerVersion(requiredVersion(), currentVersion_);
}

bool ForceUpdateProvider::isUpdateRecommended() const {
    return isNewerVersion(recommendedVersion(), currentVersion_);
}

QString ForceUpdateProvider::latestRecommendedVersion() const {
    return recommendedVersion();
}

QString ForceUpdateProvider::currentVersionWithBuild() const {
    return currentVersion_ + QStringLiteral(" (") + currentBuildNumber_ + QLatin1Char(')');
}

void ForceUpdateProvider::launchAppOrPlayStore() {
    const QUrl page(downloadPage_);
    // The address is tested before the launcher is asked, so an unusable one never reaches it. A
    // refusal by the launcher ends in the same log line, and the caller is told nothing.
    if (!page.isValid() || page.isEmpty() || !launcher_.openUrl(page))
        logUpdateLine(QStringLiteral("ForceUpdateProvider - could not open the download page"));
}

QCoro::Task<> ForceUpdateProvider::initializeForWindowsOrLinux() {
    // initializing_ covers calls made while the request is under way, initialized_ those after it.
    // A second caller returns at once and does not wait for the first one's result; changed()
    // tells when that is in.
    if (initialized_ || initializing_)
        co_return;
    initializing_ = true;
    const QPointer<ForceUpdateProvider> self(this);
    logUpdateLine(QStringLiteral("currentVersion: ") + currentVersionWithBuild() +
                  QStringLiteral(" (") + platformName() + QLatin1Char(')'));
    const QString path = QString::fromLatin1(recordPath);
    // A copy: the provider may go while the request runs.
    const CloudDatabase database = database_;
    try {
        QCoro::Task<HttpResponse> reading = database.getPublic(path.split(QLatin1Char('/')));
        const HttpResponse response = co_await std::move(reading);
        if (!self)
            co_return;
        nlohmann::ordered_json record;
        if (response.statusCode == 200) {
            try {
                record = nlohmann::ordered_json::parse(
                    response.body.constData(), response.body.constData() + response.body.size());
            } catch (const nlohmann::json::exception&) {
                // A body that does not parse becomes null and so takes the "No data" branch below,
                // the same as a body that is a plain null. The versions then keep their zeros.
                record = nullptr;
            }
            if (record.is_object())
                updateVersions(record);
            else
                logUpdateLine(QStringLiteral("initializeForWindows - No data at path: ") + path);
        } else {
            logUpdateLine(QStringLiteral("initializeForWindows - Failed to load data: %1")
                              .arg(response.statusCode));
        }
    } catch (const std::exception& e) {
        // The request may also fail after the provider has gone, so the check is needed on this
        // path as well as after the await.
        if (!self)
            co_return;
        logUpdateLine(QStringLiteral("initializeForWindows - Error fetching data: ") +
                      QString::fromUtf8(e.what()));
    }
    // Success and failure both end here. A failed read therefore counts as initialised too and is
    // not repeated by later calls, and changed() is emitted even if no version was read.
    initializing_ = false;
    initialized_ = true;
    emit changed();
}

void ForceUpdateProvider::updateVersions(const nlohmann::ordered_json& record) {
    QStringList read;
    for (std::size_t i = 0; i < versionKeys.size(); ++i) {
        const auto value = record.find(versionKeys[i]);
        // A missing or null key is skipped and keeps its 0.0.0, and the reading goes on; only a
        // value of another type ends it.
        if (value == record.end() || value->is_null())
            continue;
        if (!value->is_string()) {
            // The keys after a bad one stay unread, as the record is read in one go.
            logUpdateLine(QStringLiteral("ForceUpdateProvider - ") +
                          QString::fromLatin1(versionKeys[i]) +
                          QStringLiteral(" is not a text; the versions after it stay 0.0.0"));
            // For example, a number under "ios_required_version" keeps the three versions read
            // before it and leaves the windows and linux pairs at 0.0.0.
            break;
        }
        versions_[i] = QString::fromStdString(value->get<std::string>());
    }
    // Logs all the slots, including the ones not read, so the line shows what the comparisons will
    // really use.
    for (std::size_t i = 0; i < versionKeys.size(); ++i)
        read << QString::fromLatin1(versionKeys[i]) + QLatin1Char('=') + versions_[i];
    logUpdateLine(QStringLiteral("got versions from path ") + QString::fromLatin1(recordPath) +
                  QStringLiteral(": ") + read.join(QStringLiteral(", ")));
    // Deferring also lets the calling coroutine set initialized_ and emit changed() before the
    // message starts. With this as the timer's context, Qt drops the call if the provider is
    // destroyed first.
    if (isUpdateRecommended()) {
        // After the next frame: once the event loop has drawn what start-up built.
        QTimer::singleShot(0, this, [this] {
            runDetached(showUpdateRecommendedMessage(), "ForceUpdateProvider",
                        "Showing the update message");
        });
    }
}

QCoro::Task<> ForceUpdateProvider::showUpdateRecommendedMessage() {
    const QPointer<ForceUpdateProvider> self(this);
    Clock& clock = database_.http().clock();
    co_await clock.sleepFor(messageDelay);
    // Counts the polling time only, not the messageDelay already slept. At 100 ms a step the limit
    // of 20 s is reached after 200 sleeps; the window is tested once more after the last of them
    // before giving up.
    std::chrono::milliseconds waited{0};
    // self comes first because hasWindow_ is a member and must not be called once the provider has
    // gone.
    while (self && !hasWindow_()) {
        if (waited >= windowWaitLimit) {
            logUpdateLine(
                QStringLiteral("ForceUpdateProvider - _showUpdateRecommendedFlushbar: Timeout"));
            co_return;
        }
        co_await clock.sleepFor(windowPollInterval);
        waited += windowPollInterval;
    }
    // The loop ends either because the window is there or because the provider has gone; only the
    // first may go on to dialogs_.
    if (!self)
        co_return;
    const auto texts = AppLocalizations::of();
    TitledSnackbar bar;
    bar.title = QString::fromStdString(texts->updateAvailable());
    bar.message = QString::fromStdString(texts->newVersionAvailable()) + QStringLiteral(" (") +
                  latestRecommendedVersion() + QLatin1Char(')');
    bar.color = kUpdateBarColor;
    bar.position = SnackbarPosition::bottom;
    bar.duration = messageDuration;
    bar.icon = QStringLiteral("info_outline");
    // The button can be pressed as long as the bar is up, possibly after the provider has gone, so
    // the action holds the QPointer and not a bare this.
    bar.action = SnackbarAction{QString::fromStdString(texts->updateNow()), [self] {
                                    if (self)
                                        self->launchAppOrPlayStore();
                                }};
    dialogs_.showSnackbar(std::move(bar));
}

}  // namespace vg

#include "moc_force_update_provider.cpp"
