#include "core/metric_definitions.h"

#include <array>
#include <utility>

#include "core/debug_log.h"
#include "core/errors.h"

namespace vg {
namespace {

using LoadedSets =
    std::array<std::shared_ptr<const MetricDefinitionSet>, kMetricDefinitionKindCount>;

// The one owner of the loaded definitions, one slot per kind (UI thread only).
LoadedSets& loadedSets() {
    static LoadedSets sets;
    return sets;
}

std::shared_ptr<const MetricDefinitionSet>& slot(MetricDefinitionKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    if (index >= kMetricDefinitionKindCount)
        throw ArgumentError("Unknown metric definition kind");
    return loadedSets()[index];
}

void logUnknownKey(const std::optional<std::string_view>& prefix, std::string_view key) {
    if (!prefix)
        return;
    std::string line(*prefix);
    line.append(key).append(" not found in fields");
    DebugLog::write(line);
}

}  // namespace

void MetricDefinitions::load(MetricDefinitionKind kind, const nlohmann::ordered_json& document) {
    replace(kind, MetricDefinitionSet::read(kind, document));
}

void MetricDefinitions::loadText(MetricDefinitionKind kind, std::string_view documentText) {
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(documentText);
    } catch (const nlohmann::ordered_json::exception& error) {
        throw FormatError(std::string(documentFolder(kind)) +
                          ": the metric definition document is not valid JSON (" + error.what() +
                          ")");
    }
    load(kind, document);
}

void MetricDefinitions::replace(MetricDefinitionKind kind, MetricDefinitionSet definitions) {
    slot(kind) = std::make_shared<const MetricDefinitionSet>(std::move(definitions));
}

void MetricDefinitions::reset() {
    loadedSets() = LoadedSets{};
}

std::shared_ptr<const MetricDefinitionSet> MetricDefinitions::loaded(MetricDefinitionKind kind) {
    return slot(kind);
}

std::vector<MetricGroup> MetricDefinitions::groups(MetricDefinitionKind kind) {
    const auto set = loaded(kind);
    return set ? set->groups : std::vector<MetricGroup>{};
}

std::string MetricDefinitions::isometricPhrase(std::string_view key) {
    const auto set = loaded(MetricDefinitionKind::isometricMetricTable);
    return set ? set->phrase(key) : MetricDefinitionSet::defaultPhrase(key);
}

void MetricDefinitions::applyMetrics(MetricDefinitionKind kind, const MetricFieldLookup& fieldFor,
                                     std::optional<std::string_view> unknownKeyLog) {
    const auto set = loaded(kind);
    if (!set)
        return;
    for (const auto& [key, definition] : set->metrics) {
        Metric* field = fieldFor(key);
        if (field == nullptr) {
            logUnknownKey(unknownKeyLog, key);
            continue;
        }
        Metric copy = Metric::copy(definition);
        copy.key = key;
        *field = std::move(copy);
    }
}

void MetricDefinitions::applyAnnotations(MetricDefinitionKind kind,
                                         const AnnotationFieldLookup& fieldFor,
                                         std::optional<std::string_view> unknownKeyLog) {
    const auto set = loaded(kind);
    if (!set)
        return;
    for (const auto& [key, definition] : set->annotations) {
        PlotAnnotation* field = fieldFor(key);
        if (field == nullptr) {
            logUnknownKey(unknownKeyLog, key);
            continue;
        }
        PlotAnnotation copy = definition.copy();
        copy.key = key;
        *field = std::move(copy);
    }
}

}  // namespace vg
