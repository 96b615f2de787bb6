// Carries the executable's resources and prints the arguments its command line holds, one per
// line in brackets, as UTF-8; exits with their count.
// With VG_PROBE_MODE=debug-console it instead drops its console, as a GUI program has none, opens
// one with AttachDebugConsole and reports, on the standard output it was started with, where
// standard output and standard error went before and after and whether the C++ streams work.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "host/win/command_line.h"
#include "host/win/host_console.h"

namespace {

int printArguments() {
    _setmode(_fileno(stdout), _O_BINARY);  // the lines as they are, without carriage returns
    const std::vector<std::string> arguments = vg::CommandLineToUtf8Args();
    for (const std::string& argument : arguments)
        std::printf("[%s]\n", argument.c_str());
    return static_cast<int>(arguments.size());
}

// What a standard descriptor refers to: the console is a character device, the starting
// process's pipe a pipe.
std::string kindOf(int descriptor) {
    switch (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)))) {
        case FILE_TYPE_CHAR:
            return "console";
        case FILE_TYPE_PIPE:
            return "pipe";
        default:
            return "other";
    }
}

int writeToDebugConsole() {
    // The starting process's pipe, in a handle of its own: the console's start replaces the
    // standard handles.
    HANDLE report = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(),
                    &report, 0, FALSE, DUPLICATE_SAME_ACCESS);
    // A GUI program has no console, and its C++ streams have failed on every write so far.
    FreeConsole();
    std::cout.setstate(std::ios::badbit);
    std::cerr.setstate(std::ios::badbit);
    std::string text = "before: " + kindOf(1) + " " + kindOf(2) + "\n";
    vg::AttachDebugConsole();
    text += "after: " + kindOf(1) + " " + kindOf(2) + "\n";
    text += std::string("C++ streams: ") + (std::cout.good() && std::cerr.good() ? "good" : "bad") +
            "\n";
    DWORD written = 0;
    WriteFile(report, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return 0;
}

}  // namespace

int main() {
    const char* mode = std::getenv("VG_PROBE_MODE");
    if (mode != nullptr && std::string(mode) == "debug-console")
        return writeToDebugConsole();
    return printArguments();
}
