/*
 * Copies the file's buffer in binary mode, so line endings stay as stored.
 */
#include "support/files.h"

#include <fstream>
#include <sstream>

namespace vg::test {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace vg::test
