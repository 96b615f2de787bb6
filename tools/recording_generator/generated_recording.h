#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vg::recgen {

// One row of the table of example recordings, as the playback offers it.
struct RecordingEntry {
    std::string assetKey;  // "assets/old_datasets/stadex/3_CMJS_testera.csv"
    std::string label;
    std::string device;  // "plate", "groin" or "cable"
    bool singlePlate = false;
    double sampleRate = 960.0;  // the true rate at which the playback stamps the samples
    std::string analysis;       // "jump", "pogo", "isometric", "centerOfPressure", "movement"
};

// A finished recording: its force columns in newtons and the ground truth it was built from.
struct GeneratedRecording {
    RecordingEntry entry;
    std::vector<std::string> columnNames{};
    std::vector<std::vector<double>> columns{};  // equal lengths, one value per sample
    nlohmann::ordered_json truth{};              // the recording-specific part of the sidecar

    std::size_t rowCount() const { return columns.empty() ? 0 : columns.front().size(); }
    // Header line, then one line per sample; forces with two decimals, lines ended by "\n".
    std::string csvText() const;
    // The sidecar: the table row, the columns and the truth, numbers rounded to six decimals.
    std::string truthText() const;
};

// Where an asset key lives below the asset folder: keys starting with "assets/" drop that
// prefix ("assets/old_datasets/x.csv" → <root>/old_datasets/x.csv); other keys are kept whole
// ("submodules/…/x.csv" → <root>/submodules/…/x.csv).
std::filesystem::path assetFile(const std::filesystem::path& assetRoot, std::string_view key);

// The sidecar beside a recording: "x.csv" → "x.truth.json".
std::filesystem::path truthFile(const std::filesystem::path& csvFile);

}  // namespace vg::recgen
