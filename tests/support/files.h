#pragma once

#include <filesystem>
#include <string>

namespace vg::test {

// The bytes of a file, unchanged; empty when it cannot be read (the comparison that follows
// then names the file that is missing).
std::string readFile(const std::filesystem::path& file);

}  // namespace vg::test
