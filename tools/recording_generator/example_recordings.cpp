/*
 * Holds the table of example recordings and writes them out below an asset root. Each row pairs a
 * RecordingEntry, which says where the file goes and how it is labelled and sampled, with a
 * closure that synthesises the recording on demand. The writer walks the table in order, runs each
 * closure and stores two files per row: the samples as CSV and, beside them in the returned list,
 * the truth the samples were made from.
 */
#include "example_recordings.h"

#include <fstream>
#include <stdexcept>

#include "recipes.h"

namespace vg::recgen {
namespace {

// The sample rates at which the playback stamps the recordings: a plate's 1000/960 Hz request
// runs at 960 Hz on the CS5530 converter and at 988.4 Hz on the ADS1220, its 150/120 Hz
// request at 120 Hz.
constexpr double k960Hz = 960.0;
// Named after the requested rate, but the value is the rate the samples are stamped with: one
// second holds about 988 samples, not 1000.
constexpr double k1000Hz = 988.4;
constexpr double k120Hz = 120.0;

RecordingEntry entry(const char* key, const char* label, const char* device, bool singlePlate,
                     double rate, const char* analysis) {
    return {key, label, device, singlePlate, rate, analysis};
}

// Binds a generator to its row and seed without running it; the work happens when make() is
// called. The captures are copies because the closure outlives this call inside the table. The row
// for seed 103, for example, ends up calling pogoHops(row, 103).
template <typename Recipe>
ExampleRecipe recipe(RecordingEntry row, std::uint64_t seed, Recipe make) {
    return {row, [row, seed, make] { return make(row, seed); }};
}

// Balance rows need their own helper because quietStance takes the stance as a third argument. It
// applies the kCell120Hz noise whatever the row's rate is, so these rows have to use k120Hz, which
// gives 10 s × 120 Hz = 1200 samples.
ExampleRecipe balance(RecordingEntry row, std::uint64_t seed, BalanceStance stance) {
    return {row, [row, seed, stance] { return quietStance(row, seed, stance); }};
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as they are in the text, so Windows does not turn them into CR
    // LF; trunc replaces the content of an earlier run.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw std::runtime_error("Could not write " + file.string());
}

}  // namespace

const std::vector<ExampleRecipe>& exampleRecipes() {
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference. Seeds are written out per row and not counted from the position, so a row can be
    // inserted or moved without changing the seed of another. Give a new row an unused one; 101 to
    // 116 are taken.
    static const std::vector<ExampleRecipe> recipes{
        recipe(entry("assets/old_datasets/stadex/3_CMJS_testera.csv", "3 CMJ's", "plate", false,
                     k960Hz, "jump"),
               101, threeCountermovementJumps),
        recipe(entry("assets/old_datasets/stadex/CMJ_SJ_DJ_testera.csv", "CMJ, SJ, DJ", "plate",
                     false, k960Hz, "jump"),
               102, countermovementSquatAndDropJump),
        recipe(entry("assets/old_datasets/stadex/pogo_jumps_testerb.csv", "10x pogo jumps", "plate",
                     false, k960Hz, "pogo"),
               103, pogoHops),
        recipe(entry("assets/old_datasets/stadex/testerb_singleplate_3_CMJ.csv", "3 CMJ's", "plate",
                     true, k960Hz, "jump"),
               104, singlePlateCountermovementJumps),
        recipe(entry("assets/old_datasets/stadex/testerb_single_plate_CMJ_SJ_DJ.csv",
                     "CMJ, SJ, DJ's", "plate", true, k960Hz, "jump"),
               105, singlePlateJumpKinds),
        recipe(entry("assets/old_datasets/stadex/testerc_1_cmj_R_1_cmj_L.csv",
                     "CMJ: 1 Right leg + 1 Left leg", "plate", false, k960Hz, "jump"),
               106, singleLegJumps),
        recipe(entry("assets/old_datasets/stadex/testerb_ash_plate_left_right.csv", "Ash test",
                     "plate", false, k960Hz, "isometric"),
               107, ashTestOnTwoPlates),
        recipe(entry("assets/old_datasets/stadex/testerb_ash_single_plate.csv", "Ash test", "plate",
                     true, k960Hz, "isometric"),
               108, ashTestOnOnePlate),
        recipe(entry("submodules/vigrant_cloud_models/packages/isometric_analyser/lib/"
                     "example_data/testerb_3_imtp_w_bodyweight.csv",
                     "3 IMTP with bodyweight", "plate", false, k960Hz, "isometric"),
               109, midThighPulls),
        recipe(entry("assets/old_datasets/adlox/adlox_960hz_testerb_2ab_2ad.csv",
                     "2 abductions & 2 adductions", "groin", false, k960Hz, "isometric"),
               110, groinSqueezes),
        recipe(entry("assets/old_datasets/tenvo/cable_3pulls_1000Hz.csv", "3 Pulls", "cable", false,
                     k1000Hz, "isometric"),
               111, cablePulls),
        balance(entry("assets/old_datasets/stadex/cop/cop_testerb_dual.csv", "Dual stance", "plate",
                      false, k120Hz, "centerOfPressure"),
                112, BalanceStance::dual),
        balance(entry("assets/old_datasets/stadex/cop/cop_testerb_left_only.csv",
                      "Left stance only", "plate", false, k120Hz, "centerOfPressure"),
                113, BalanceStance::leftOnly),
        balance(entry("assets/old_datasets/stadex/cop/cop_testerb_right_only.csv",
                      "Right stance only", "plate", false, k120Hz, "centerOfPressure"),
                114, BalanceStance::rightOnly),
        recipe(entry("submodules/vigrant_cloud_models/packages/sit_to_stand_analyser/assets/"
                     "test_datasets/testerb_5_squats.csv",
                     "5 Squats", "plate", false, k120Hz, "movement"),
               115, bodyweightSquats),
        recipe(entry("assets/old_datasets/stadex/golf/8_golf_swings_testerb.csv", "8 Golf swings",
                     "plate", false, k120Hz, "movement"),
               116, golfSwings),
    };
    return recipes;
}

// Returns the paths in table order, each CSV followed by its truth file, so 16 rows give 32 paths.
// An exception from a row ends the run: files already written stay on disk, but their list is lost
// to the caller.
std::vector<std::filesystem::path> writeExampleRecordings(const std::filesystem::path& assetRoot) {
    std::vector<std::filesystem::path> written;
    for (const ExampleRecipe& recipe : exampleRecipes()) {
        const GeneratedRecording recording = recipe.make();
        const auto csv = assetFile(assetRoot, recipe.entry.assetKey);
        writeFile(csv, recording.csvText());
        writeFile(truthFile(csv), recording.truthText());
        written.push_back(csv);
        written.push_back(truthFile(csv));
    }
    return written;
}

}  // namespace vg::recgen
