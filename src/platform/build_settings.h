#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace vg {

// The settings of the build: where the cloud is, the keys the build ships with, the version.
// Their values come from the CMake cache when the build is configured (VG_DATABASE_URL, …;
// empty unless given, version 2.8.0 and build 77 by default) and may be overridden for one run
// by a JSON settings file (`vigrant --settings FILE`), which also chooses where the
// application keeps its credentials, finds its assets and tools and stores its preferences.
// No key or secret is ever written into the source.
struct BuildSettings {
    // Cloud base URLs, without a trailing slash unless noted.
    QString identityUrl;       // sign-in endpoint base ("…/identity/v1")
    QString tokenUrl;          // token refresh endpoint base ("…/token/v1")
    QString databaseUrl;       // realtime database base, ending with "/"
    QString functionsBaseUrl;  // cloud functions base
    QString storageUrl;        // storage objects base
    QString cloudUrl;          // the web portal, ending with "/"
    QString webApiKey;         // the cloud project's web API key
    QString crashDsn;          // crash-report DSN; empty turns reporting off
    QString downloadPage;      // where a newer version is downloaded
    QString supportEmail;
    QString version;
    QString build;

    // Where the session's tokens are kept: the system keychain ("system") or memory only
    // ("memory", for headless runs).
    QString credentialStore = QStringLiteral("system");
    // The Bluetooth central: the computer's adapter ("system") or a simulated one with a cable
    // device and a wireless hub in range ("simulated", for runs without an adapter).
    QString bluetoothCentral = QStringLiteral("system");
    // The assets folder; empty: data/ beside the executable, else the source tree's assets/.
    QString assetsFolder;
    // The folder of the preferences file; empty: the application-data folder.
    QString preferencesFolder;
    // The folder of the device firmware images, laid out as tenvo/…, vg_wireless/…,
    // stadex/…, adlox_harnex/…; empty (the default): "firmware" beside the executable, where
    // an installation puts them. While it is missing or empty no update is offered, and the
    // firmware texts say that no images are installed and where they go.
    QString firmwareFolder;
    // The text the devices' serial bootloaders expect in their INIT packet.
    QString bootloaderInitText;
    // The folder of the external programming tools (esptool, CP210xSMT, …); empty: "tools"
    // beside the executable.
    QString toolsFolder;
    // Absolute paths of single tools by the key of their setting ("tools.python" → …), which
    // the tool locator tries before any folder; relative paths in the settings file are read
    // from the file's own folder.
    std::map<QString, QString> toolPaths;
    // The folder of the firmware integration test scripts; empty:
    // submodules/vigrant_cloud_models/test/firmware_testing_scripts beside the executable.
    QString firmwareTestScriptFolder;

    // The maker's texts on the device labels: the country printed after "Made in", the two
    // address lines (street; postcode, city and country code) and the two contact lines (web
    // address; support e-mail). Neutral placeholders unless the build names them.
    QString originCountry;
    QStringList makerAddressLines;
    QStringList makerContactLines;

    // The values the build was configured with.
    static BuildSettings compiledIn();

    // `base` overridden by the members of the JSON object in the file. Every member is a
    // text, but the maker's address and contact lines, which are lists of texts; relative
    // folders are taken relative to the file's folder. Throws
    // std::runtime_error naming the file for an unreadable file, one that is not a regular file
    // (a folder, a device, a pipe) or is larger than kLargestFile, invalid JSON, an unknown
    // member, a member of the wrong type, a credential store other than "system" and "memory",
    // or a Bluetooth central other than "system" and "simulated".
    static BuildSettings readFile(const QString& path, BuildSettings base);
    // The largest settings file read.
    static constexpr qint64 kLargestFile = 1024 * 1024;

    // "2.8.0+77"
    QString versionWithBuild() const;

    friend bool operator==(const BuildSettings&, const BuildSettings&) = default;
};

}  // namespace vg
