#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "account/cloud_database.h"
#include "platform/build_settings.h"
#include "platform/http_client.h"

namespace vg {

class DialogHost;
class FileLauncher;

// The running version against the version record of the realtime database
// ("vigrant_versions/vigrant_2"): the recommended and the required version per platform. Read
// once, at construction, without being awaited; until then (and when it cannot be read within
// the database's time limits) every version is "0.0.0", so nothing is required or
// recommended. The pair of the platform this program runs on counts ("linux_…" on Linux,
// "windows_…" on Windows). Versions compare as semantic versions; a text that is not one counts
// as 0.0.0. When an update is recommended, a message with an "Update now" button shows at the
// bottom of the window, 500 ms after the next frame (once the window is there, waiting for it
// at most 20 s). changed() follows every change.
class ForceUpdateProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* recordPath = "vigrant_versions/vigrant_2";
    static constexpr std::chrono::milliseconds messageDelay{500};
    static constexpr std::chrono::milliseconds windowPollInterval{100};
    static constexpr std::chrono::seconds windowWaitLimit{20};
    static constexpr std::chrono::seconds messageDuration{10};

    // The record's keys in the order they are read.
    static constexpr std::array<const char*, 8> versionKeys{
        "macos_recommended_version", "macos_required_version",      "ios_recommended_version",
        "ios_required_version",      "windows_recommended_version", "windows_required_version",
        "linux_recommended_version", "linux_required_version"};

    // `hasWindow` tells whether the window the message is shown over is there.
    ForceUpdateProvider(const BuildSettings& settings, HttpClient http, DialogHost& dialogs,
                        FileLauncher& launcher, std::function<bool()> hasWindow,
                        QObject* parent = nullptr);

    bool isInitialized() const { return initialized_; }
    bool isUpdateRequired() const;
    bool isUpdateRecommended() const;
    QString latestRecommendedVersion() const;
    const QString& currentVersion() const { return currentVersion_; }
    // "2.8.0 (77)"
    QString currentVersionWithBuild() const;
    // A version of the record by its key; "0.0.0" for one not read.
    QString version(const char* key) const;
    // Opens the download page in the browser.
    void launchAppOrPlayStore();

    // "windows", "linux" or "macos": whose pair counts.
    static QString platformName();

    // Reads the record; does nothing when it has been read (or tried) already.
    QCoro::Task<> initializeForWindowsOrLinux();

  signals:
    void changed();

  private:
    void updateVersions(const nlohmann::ordered_json& record);
    QCoro::Task<> showUpdateRecommendedMessage();
    const QString& recommendedVersion() const;
    const QString& requiredVersion() const;

    QString currentVersion_;
    QString currentBuildNumber_;
    QString downloadPage_;
    CloudDatabase database_;
    DialogHost& dialogs_;
    FileLauncher& launcher_;
    std::function<bool()> hasWindow_;
    std::array<QString, versionKeys.size()> versions_;
    bool initialized_ = false;
    bool initializing_ = false;
};

}  // namespace vg
