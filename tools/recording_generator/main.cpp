// vg-recording-generator: writes the sixteen example recordings and their ground-truth
// sidecars. Usage: vg-recording-generator [asset-folder]  (default: the source tree's assets)
#include <exception>
#include <iostream>
#include <string>

#include "example_recordings.h"

#ifndef VG_DEFAULT_ASSET_DIR
#define VG_DEFAULT_ASSET_DIR "assets"
#endif

int main(int argc, char** argv) {
    if (argc > 2 ||
        (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::cerr << "Usage: vg-recording-generator [asset-folder]\n"
                     "Writes the example recordings and their .truth.json sidecars "
                     "(default folder: " VG_DEFAULT_ASSET_DIR ").\n";
        return argc > 2 ? 2 : 0;
    }
    try {
        const std::filesystem::path root = argc == 2 ? argv[1] : VG_DEFAULT_ASSET_DIR;
        for (const auto& file : vg::recgen::writeExampleRecordings(root))
            std::cout << file.string() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "vg-recording-generator: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
