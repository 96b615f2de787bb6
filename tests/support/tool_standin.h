#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>
#include <vector>

namespace vg::test {

// One call of a stand-in tool, as it logged it.
struct StandinCall {
    QStringList args;
    QString cwd;
    long long pid = 0;
};

// A copy of tools/vg-tool-standin installed under a tool's name (see its main.cpp for the
// script format): a test puts it where the tool locator looks, scripts what it does and reads
// back how it was called.
class ToolStandin {
  public:
    // Copies the stand-in to `path` (creating the folders) and makes it executable.
    explicit ToolStandin(QString path);

    const QString& path() const { return path_; }

    // Replaces the script with these entries (a JSON array of entry objects).
    void script(const nlohmann::json& entries) const;
    // Every call so far, oldest first.
    std::vector<StandinCall> calls() const;

  private:
    QString path_;
};

// True when a process with this id is still running (zombies count as gone).
bool processIsAlive(long long pid);

}  // namespace vg::test
