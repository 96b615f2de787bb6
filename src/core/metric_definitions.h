#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/metric_definition_kind.h"
#include "core/metric_definition_set.h"

namespace vg {

// The class-wide metric definitions of every table kind: the one owner of what the
// definition documents of the chosen language say (names, explanations, units, decimals,
// groups, sides, flags, isometric phrases). Each kind's definitions are an immutable
// snapshot; the definition loader replaces a kind's snapshot as a whole on every language
// change, in one atomic exchange. Safe on any thread: a reader gets either the old or the new
// snapshot, never a mix, and the snapshot stays valid while it is held. Tables keep the
// snapshot current at their construction (see MetricTable), so a table built on a worker
// while the UI thread loads another language is wholly in one language, and every record
// keeps the language it was built in.
//
// How a table kind uses it (JumpMetricTable shown; the other kinds alike):
//
//   // The kind's reader, run by the definition loader with the merged document.
//   void JumpMetricTable::initializeFromJson(const nlohmann::ordered_json& document) {
//       MetricDefinitions::load(MetricDefinitionKind::jumpMetricTable, document);
//   }
//   // The constructor takes the snapshot (MetricTable(kind)) and, after every field holds
//   // its bare metric, copies the snapshot's definitions into the fields:
//   MetricDefinitions::applyMetrics(
//       definitions().get(),
//       [this](std::string_view key) { return metricByKey(key); },  // nullptr: no field
//       "MetricTable.fromJson: ");  // std::nullopt for kinds that log nothing
//   // MetricTable::metricGroups() gives the snapshot's groups.
//
// The isometric table reads its phrases from its snapshot at use time; the jump plot
// annotations apply both maps of one snapshot (applyAnnotations, then applyMetrics) with the
// prefixes "JumpPlotAnnotations.fromJson: annotation " and "… metric ".
class MetricDefinitions {
  public:
    using MetricFieldLookup = std::function<Metric*(std::string_view key)>;
    using AnnotationFieldLookup = std::function<PlotAnnotation*(std::string_view key)>;

    // The kind's reader: reads the merged document with the reader of the kind's shape and,
    // when the whole document reads, replaces the kind's definitions. Throws TypeError
    // (document at fault) and leaves the kind as it was; the loader's English fallback
    // follows.
    static void load(MetricDefinitionKind kind, const nlohmann::ordered_json& document);
    // The same from document text; text that is not JSON throws FormatError.
    static void loadText(MetricDefinitionKind kind, std::string_view documentText);

    // Installs definitions built elsewhere (tests of the tables build small sets this way).
    static void replace(MetricDefinitionKind kind, MetricDefinitionSet definitions);

    // Back to the start-up state: nothing loaded for any kind.
    static void reset();

    // The kind's current definitions, or nullptr before the first load ("absent"). The set
    // stays valid while held, also across a later load.
    static std::shared_ptr<const MetricDefinitionSet> loaded(MetricDefinitionKind kind);
    static bool isLoaded(MetricDefinitionKind kind) { return loaded(kind) != nullptr; }

    // A copy of the kind's group records, in document order; empty before the first load.
    static std::vector<MetricGroup> groups(MetricDefinitionKind kind);

    // The loaded isometric phrase of `key`, or its built-in English phrase when none is
    // loaded or the loaded table lacks it.
    static std::string isometricPhrase(std::string_view key);
    // The same from a snapshot (nullptr: nothing loaded).
    static std::string isometricPhrase(const MetricDefinitionSet* definitions,
                                       std::string_view key);

    // Gives a newly built record its definitions: for each metric definition of the
    // snapshot, in document order, the field `fieldFor(key)` (nullptr when the record has
    // none) is replaced by a copy of the definition carrying that key. A key without a field
    // is skipped, with the debug line `unknownKeyLog` + key + " not found in fields" when a
    // prefix is given. Does nothing for no snapshot (nothing loaded), so fields stay bare.
    static void applyMetrics(const MetricDefinitionSet* definitions,
                             const MetricFieldLookup& fieldFor,
                             std::optional<std::string_view> unknownKeyLog = std::nullopt);
    // The same with the kind's current snapshot, for records that keep no snapshot.
    static void applyMetrics(MetricDefinitionKind kind, const MetricFieldLookup& fieldFor,
                             std::optional<std::string_view> unknownKeyLog = std::nullopt);
    // The same for the annotation definitions (jump plot annotations).
    static void applyAnnotations(const MetricDefinitionSet* definitions,
                                 const AnnotationFieldLookup& fieldFor,
                                 std::optional<std::string_view> unknownKeyLog = std::nullopt);
};

}  // namespace vg
