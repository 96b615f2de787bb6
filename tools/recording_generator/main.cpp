// vg-recording-generator: writes the sixteen example recordings and their ground-truth
// sidecars below the asset folder it is given. Usage: vg-recording-generator <asset-folder>
// (the repository's assets/ to regenerate the shipped files).
#include <exception>
#include <iostream>
#include <string>

#include "example_recordings.h"

namespace {

constexpr const char* kUsage =
    "Usage: vg-recording-generator <asset-folder>\n"
    "Writes the example recordings and their .truth.json sidecars below the folder (give the\n"
    "repository's assets/ folder to regenerate the shipped files).\n";

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "-h" || first == "--help")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 2 || first.empty()) {
        std::cerr << "vg-recording-generator: give exactly one output folder\n" << kUsage;
        return 2;
    }
    try {
        for (const auto& file : vg::recgen::writeExampleRecordings(first))
            std::cout << file.string() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "vg-recording-generator: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
