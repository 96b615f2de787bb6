// Tables built on worker threads while the UI thread loads another language: every table is
// wholly in the language current when it was built, and display calls read one consistent pair
// of units while the user changes them. Run under ThreadSanitizer too (label "thread").
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/cop_metric_table.h"
#include "core/golf_metric_table.h"
#include "core/isometric_metric_table.h"
#include "core/jump_metric_table.h"
#include "core/metric_definition_set.h"
#include "core/metric_definitions.h"
#include "core/metric_table_merger.h"
#include "core/pogo_single_jump_metric_table.h"
#include "core/shared_enums.h"
#include "support/asset_files.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

constexpr MetricDefinitionKind kKinds[] = {
    MetricDefinitionKind::jumpMetricTable, MetricDefinitionKind::isometricMetricTable,
    MetricDefinitionKind::copMetricTable, MetricDefinitionKind::golfMetricTable,
    MetricDefinitionKind::pogoSingleJumpMetricTable};

// The documents of one language for the kinds above, merged over English as the loader does.
std::vector<Json> documentsOf(const char* language) {
    std::vector<Json> documents;
    for (MetricDefinitionKind kind : kKinds) {
        documents.push_back(MetricTableMerger::mergeTranslations(
            test::definitionDocument(kind, "en"), test::definitionDocument(kind, language)));
    }
    return documents;
}

void loadAll(const std::vector<Json>& documents) {
    for (std::size_t i = 0; i < documents.size(); ++i)
        MetricDefinitions::load(kKinds[i], documents[i]);
}

// Every listed metric carries the texts of the table's own definitions, and the groups are
// theirs: a table mixing two languages, or giving groups of a later load, fails here.
bool keptItsDefinitions(const MetricTable& table) {
    const auto& definitions = table.definitions();
    if (!definitions || table.metricGroups().size() != definitions->groups.size())
        return false;
    for (std::size_t i = 0; i < definitions->groups.size(); ++i) {
        if (table.metricGroups()[i].name != definitions->groups[i].name)
            return false;
    }
    for (const Metric* metric : table.getAllMetrics()) {
        const Metric* definition = definitions->metrics.find(metric->key);
        if (definition != nullptr &&
            (metric->name != definition->name || metric->explanation != definition->explanation))
            return false;
    }
    return true;
}

// The net variant is named with the phrase of the table's definitions.
bool namesVariantsWithItsPhrases(const IsometricMetricTable& table) {
    const std::string prefix =
        MetricDefinitions::isometricPhrase(table.definitions().get(), "net_prefix");
    return table.fPeakNet().name.starts_with(prefix);
}

TEST(DefinitionsOnThreads, TablesKeepTheLanguageOfTheirConstructionWhileAnotherLoads) {
    const std::vector<Json> english = documentsOf("en");
    const std::vector<Json> german = documentsOf("de");
    loadAll(english);
    const std::string englishMass =
        JumpMetricTable(JumpType::cmj, Stance::DUAL).field("body_mass").name;
    loadAll(german);
    ASSERT_NE(JumpMetricTable(JumpType::cmj, Stance::DUAL).field("body_mass").name, englishMass);

    Metric force("peak_force");
    force.rawUnit = "N";
    force.rawValue = 981;
    force.decimals = 0;

    std::atomic<int> loads = 0;
    std::atomic<bool> buildersDone = false;
    std::atomic<int> faults = 0;
    std::thread loader([&] {
        // Languages and display units change until both builders are done.
        for (bool toEnglish = true; !buildersDone.load(); toEnglish = !toEnglish) {
            loadAll(toEnglish ? english : german);
            Metric::setForceUnit(toEnglish ? ForceUnit::newton : ForceUnit::kilogram);
            ++loads;
        }
    });
    const auto build = [&] {
        while (loads.load() == 0)
            std::this_thread::yield();
        for (int round = 0; round < 40; ++round) {
            const JumpMetricTable jump(JumpType::cmj, Stance::DUAL);
            IsometricMetricTable isometric(Stance::DUAL, false);
            isometric.setSystemWeight(800.0);
            const CopMetricTable balance(Stance::DUAL);
            const GolfMetricTable golf;
            const PogoSingleJumpMetricTable hop;
            for (const MetricTable* table : std::initializer_list<const MetricTable*>{
                     &jump, &isometric, &balance, &golf, &hop}) {
                if (!keptItsDefinitions(*table))
                    ++faults;
            }
            if (!namesVariantsWithItsPhrases(isometric))
                ++faults;
            const std::string shown = force.valueToString();
            if (shown != "981 N" && shown != "100.0 Kg")
                ++faults;
        }
    };
    std::thread first(build);
    std::thread second(build);
    first.join();
    second.join();
    buildersDone = true;
    loader.join();

    EXPECT_EQ(faults.load(), 0);
    EXPECT_GT(loads.load(), 0);
}

}  // namespace
}  // namespace vg
