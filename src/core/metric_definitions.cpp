/*
 * Keeps the current definition set of each kind in one process-wide store and copies definitions
 * from it into records. Loading parses and reads the document first and exchanges the kind's
 * shared pointer last, so an exception on the way leaves the previous set in place. Readers take a
 * shared pointer and work on that snapshot without the lock. The apply functions walk a snapshot,
 * ask the caller's lookup for the matching field and overwrite it with a copy.
 */
#include "core/metric_definitions.h"

#include <array>
#include <mutex>
#include <utility>

#include "core/debug_log.h"
#include "core/errors.h"

namespace vg {
namespace {

using Snapshot = std::shared_ptr<const MetricDefinitionSet>;

// The one owner of the loaded definitions, one snapshot per kind. A snapshot is never
// changed, only replaced by a whole new one; the lock guards just the exchange of the
// pointers (sets are read and built outside it), so a reader on any thread gets the old or
// the new snapshot and holds it as long as it likes.
class LoadedSets {
  public:
    // The returned pointer is copied while the lock is still held, so the caller shares ownership
    // before a set() can replace the entry.
    Snapshot get(MetricDefinitionKind kind) {
        const std::size_t index = indexOf(kind);
        const std::lock_guard lock(mutex_);
        return sets_[index];
    }

    void set(MetricDefinitionKind kind, Snapshot snapshot) {
        // An unknown kind throws here, before anything is changed.
        const std::size_t index = indexOf(kind);
        {
            const std::lock_guard lock(mutex_);
            sets_[index].swap(snapshot);
        }
        // The replaced set, when this was its last holder, is freed here, outside the lock.
    }

    void clear() {
        // Declared before the lock on purpose: locals are destroyed in reverse order, so the old
        // sets are freed after the mutex is released.
        std::array<Snapshot, kMetricDefinitionKindCount> replaced;
        const std::lock_guard lock(mutex_);
        sets_.swap(replaced);
    }

  private:
    static std::size_t indexOf(MetricDefinitionKind kind) {
        const auto index = static_cast<std::size_t>(kind);
        // A negative value turns into a huge std::size_t in the cast, so this one comparison
        // covers both ends of the range.
        if (index >= kMetricDefinitionKindCount)
            throw ArgumentError("Unknown metric definition kind");
        return index;
    }

    std::mutex mutex_;
    // Indexed by the enumerator's value, so kMetricDefinitionKindCount has to grow with the enum.
    // A null entry means nothing is loaded for that kind.
    std::array<Snapshot, kMetricDefinitionKindCount> sets_;
};

// Created on first use; C++ makes the initialization of a local static thread-safe.
LoadedSets& loadedSets() {
    static LoadedSets sets;
    return sets;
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
    // Only the parsing is inside the try, so a TypeError from load() reaches the caller as it is
    // and not as a FormatError.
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
    loadedSets().set(kind, std::make_shared<const MetricDefinitionSet>(std::move(definitions)));
}

void MetricDefinitions::reset() {
    loadedSets().clear();
}

std::shared_ptr<const MetricDefinitionSet> MetricDefinitions::loaded(MetricDefinitionKind kind) {
    return loadedSets().get(kind);
}

std::vector<MetricGroup> MetricDefinitions::groups(MetricDefinitionKind kind) {
    // Holding the snapshot in a local keeps it alive while its groups are copied, even if another
    // thread replaces it.
    const auto set = loaded(kind);
    return set ? set->groups : std::vector<MetricGroup>{};
}

std::string MetricDefinitions::isometricPhrase(std::string_view key) {
    // The temporary shared pointer lives until the end of the full expression, so the raw pointer
    // stays valid through the call, and the phrase comes back by value.
    return isometricPhrase(loaded(MetricDefinitionKind::isometricMetricTable).get(), key);
}

std::string MetricDefinitions::isometricPhrase(const MetricDefinitionSet* definitions,
                                               std::string_view key) {
    return definitions ? definitions->phrase(key) : MetricDefinitionSet::defaultPhrase(key);
}

void MetricDefinitions::applyMetrics(MetricDefinitionKind kind, const MetricFieldLookup& fieldFor,
                                     std::optional<std::string_view> unknownKeyLog) {
    applyMetrics(loaded(kind).get(), fieldFor, unknownKeyLog);
}

void MetricDefinitions::applyMetrics(const MetricDefinitionSet* set,
                                     const MetricFieldLookup& fieldFor,
                                     std::optional<std::string_view> unknownKeyLog) {
    if (!set)
        return;
    for (const auto& [key, definition] : set->metrics) {
        Metric* field = fieldFor(key);
        if (field == nullptr) {
            logUnknownKey(unknownKeyLog, key);
            continue;
        }
        // The field gets its own copy, so later changes to the record don't reach the shared
        // snapshot. The key is set from the map, whatever key the definition carries.
        Metric copy = Metric::copy(definition);
        copy.key = key;
        *field = std::move(copy);
    }
}

// Covers only the annotations of the set; its metrics need a separate applyMetrics call with the
// same snapshot.
void MetricDefinitions::applyAnnotations(const MetricDefinitionSet* set,
                                         const AnnotationFieldLookup& fieldFor,
                                         std::optional<std::string_view> unknownKeyLog) {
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
