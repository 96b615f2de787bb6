/*
 * Turns a tool's description into an ordered list of absolute candidate paths and takes the first
 * that is an executable file. The constructor settles the tools folder and the PATH entries once,
 * while each locate() call checks the disk anew. Relative entries are dropped on the way, with a
 * log line when they come from a setting. A search that finds nothing is no exception: the result
 * carries a text that says where it looked.
 */
#include "platform/tool_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "core/debug_log.h"

namespace vg {

namespace {

constexpr const char* kToolLocatorComponent = "ToolLocator";

// Both tests are needed, because a folder can carry the execute permission too.
bool isProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Empty entries are skipped because on Unix an empty PATH entry stands for the working directory.
QStringList environmentPath() {
    const QString path = QProcessEnvironment::systemEnvironment().value("PATH");
    return path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

}  // namespace

QString ToolDescription::executableName(const QString& base) {
#ifdef Q_OS_WIN
    return base + ".exe";
#else
    return base;
#endif
}

// An empty pathEntries list is kept as a PATH without entries; only nullopt brings in the
// process's own PATH.
ToolLocator::ToolLocator(ToolLocatorSettings settings, QString applicationFolder,
                         std::optional<QStringList> pathEntries)
    : settings_(std::move(settings)), pathEntries_(pathEntries ? *pathEntries : environmentPath()) {
    if (applicationFolder.isEmpty() && QCoreApplication::instance() != nullptr)
        applicationFolder = QCoreApplication::applicationDirPath();
    const QString configured = settings_.toolsFolder;
    // An empty setting is not an absolute path either, so it takes the default branch like a
    // relative one; only the relative one is logged below.
    toolsFolder_ = QDir::isAbsolutePath(configured)
                       ? QDir::cleanPath(configured)
                       : QDir::cleanPath(QDir(applicationFolder).absoluteFilePath("tools"));
    if (!configured.isEmpty() && !QDir::isAbsolutePath(configured))
        DebugLog::write(kToolLocatorComponent, "Ignoring the relative tools folder \"" +
                                                   configured.toStdString() + "\"; using " +
                                                   toolsFolder_.toStdString());
}

QString ToolLocator::inToolsFolder(const QString& relativePath) const {
    return QDir::cleanPath(toolsFolder_ + "/" + relativePath);
}

ToolLocation ToolLocator::locate(const ToolDescription& description) const {
    ToolLocation location;
    // Filled in before the search, so the caller gets it whatever the outcome; it stays empty for
    // a tool without a subfolder.
    if (!description.toolsSubfolder.isEmpty())
        location.expectedPath =
            inToolsFolder(description.toolsSubfolder + "/" + description.fileName);

    QStringList candidates;
    const auto setting = settings_.toolPaths.find(description.settingKey);
    // A configured path is only the first candidate: if it names no program, the search goes on
    // with the other places.
    if (setting != settings_.toolPaths.end() && !setting->second.isEmpty()) {
        if (QDir::isAbsolutePath(setting->second))
            candidates << QDir::cleanPath(setting->second);
        else
            DebugLog::write(kToolLocatorComponent, "Ignoring the relative path \"" +
                                                       setting->second.toStdString() +
                                                       "\" of setting " + description.settingKey);
    }
    if (!location.expectedPath.isEmpty())
        candidates << location.expectedPath;
    for (const QString& folder : description.installFolders)
        if (QDir::isAbsolutePath(folder))
            candidates << QDir::cleanPath(folder + "/" + description.fileName);
    if (description.searchPath)
        for (const QString& entry : pathEntries_)
            if (QDir::isAbsolutePath(entry))
                candidates << QDir::cleanPath(entry + "/" + description.fileName);

    // The order of the candidates is the priority. They were cleaned when added, so the folders
    // "/opt/x" and "/opt/x/" give the same path, which is tested and listed once.
    for (const QString& candidate : candidates) {
        if (location.searched.contains(candidate))
            continue;
        // Recorded before the test, so a program that is found is the last entry of the list.
        location.searched << candidate;
        if (isProgram(candidate)) {
            location.path = candidate;
            DebugLog::write(kToolLocatorComponent,
                            description.name + ": " + candidate.toStdString());
            return location;
        }
    }
    // With no place to look (no tools-folder place, no install folder, an empty PATH) only the
    // setting can name the program; the text says so rather than listing nothing.
    location.missingText =
        description.name +
        (location.searched.isEmpty()
             ? std::string(" not found: there is no place to look for it")
             : " not found; looked in: " + location.searched.join(", ").toStdString()) +
        ". Set \"" + description.settingKey + "\" to its path.";
    DebugLog::write(kToolLocatorComponent, location.missingText);
    return location;
}

}  // namespace vg
