/*
 * Reads a file below the compiled-in asset folder in binary mode, and parses a kind's document
 * from the same text; the ordered JSON type keeps the keys as the file orders them.
 */
#include "support/asset_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vg::test {

std::string readAssetText(std::string_view key) {
    const std::string path = std::string(VG_ASSET_DIR) + "/" + std::string(key);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

nlohmann::ordered_json definitionDocument(MetricDefinitionKind kind, std::string_view language) {
    return nlohmann::ordered_json::parse(readAssetText(documentAssetPath(kind, language)));
}

}  // namespace vg::test
