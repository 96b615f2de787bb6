/*
 * Turns a finished recording into two texts, the CSV of its samples and the JSON sidecar, and
 * derives the paths of both files. Both texts take their length from rowCount(), the size of the
 * first column. Nothing here writes to disk or changes the recording, so the calls need no
 * particular order.
 */
#include "generated_recording.h"

#include <cmath>
#include <stdexcept>

#include "core/number_format.h"

namespace vg::recgen {
namespace {

constexpr int kForceDecimals = 2;
constexpr int kTruthDecimals = 6;

void appendForce(std::string& out, double value) {
    std::string text = formatFixed(value, kForceDecimals);
    // A tiny negative force such as -0.003 rounds to zero but can keep its sign.
    if (text == "-0.00")
        text = "0.00";
    out += text;
}

// Rounds every number of a JSON tree, so that the text is short and fixed.
void roundNumbers(nlohmann::ordered_json& node) {
    // Only floating-point values are rounded; integers such as the seed stay exact.
    if (node.is_number_float()) {
        node = roundToDecimals(node.get<double>(), kTruthDecimals);
    } else if (node.is_structured()) {
        for (auto& child : node)
            roundNumbers(child);
    }
}

}  // namespace

std::string GeneratedRecording::csvText() const {
    // rowCount() sees only the first column, so this check keeps columns[c][row] below within
    // range.
    for (const auto& column : columns) {
        if (column.size() != rowCount())
            throw std::logic_error(entry.assetKey + ": columns of different lengths");
    }
    std::string out;
    out.reserve(rowCount() * columns.size() * 8 + 128);
    for (std::size_t c = 0; c < columnNames.size(); ++c) {
        out += c == 0 ? "" : ",";
        out += columnNames[c];
    }
    out += '\n';
    for (std::size_t row = 0; row < rowCount(); ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                out += ',';
            appendForce(out, columns[c][row]);
        }
        out += '\n';
    }
    return out;
}

std::string GeneratedRecording::truthText() const {
    nlohmann::ordered_json sidecar{
        {"asset", entry.assetKey},
        {"label", entry.label},
        {"device", entry.device},
        {"single_plate", entry.singlePlate},
        {"sample_rate", entry.sampleRate},
        {"analysis", entry.analysis},
        {"columns", columnNames},
        {"samples", rowCount()},
        {"duration", static_cast<double>(rowCount()) / entry.sampleRate},
    };
    // Merged after the table fields, so an equal key in truth replaces the value above and new
    // keys follow in their own order.
    for (const auto& [key, value] : truth.items())
        sidecar[key] = value;
    // Rounding comes last to cover the merged truth and the computed duration too.
    roundNumbers(sidecar);
    return sidecar.dump(2) + "\n";
}

std::filesystem::path assetFile(const std::filesystem::path& assetRoot, std::string_view key) {
    constexpr std::string_view prefix = "assets/";
    if (key.starts_with(prefix))
        key.remove_prefix(prefix.size());
    return assetRoot / std::filesystem::path(key);
}

std::filesystem::path truthFile(const std::filesystem::path& csvFile) {
    std::filesystem::path file = csvFile;
    // Replaces only the last extension: "a.b.csv" gives "a.b.truth.json".
    file.replace_extension(".truth.json");
    return file;
}

}  // namespace vg::recgen
