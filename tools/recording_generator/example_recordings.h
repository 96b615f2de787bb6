#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "generated_recording.h"

namespace vg::recgen {

// One example recording: its row of the table and how it is made.
struct ExampleRecipe {
    RecordingEntry entry;
    std::function<GeneratedRecording()> make;
};

// The sixteen example recordings, in the order of the playback's table.
const std::vector<ExampleRecipe>& exampleRecipes();

// Generates every recording and writes it with its sidecar below `assetRoot` (see assetFile);
// returns the files written, the CSV of each recording followed by its sidecar.
std::vector<std::filesystem::path> writeExampleRecordings(const std::filesystem::path& assetRoot);

}  // namespace vg::recgen
