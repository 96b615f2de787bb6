// Carries the executable's resources and prints the arguments its command line holds, one per
// line in brackets, as UTF-8; exits with their count.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "host/win/command_line.h"

int main() {
    _setmode(_fileno(stdout), _O_BINARY);  // the lines as they are, without carriage returns
    const std::vector<std::string> arguments = vg::CommandLineToUtf8Args();
    for (const std::string& argument : arguments)
        std::printf("[%s]\n", argument.c_str());
    return static_cast<int>(arguments.size());
}
