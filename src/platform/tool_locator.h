#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string>

namespace vg {

// Where one external tool may be found.
struct ToolDescription {
    // The tool's name in messages and logs ("CP210xSMT", "esptool", "python3").
    std::string name;
    // The program's file name, with the platform's suffix ("esptool.exe" on Windows).
    QString fileName;
    // The key of the setting that names the program's absolute path.
    std::string settingKey;
    // The tool's folder inside the tools folder ("esp32_programming"); empty for tools that
    // never live there.
    QString toolsSubfolder;
    // Absolute folders where the tool's installer puts it, tried in order.
    QStringList installFolders;
    // Whether the PATH's absolute entries are searched last (only for tools that are
    // ordinarily found through the PATH, such as a Python interpreter).
    bool searchPath = false;

    // `base` with ".exe" appended on Windows.
    static QString executableName(const QString& base);
};

// What a search found.
struct ToolLocation {
    // The absolute path of the program to run; absent when it was not found.
    std::optional<QString> path;
    // Where the tools folder's layout puts the program (also when it was found elsewhere).
    QString expectedPath;
    // Every place looked at, in order.
    QStringList searched;
    // For a missing tool: names the tool, where it was looked for and the setting.
    std::string missingText;

    bool found() const { return path.has_value(); }
};

// The settings the locator reads.
struct ToolLocatorSettings {
    // Absolute folder of the tools; empty means "tools" beside the executable.
    QString toolsFolder;
    // Setting key → absolute path of a tool.
    std::map<std::string, QString> toolPaths;
};

// Finds external tools by absolute path, never below the working directory and never by a
// bare name: first the tool's own setting, then its place in the tools folder, then its known
// install folders, then — only for tools found through the PATH — the PATH's absolute entries.
// Every path it hands out is logged.
class ToolLocator {
  public:
    // The setting key of the tools folder.
    static constexpr const char* toolsFolderSettingKey = "tools.folder";

    // `applicationFolder` holds the executable (the default tools folder lies beside it);
    // `pathEntries` are the PATH's entries (the process's own PATH by default).
    explicit ToolLocator(ToolLocatorSettings settings = {}, QString applicationFolder = {},
                         std::optional<QStringList> pathEntries = std::nullopt);

    // The absolute tools folder (it need not exist).
    const QString& toolsFolder() const { return toolsFolder_; }
    // A path inside the tools folder ("esp32_programming/nvs_partition.bin").
    QString inToolsFolder(const QString& relativePath) const;

    ToolLocation locate(const ToolDescription& description) const;

  private:
    ToolLocatorSettings settings_;
    QString toolsFolder_;
    QStringList pathEntries_;
};

}  // namespace vg
