/*
 * Builds the settings in two layers: the values compiled into the program, then those a JSON file
 * overrides. Reading the file checks its size and syntax, matches each member against tables that
 * tie a JSON key to a field, and finally checks the fields that allow just a few values. Every
 * refusal goes through one helper that throws with the file's path, so the first problem found
 * ends the reading. Keys are matched exactly, including their case.
 */
#include "platform/build_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <stdexcept>

#include "platform/build_settings_values.h"
#include "platform/small_file.h"

namespace vg {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    // Both places are filled by one arg() call, so a "%2" that happens to be in the path is not
    // replaced by the reason.
    throw std::runtime_error(QStringLiteral("Settings file %1: %2")
                                 .arg(QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}

// A folder or file named by the settings file: relative paths are read from the file's own folder.
QString folderOf(const QString& settingsPath, const QString& folder) {
    // An empty folder stays empty, because empty means "use the default place"; joined to the
    // file's folder it would become a real path.
    if (folder.isEmpty() || QDir::isAbsolutePath(folder))
        return folder;
    // For /etc/app/run.json, "../tools" becomes /etc/app/../tools and is cleaned to /etc/tools.
    // The working directory plays no part unless the settings path itself is relative.
    return QDir::cleanPath(QFileInfo(settingsPath).absoluteDir().filePath(folder));
}

// Splits a compiled-in text at semicolons and drops empty parts: "a;;b" gives two lines, and an
// empty text gives none.
QStringList linesOf(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A list of texts of the settings file.
QStringList textList(const QString& path, const QString& key, const QJsonValue& value) {
    QStringList texts;
    if (!value.isArray())
        fail(path, QStringLiteral("\"%1\" must be a list of texts").arg(key));
    // An empty list passes and gives no lines, so a file can clear the lines of the base settings.
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isString())
            fail(path, QStringLiteral("\"%1\" must be a list of texts").arg(key));
        texts << entry.toString();
    }
    return texts;
}

// The tool paths of the settings file: an object of texts.
std::map<QString, QString> toolPathsOf(const QString& path, const QJsonValue& value) {
    const QString error = QStringLiteral("\"toolPaths\" must be an object of texts");
    if (!value.isObject())
        fail(path, error);
    std::map<QString, QString> paths;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An empty path is refused here, unlike an empty folder setting: folderOf() would pass it
        // on unchanged as the path of a tool.
        if (!it.value().isString() || it.value().toString().isEmpty())
            fail(path, error);
        paths[it.key()] = folderOf(path, it.value().toString());
    }
    return paths;
}

}  // namespace

// Fields not assigned here keep the initial values of their declarations, such as "system" for the
// credential store and an empty assets folder.
BuildSettings BuildSettings::compiledIn() {
    namespace v = build_settings_values;
    BuildSettings settings;
    settings.identityUrl = QString::fromUtf8(v::identityUrl);
    settings.tokenUrl = QString::fromUtf8(v::tokenUrl);
    settings.databaseUrl = QString::fromUtf8(v::databaseUrl);
    settings.functionsBaseUrl = QString::fromUtf8(v::functionsBaseUrl);
    settings.storageUrl = QString::fromUtf8(v::storageUrl);
    settings.cloudUrl = QString::fromUtf8(v::cloudUrl);
    settings.webApiKey = QString::fromUtf8(v::webApiKey);
    settings.crashDsn = QString::fromUtf8(v::crashDsn);
    settings.downloadPage = QString::fromUtf8(v::downloadPage);
    settings.supportEmail = QString::fromUtf8(v::supportEmail);
    settings.version = QString::fromUtf8(v::version);
    settings.build = QString::fromUtf8(v::build);
    settings.firmwareFolder = QString::fromUtf8(v::firmwareFolder);
    settings.bootloaderInitText = QString::fromUtf8(v::bootloaderInitText);
    settings.toolsFolder = QString::fromUtf8(v::toolsFolder);
    settings.originCountry = QString::fromUtf8(v::originCountry);
    settings.makerAddressLines = linesOf(v::makerAddressLines);
    settings.makerContactLines = linesOf(v::makerContactLines);
    return settings;
}

namespace {

// Turns the reader's own error type into the one that names the settings file. No return is needed
// after the catch, since fail() never returns.
QByteArray readSettingsText(const QString& path) {
    try {
        return readSmallFile(path, BuildSettings::kLargestFile);
    } catch (const SmallFileError& e) {
        fail(path, QString::fromStdString(e.what()));
    }
}

}  // namespace

// The base is taken by value and changed member by member, so when a later member is refused the
// exception discards the half-changed copy and the caller's settings stay as they were.
BuildSettings BuildSettings::readFile(const QString& path, BuildSettings base) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readSettingsText(path), &error);
    if (error.error != QJsonParseError::NoError)
        fail(path, QStringLiteral("invalid JSON at offset %1: %2")
                       .arg(error.offset)
                       .arg(error.errorString()));
    if (!document.isObject())
        fail(path, QStringLiteral("the settings must be one JSON object"));

    // Ties each JSON key to the text field it fills. A new text setting needs a row here, or files
    // that use it are refused as unknown. The key need not equal the field's name: "functionsUrl"
    // fills functionsBaseUrl.
    const std::pair<const char*, QString BuildSettings::*> members[] = {
        {"identityUrl", &BuildSettings::identityUrl},
        {"tokenUrl", &BuildSettings::tokenUrl},
        {"databaseUrl", &BuildSettings::databaseUrl},
        {"functionsUrl", &BuildSettings::functionsBaseUrl},
        {"storageUrl", &BuildSettings::storageUrl},
        {"cloudUrl", &BuildSettings::cloudUrl},
        {"webApiKey", &BuildSettings::webApiKey},
        {"crashDsn", &BuildSettings::crashDsn},
        {"downloadPage", &BuildSettings::downloadPage},
        {"supportEmail", &BuildSettings::supportEmail},
        {"version", &BuildSettings::version},
        {"build", &BuildSettings::build},
        {"credentialStore", &BuildSettings::credentialStore},
        {"bluetoothCentral", &BuildSettings::bluetoothCentral},
        {"assetsFolder", &BuildSettings::assetsFolder},
        {"preferencesFolder", &BuildSettings::preferencesFolder},
        {"firmwareFolder", &BuildSettings::firmwareFolder},
        {"bootloaderInitText", &BuildSettings::bootloaderInitText},
        {"toolsFolder", &BuildSettings::toolsFolder},
        {"firmwareTestScriptFolder", &BuildSettings::firmwareTestScriptFolder},
        {"originCountry", &BuildSettings::originCountry},
    };
    const std::pair<const char*, QStringList BuildSettings::*> lists[] = {
        {"makerAddressLines", &BuildSettings::makerAddressLines},
        {"makerContactLines", &BuildSettings::makerContactLines},
    };
    const QJsonObject object = document.object();
    // Walks the members of the file, not the tables, so settings the file leaves out keep their
    // base value and a misspelt key is noticed.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto list = std::ranges::find_if(
            lists, [&](const auto& entry) { return it.key() == QLatin1String(entry.first); });
        if (it.key() == QLatin1String("toolPaths")) {
            // Replaces the whole map: tool paths of the base that the file does not repeat are
            // gone.
            base.toolPaths = toolPathsOf(path, it.value());
            continue;
        }
        if (list != std::end(lists)) {
            // The file's list replaces the base's lines; nothing is appended.
            base.*(list->second) = textList(path, it.key(), it.value());
            continue;
        }
        const auto member = std::ranges::find_if(
            members, [&](const auto& entry) { return it.key() == QLatin1String(entry.first); });
        if (member == std::end(members))
            fail(path, QStringLiteral("unknown setting \"%1\"").arg(it.key()));
        if (!it.value().isString())
            fail(path, QStringLiteral("\"%1\" must be a text").arg(it.key()));
        base.*(member->second) = it.value().toString();
        // Only these fields hold folders that follow the settings file. A new folder setting must
        // be added here as well as to the table, or its relative path is left as written. Values
        // inherited from the base are not touched, as this runs just for members present in the
        // file.
        if (member->second == &BuildSettings::assetsFolder ||
            member->second == &BuildSettings::preferencesFolder ||
            member->second == &BuildSettings::firmwareFolder ||
            member->second == &BuildSettings::toolsFolder ||
            member->second == &BuildSettings::firmwareTestScriptFolder)
            base.*(member->second) = folderOf(path, base.*(member->second));
    }
    // Checked after the loop, on the merged result, so an unsupported value that came with the
    // base is refused too, even when the file does not mention it. The comparison is exact:
    // "System" is refused.
    if (base.credentialStore != QLatin1String("system") &&
        base.credentialStore != QLatin1String("memory"))
        fail(path, QStringLiteral("\"credentialStore\" must be \"system\" or \"memory\""));
    if (base.bluetoothCentral != QLatin1String("system") &&
        base.bluetoothCentral != QLatin1String("simulated"))
        fail(path, QStringLiteral("\"bluetoothCentral\" must be \"system\" or \"simulated\""));
    return base;
}

QString BuildSettings::versionWithBuild() const {
    // Without a build number the plus sign is left out as well, giving "2.8.0" and not "2.8.0+".
    return build.isEmpty() ? version : version + QLatin1Char('+') + build;
}

}  // namespace vg
