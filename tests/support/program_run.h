#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vg::test {

// What a program run gave: its exit status (-1 when it did not exit normally) and what it
// wrote to standard output and standard error.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` with the arguments (no shell in between) and waits for it. Its standard
// output and error go through the files "stdout" and "stderr" of `scratch`; its standard input
// comes from `stdinFile` when given. A program that cannot be started fails the test.
ProgramRun runProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& scratch,
                      const std::optional<std::filesystem::path>& stdinFile = std::nullopt);

}  // namespace vg::test
