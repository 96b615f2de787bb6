#pragma once

#include <filesystem>

namespace vg::analyse {

// Loads the English metric definitions of every kind from the asset folder, as the application
// loads them at start: the tables then carry names, units and decimals, and stored forms round
// as the application stores them. Throws std::runtime_error naming the file that cannot be
// read, and FormatError/TypeError for a document that is not a definition document.
void loadEnglishDefinitions(const std::filesystem::path& assetFolder);

}  // namespace vg::analyse
