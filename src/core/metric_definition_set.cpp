/*
 * Turns a parsed JSON definition document into a MetricDefinitionSet and maps each kind to its
 * document's folder and asset path. MetricDefinitionSet::read picks the reader for the kind's
 * shape; the readers share the helpers for groups and metric entries, and each fills a fresh set,
 * so a failed read leaves no half-filled set behind. The isometric reader depends on order:
 * translations come first, then the document's groups, then the groups derived from them, whose
 * names and notes are built from the set's phrases.
 */
#include "core/metric_definition_set.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/errors.h"
#include "core/json_fields.h"
#include "core/text.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// Serves twice: as the whole table when a document has no translations, and key by key when a
// translation table lacks a phrase. The array size has to match the entries, since a larger size
// would add pairs with empty keys.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kDefaultPhrases{{
    {"net_prefix", "Net"},
    {"net_suffix", "(Net)"},
    {"relative_prefix", "Rel."},
    {"relative_prefix_long", "Relative"},
    {"relative_suffix", "as a percentage of body weight"},
    {"bodyweight_subtracted", "(bodyweight subtracted)"},
    {"bodyweight_adjusted", "(bodyweight adjusted)"},
    {"normalized_to_bodyweight", "(normalized to bodyweight)"},
}};

// Names a member for error texts: "group" and "force" give group "force", with the key in quotes.
std::string quotedKey(std::string_view prefix, std::string_view key) {
    std::string where(prefix);
    where.append(" \"").append(key).append("\"");
    return where;
}

// A name or description that the entry leaves out becomes the empty text, and the metrics list
// starts empty because the document's group entries don't supply it.
MetricGroup readGroup(const std::string& key, const Json& entry) {
    const std::string where = quotedKey("group", key);
    requireObject(entry, where);
    return MetricGroup{key,
                       optionalString(entry, "name", where).value_or(""),
                       optionalString(entry, "description", where).value_or(""),
                       {}};
}

std::vector<MetricGroup> readGroups(const Json& document) {
    const Json& groups = requireObjectMember(document, "groups", "metric definition document");
    std::vector<MetricGroup> records;
    records.reserve(groups.size());
    // ordered_json iterates in the order the document was written, which is what gives the groups
    // their display order; the plain nlohmann::json would sort them by key.
    for (const auto& [key, entry] : groups.items())
        records.push_back(readGroup(key, entry));
    return records;
}

DefinitionMap<Metric> readMetricEntries(const Json& entries) {
    DefinitionMap<Metric> metrics;
    for (const auto& [key, entry] : entries.items())
        metrics.set(key, Metric::fromJson(key, entry));
    return metrics;
}

// A missing or null "translations" gives the full English table. A table that is present is taken
// as it stands, even when empty or partial; phrase() fills the gaps at lookup, so no defaults are
// merged in here.
DefinitionMap<std::string> readTranslations(const Json& document) {
    const auto member = document.find("translations");
    if (member == document.end() || member->is_null())
        return MetricDefinitionSet::defaultTranslations();
    const Json& translations = requireObject(*member, "\"translations\"");
    DefinitionMap<std::string> table;
    for (const auto& [key, phrase] : translations.items()) {
        // One phrase of another type fails the whole document instead of being skipped, so a bad
        // translation can't pass unnoticed as an English fallback.
        if (!phrase.is_string()) {
            throw TypeError("translations: " + quotedKey("phrase", key) +
                            " must be a string, not " + std::string(jsonTypeName(phrase)));
        }
        table.set(key, phrase.get<std::string>());
    }
    return table;
}

// Recipe for one extra group: `base` is the key of the document group it starts from, and the two
// flags choose which words and notes are added. `netNote` is read only when `net` is set.
struct DerivedGroup {
    std::string_view key;
    std::string_view base;
    bool relative;
    bool net;
    std::string_view netNote;  // phrase key of the note on the subtracted body weight
};

// The order here is the order in which the groups follow the document's own.
constexpr std::array<DerivedGroup, 6> kDerivedIsometricGroups{{
    {"force_net", "force", false, true, "bodyweight_subtracted"},
    {"rfd_net", "rfd", false, true, "bodyweight_adjusted"},
    {"force_relative", "force", true, false, ""},
    {"rfd_relative", "rfd", true, false, ""},
    {"force_relative_net", "force", true, true, "bodyweight_subtracted"},
    {"rfd_relative_net", "rfd", true, true, "bodyweight_adjusted"},
}};

// The net and relative groups derived from the document's "force" and "rfd" groups, named
// from the base group's "name" and described from its "explanation". A base entry written
// with only a "description" lends that instead; one with neither starts with the notes.
MetricGroup derivedGroup(const DerivedGroup& derived, const Json& baseEntry,
                         const MetricDefinitionSet& set) {
    // Errors name the base group, not the derived one, because only the base entry exists in the
    // document.
    const std::string where = quotedKey("group", derived.base);
    std::optional<std::string> lead = optionalString(baseEntry, "explanation", where);
    if (!lead) {
        lead = optionalString(baseEntry, "description", where);
        // An empty "description" counts as none, while an "explanation" that is present is used
        // even when empty.
        if (lead && lead->empty())
            lead.reset();
    }

    // The order of the pushes is the word order. With the default phrases and a base named
    // "Force", "force_relative_net" becomes "Relative Net Force".
    std::vector<std::string> name;
    if (derived.relative)
        name.push_back(set.phrase("relative_prefix_long"));
    if (derived.net)
        name.push_back(set.phrase("net_prefix"));
    name.push_back(optionalString(baseEntry, "name", where).value_or(""));

    // Here the net note comes before the relative one: the lead, then "(bodyweight subtracted)",
    // then "(normalized to bodyweight)".
    std::vector<std::string> description;
    if (lead)
        description.push_back(*lead);
    if (derived.net)
        description.push_back(set.phrase(derived.netNote));
    if (derived.relative)
        description.push_back(set.phrase("normalized_to_bodyweight"));

    return MetricGroup{std::string(derived.key), join(name, " "), join(description, " "), {}};
}

// Works from the raw JSON entries rather than from set.groups, because a MetricGroup doesn't keep
// the "explanation" the derived text starts with. A base group the document lacks is skipped:
// without "rfd", only the three force groups are added.
void appendDerivedIsometricGroups(const Json& groupEntries, MetricDefinitionSet& set) {
    for (const DerivedGroup& derived : kDerivedIsometricGroups) {
        const auto base = groupEntries.find(derived.base);
        if (base != groupEntries.end())
            set.groups.push_back(derivedGroup(derived, *base, set));
    }
}

}  // namespace

// Both members are required. Groups are read first, so a document lacking both is reported for
// "groups".
MetricDefinitionSet MetricDefinitionSet::readStructured(const Json& document) {
    requireObject(document, "metric definition document");
    MetricDefinitionSet set;
    set.groups = readGroups(document);
    set.metrics =
        readMetricEntries(requireObjectMember(document, "metrics", "metric definition document"));
    return set;
}

MetricDefinitionSet MetricDefinitionSet::readIsometric(const Json& document) {
    requireObject(document, "metric definition document");
    MetricDefinitionSet set;
    set.translations = readTranslations(document);
    set.groups = readGroups(document);
    // at() finds the member here because readGroups has already required it.
    appendDerivedIsometricGroups(document.at("groups"), set);
    set.metrics =
        readMetricEntries(requireObjectMember(document, "metrics", "metric definition document"));
    return set;
}

// The document itself is the map of metrics, so each top-level key is read as a metric.
MetricDefinitionSet MetricDefinitionSet::readFlatMetrics(const Json& document) {
    MetricDefinitionSet set;
    set.metrics = readMetricEntries(requireObject(document, "metric definition document"));
    return set;
}

MetricDefinitionSet MetricDefinitionSet::readJumpPlotAnnotations(const Json& document) {
    requireObject(document, "metric definition document");
    MetricDefinitionSet set;
    for (const auto& [key, entry] : document.items()) {
        // A key outside the list is not rejected but read as a metric. A new event key therefore
        // has to be added to kJumpPlotAnnotationKeys, or its entry goes to Metric::fromJson.
        if (std::ranges::find(kJumpPlotAnnotationKeys, key) != kJumpPlotAnnotationKeys.end())
            set.annotations.set(key, PlotAnnotation::fromJson(key, entry));
        else
            set.metrics.set(key, Metric::fromJson(key, entry));
    }
    return set;
}

// Only a TypeError gets the document folder in front; other exceptions pass through unchanged. The
// switch has no default, so compilers that check enum switches can point out a new kind without a
// reader.
MetricDefinitionSet MetricDefinitionSet::read(MetricDefinitionKind kind, const Json& document) {
    try {
        switch (kind) {
            case MetricDefinitionKind::isometricMetricTable:
                return readIsometric(document);
            case MetricDefinitionKind::golfSwingAnnotations:
                return readFlatMetrics(document);
            case MetricDefinitionKind::jumpPlotAnnotations:
                return readJumpPlotAnnotations(document);
            case MetricDefinitionKind::jumpMetricTable:
            case MetricDefinitionKind::golfMetricTable:
            case MetricDefinitionKind::copMetricTable:
            case MetricDefinitionKind::pogoMetricTable:
            case MetricDefinitionKind::pogoSingleJumpMetricTable:
                return readStructured(document);
        }
    } catch (const TypeError& error) {
        throw TypeError(std::string(documentFolder(kind)) + ": " + error.what());
    }
    // Reached only for a value that is none of the enumerators.
    throw ArgumentError("Unknown metric definition kind");
}

// A translation that is present wins even when it is empty; the English phrase steps in only for a
// missing key.
std::string MetricDefinitionSet::phrase(std::string_view key) const {
    if (const std::string* translated = translations.find(key))
        return *translated;
    return defaultPhrase(key);
}

std::string MetricDefinitionSet::defaultPhrase(std::string_view key) {
    for (const auto& [phraseKey, phrase] : kDefaultPhrases) {
        if (phraseKey == key)
            return std::string(phrase);
    }
    return {};
}

// Copies the views into owned strings, giving the same kind of table as one read from a document.
DefinitionMap<std::string> MetricDefinitionSet::defaultTranslations() {
    DefinitionMap<std::string> table;
    for (const auto& [key, phrase] : kDefaultPhrases)
        table.set(std::string(key), std::string(phrase));
    return table;
}

std::string_view documentFolder(MetricDefinitionKind kind) {
    switch (kind) {
        case MetricDefinitionKind::jumpMetricTable:
            return "jump_metric_table";
        case MetricDefinitionKind::jumpPlotAnnotations:
            return "jump_plot_annotations";
        case MetricDefinitionKind::isometricMetricTable:
            return "isometric_metric_table";
        case MetricDefinitionKind::golfMetricTable:
            return "golf_metric_table";
        case MetricDefinitionKind::golfSwingAnnotations:
            return "golf_swing_annotations";
        case MetricDefinitionKind::copMetricTable:
            return "cop_metric_table";
        case MetricDefinitionKind::pogoMetricTable:
        case MetricDefinitionKind::pogoSingleJumpMetricTable:
            return "pogo_metric_table";
    }
    // For a value outside the enumerators; the cases above cover every kind.
    return "";
}

// The folder name appears twice, as directory and as file stem: golfMetricTable with "de" ends in
// golf_metric_table/golf_metric_table_de.json. The language code goes in as given.
std::string documentAssetPath(MetricDefinitionKind kind, std::string_view languageCode) {
    const std::string folder(documentFolder(kind));
    return "packages/vigrant_cloud_models/assets/" + folder + "/" + folder + "_" +
           std::string(languageCode) + ".json";
}

}  // namespace vg
