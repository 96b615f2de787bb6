#include "host/win/host_console.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

namespace vg {
namespace {

// Reopens one standard stream on the console; when that fails the stream's descriptor is made
// a copy of standard output's, so that it at least goes where standard output goes.
void reopenOnConsole(FILE* stream, int descriptor) {
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

}  // namespace

void AttachHostConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        AttachDebugConsole();
}

void AttachDebugConsole() {
    if (!AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    // The C++ streams write through the C streams again, and forget a failure they saw while
    // the streams went nowhere.
    std::ios::sync_with_stdio();
    std::cout.clear();
    std::cerr.clear();
    std::wcout.clear();
    std::wcerr.clear();
}

}  // namespace vg
