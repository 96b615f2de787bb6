#include "support/tool_standin.h"

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace vg::test {

ToolStandin::ToolStandin(QString path) : path_(std::move(path)) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // QFile::copy does not overwrite, so a file left at the path would make it fail.
    QFile::remove(path_);
    if (!QFile::copy(QString::fromUtf8(VG_TOOL_STANDIN_PATH), path_))
        throw std::runtime_error("cannot copy the tool stand-in to " + path_.toStdString());
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(path_ + ".standin.log");
    QFile::remove(path_ + ".standin.json");
}

void ToolStandin::script(const nlohmann::json& entries) const {
    QFile file(path_ + ".standin.json");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the stand-in script of " + path_.toStdString());
    const std::string text = nlohmann::json{{"entries", entries}}.dump();
    file.write(text.data(), qint64(text.size()));
}

std::vector<StandinCall> ToolStandin::calls() const {
    std::vector<StandinCall> calls;
    QFile file(path_ + ".standin.log");
    // No log that can be opened counts as no calls, not as an error.
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        // Each non-blank line is one JSON object; a malformed line or a missing key throws.
        const auto json = nlohmann::json::parse(line.toStdString());
        StandinCall call;
        for (const auto& arg : json.at("args"))
            call.args << QString::fromStdString(arg.get<std::string>());
        call.cwd = QString::fromStdString(json.at("cwd").get<std::string>());
        call.pid = json.at("pid").get<long long>();
        calls.push_back(call);
    }
    return calls;
}

bool processIsAlive(long long pid) {
    QFile status(QString("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The state follows the command name in parentheses: "1234 (name) S …"; Z is a zombie.
    const QByteArray text = status.readAll();
    // The name may itself contain ")", so the last one counts: in "12 (a) b) S" the state is two
    // characters after it.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() && text[close + 2] != 'Z';
}

}  // namespace vg::test
