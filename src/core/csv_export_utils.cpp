#include "core/csv_export_utils.h"

#include "core/number_format.h"

namespace vg {

namespace {

constexpr int kForceDecimals = 4;

void appendForceLine(std::string& text, double cha1, const std::optional<double>& cha2) {
    text += formatFixed(cha1, kForceDecimals);
    if (cha2) {
        text += ',';
        text += formatFixed(*cha2, kForceDecimals);
    }
    text += '\n';
}

}  // namespace

ForceColumns ForceColumns::of(std::span<const ForceSample> samples) {
    ForceColumns columns;
    columns.cha1.reserve(samples.size());
    columns.cha2.reserve(samples.size());
    for (const ForceSample& sample : samples) {
        columns.cha1.push_back(sample.forceChan1().newtons());
        const auto& cha2 = sample.forceChan2();
        columns.cha2.push_back(cha2 ? std::optional<double>(cha2->newtons()) : std::nullopt);
    }
    return columns;
}

std::string CsvExportUtils::forceHeader(int channelCount, DeviceType deviceType) {
    const bool plate = deviceType == DeviceType::plate;
    std::string header = plate ? "fp1" : "cha1";
    if (channelCount == 2)
        header += plate ? ",fp2" : ",cha2";
    header += '\n';
    return header;
}

std::string CsvExportUtils::exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                                 std::span<const ForceSample> samples) {
    std::string text = forceHeader(channelCount, deviceType);
    // A line is at most two numbers of about ten characters.
    text.reserve(text.size() + samples.size() * 24);
    for (const ForceSample& sample : samples) {
        const auto& cha2 = sample.forceChan2();
        appendForceLine(text, sample.forceChan1().newtons(),
                        cha2 ? std::optional<double>(cha2->newtons()) : std::nullopt);
    }
    return text;
}

std::string CsvExportUtils::exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                                 const ForceColumns& columns) {
    std::string text = forceHeader(channelCount, deviceType);
    text.reserve(text.size() + columns.size() * 24);
    for (std::size_t i = 0; i < columns.cha1.size(); ++i)
        appendForceLine(text, columns.cha1[i],
                        i < columns.cha2.size() ? columns.cha2[i] : std::nullopt);
    return text;
}

}  // namespace vg
