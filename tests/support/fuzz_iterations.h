#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vg::test {

// The number of cases a fuzz test runs: `ciCases`, sized for the test to take a few seconds under
// the sanitizers, or VG_FUZZ_ITERATIONS from the environment for longer runs (the long_fuzz
// tests set it; see vg_add_long_fuzz_test).
inline int fuzzIterations(int ciCases) {
    const char* setting = std::getenv("VG_FUZZ_ITERATIONS");
    if (setting == nullptr || *setting == '\0')
        return ciCases;
    char* end = nullptr;
    const long cases = std::strtol(setting, &end, 10);
    if (*end != '\0' || cases <= 0 || cases > 100'000'000)
        throw std::invalid_argument(
            "VG_FUZZ_ITERATIONS must be a whole number from 1 to 100000000, not \"" +
            std::string(setting) + "\"");
    return static_cast<int>(cases);
}

}  // namespace vg::test
