/*
 * Holds the table of example recordings and filters it for the picker. The table is built on first
 * use and stays unchanged; the filter returns indexes into it, and the picker's answer is used as
 * such an index to find the recording to play. Row order is therefore both the order on offer and
 * the meaning of an index.
 */
#include "device/old_dataset_service.h"

namespace vg {

namespace {

// rate960 and rate1000 share one base rate and differ only in the chip, which selects the half
// that applies. The second really samples at 988.4 Hz, as the rate table in sample_rate.cpp says.
constexpr SampleRate rate960{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530};
constexpr SampleRate rate1000{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::ADS1220};
constexpr SampleRate rate120{BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530};

// Fills OldDataset by position, so the values must follow the order of its fields. Leaving out
// requiresBodyweight makes a recording fit either find-bodyweight setting; leaving out
// bodyweightKg makes the playback use the default pogo bodyweight.
OldDataset row(std::string assetPath, std::string label, SampleRate rate, DeviceType device,
               bool singlePlate, AnalysisType analysis,
               std::optional<double> bodyweightKg = std::nullopt,
               std::optional<bool> requiresBodyweight = std::nullopt) {
    return OldDataset{std::move(assetPath), std::move(label), rate,         device,
                      singlePlate,          analysis,         bodyweightKg, requiresBodyweight};
}

std::vector<OldDataset> buildDatasets() {
    using A = AnalysisType;
    const auto plate = DeviceType::plate;
    const std::string stadex = "assets/old_datasets/stadex/";
    return {
        row(stadex + "3_CMJS_testera.csv", "3 CMJ's", rate960, plate, false, A::jump),
        row(stadex + "CMJ_SJ_DJ_testera.csv", "CMJ, SJ, DJ", rate960, plate, false, A::jump),
        row(stadex + "pogo_jumps_testerb.csv", "10x pogo jumps", rate960, plate, false, A::pogo),
        row(stadex + "testerb_singleplate_3_CMJ.csv", "3 CMJ's", rate960, plate, true, A::jump),
        row(stadex + "testerb_single_plate_CMJ_SJ_DJ.csv", "CMJ, SJ, DJ's", rate960, plate, true,
            A::jump),
        row(stadex + "testerc_1_cmj_R_1_cmj_L.csv", "CMJ: 1 Right leg + 1 Left leg", rate960, plate,
            false, A::jump),
        row(stadex + "testerb_ash_plate_left_right.csv", "Ash test", rate960, plate, false,
            A::isometric, std::nullopt, false),
        row(stadex + "testerb_ash_single_plate.csv", "Ash test", rate960, plate, true, A::isometric,
            std::nullopt, false),
        row("submodules/vigrant_cloud_models/packages/isometric_analyser/lib/example_data/"
            "testerb_3_imtp_w_bodyweight.csv",
            "3 IMTP with bodyweight", rate960, plate, false, A::isometric, 90.3, true),
        row("assets/old_datasets/adlox/adlox_960hz_testerb_2ab_2ad.csv",
            "2 abductions & 2 adductions", rate960, DeviceType::groin, false, A::isometric),
        row("assets/old_datasets/tenvo/cable_3pulls_1000Hz.csv", "3 Pulls", rate1000,
            DeviceType::cable, false, A::isometric),
        row(stadex + "cop/cop_testerb_dual.csv", "Dual stance", rate120, plate, false,
            A::centerOfPressure),
        row(stadex + "cop/cop_testerb_left_only.csv", "Left stance only", rate120, plate, false,
            A::centerOfPressure),
        row(stadex + "cop/cop_testerb_right_only.csv", "Right stance only", rate120, plate, false,
            A::centerOfPressure),
        row("submodules/vigrant_cloud_models/packages/sit_to_stand_analyser/assets/"
            "test_datasets/testerb_5_squats.csv",
            "5 Squats", rate120, plate, false, A::movement),
        // Golf swings are shown by the golf-swing mode of the movement analysis.
        row(stadex + "golf/8_golf_swings_testerb.csv", "8 Golf swings", rate120, plate, false,
            A::movement),
    };
}

}  // namespace

// The local static is initialised once, even with concurrent first calls, and lives until the
// program ends, so references to its rows stay valid.
const std::vector<OldDataset>& OldDatasetService::datasets() {
    static const std::vector<OldDataset> table = buildDatasets();
    return table;
}

// For a dual plate and an isometric analysis, findBodyweight true gives row 8 (the 3 IMTP), false
// gives row 6 (the Ash test) and none gives both. A single plate with the jump analysis gives rows
// 3 and 4.
std::vector<std::size_t> OldDatasetService::datasetsFromDeviceType(
    std::optional<DeviceType> deviceType, AnalysisType analysisType,
    std::optional<bool> findBodyweight, bool singlePlate) {
    std::vector<std::size_t> rows;
    if (!deviceType)
        return rows;
    const auto& table = datasets();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const OldDataset& d = table[i];
        if (d.singlePlate != singlePlate || d.deviceType != *deviceType ||
            d.sugestedAnalysisType != analysisType)
            continue;
        // Only two flags that are both present and differ exclude a row, so the groin and cable
        // recordings, which carry no flag, pass with any setting.
        if (analysisType == AnalysisType::isometric && findBodyweight && d.requiresBodyweight &&
            *d.requiresBodyweight != *findBodyweight)
            continue;
        rows.push_back(i);
    }
    return rows;
}

}  // namespace vg
