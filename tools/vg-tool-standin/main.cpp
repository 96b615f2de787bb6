// A stand-in for an external tool (a flasher, a bridge programmer, a Python interpreter).
//
// Copied as <folder>/<name>, it reads its script from <folder>/<name>.standin.json, appends one
// JSON line per call to <folder>/<name>.standin.log ({"args": [...], "cwd": "...", "pid": n})
// and plays the first script entry whose "whenArgs" texts each occur in some argument:
//
//   {"entries": [
//     {"whenArgs": ["--list"],
//      "output": [{"stdout": "a piece"}, {"stdoutHex": "41ff"}, {"stderr": "another"},
//                 {"file": "name", "text": "..."}, {"file": "name", "hex": "fffe41"},
//                 {"waitForFile": "/absolute/path"}],
//      "exitCode": 0,
//      "hang": false}
//   ]}
//
// Output pieces are written one by one, unbuffered; files are written relative to the working
// directory; "waitForFile" holds the output there until the test creates that file, so a test
// can act while the tool is still running. With "hang" the program waits after its output
// until it is killed. Without a
// matching entry (or without a script) it exits with code 0 and prints nothing.
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path ownPath(const char* argv0) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self;
    return fs::absolute(argv0);
}

void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A single value where a list is expected counts as a list of one.
nlohmann::json asList(const nlohmann::json& value) {
    return value.is_array() ? value : nlohmann::json::array({value});
}

bool matches(const nlohmann::json& entry, const std::vector<std::string>& args) {
    if (!entry.contains("whenArgs"))
        return true;
    for (const auto& wanted : asList(entry["whenArgs"])) {
        const std::string text = wanted.get<std::string>();
        bool found = false;
        for (const std::string& arg : args)
            found = found || arg.find(text) != std::string::npos;
        if (!found)
            return false;
    }
    return true;
}

void play(const nlohmann::json& step) {
    if (step.contains("waitForFile")) {
        const fs::path gate = step["waitForFile"].get<std::string>();
        std::error_code error;
        while (!fs::exists(gate, error))
            ::usleep(10000);
    }
    if (step.contains("stdout"))
        writeAll(STDOUT_FILENO, step["stdout"].get<std::string>());
    if (step.contains("stdoutHex"))
        writeAll(STDOUT_FILENO, fromHex(step["stdoutHex"].get<std::string>()));
    if (step.contains("stderr"))
        writeAll(STDERR_FILENO, step["stderr"].get<std::string>());
    if (step.contains("file")) {
        const std::string bytes = step.contains("hex") ? fromHex(step["hex"].get<std::string>())
                                                       : step.value("text", std::string());
        std::ofstream(step["file"].get<std::string>(), std::ios::binary) << bytes;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path self = ownPath(argv[0]);
    std::vector<std::string> args(argv + 1, argv + argc);

    {
        std::error_code error;
        const fs::path cwd = fs::current_path(error);
        nlohmann::json line = {{"args", args}, {"cwd", cwd.string()}, {"pid", ::getpid()}};
        std::ofstream(self.string() + ".standin.log", std::ios::app) << line.dump() << "\n";
    }

    std::ifstream scriptFile(self.string() + ".standin.json");
    if (!scriptFile)
        return 0;
    nlohmann::json script;
    try {
        script = nlohmann::json::parse(scriptFile);
    } catch (const std::exception& e) {
        std::cerr << "vg-tool-standin: bad script: " << e.what() << "\n";
        return 99;
    }

    for (const auto& entry : script.value("entries", nlohmann::json::array())) {
        if (!matches(entry, args))
            continue;
        for (const auto& step : asList(entry.value("output", nlohmann::json::array())))
            play(step);
        if (entry.value("hang", false))
            for (;;)
                ::pause();
        return entry.value("exitCode", 0);
    }
    return 0;
}
