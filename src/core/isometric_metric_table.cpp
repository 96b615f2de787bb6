/*
 * Holds the stored isometric metrics of one channel and computes the body-weight variants of its
 * forces on demand. A key is turned into a position in metrics_ through one shared index, so that
 * vector must keep the order of kIsometricMetricKeys. fromJson fills the raw values and the body
 * weight; allMetrics then walks the full listing, drops what does not apply and builds the
 * variants through the same buildDerived that derivedMetric uses. Variants are computed from the
 * values current at the time of the call, so a listing made before a change has to be requested
 * again.
 */
#include "core/isometric_metric_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/errors.h"
#include "core/json_fields.h"
#include "core/metric_definitions.h"
#include "core/number_format.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kIsometricMetricTableWhere = "isometric metric table";
constexpr std::string_view kSystemWeight = "system_weight";
// 23 bases with 3 variants each, 69 in all: the number of slots in listedDerived_ and of derived
// entries in the full listing.
constexpr std::size_t kDerivedCount = kIsometricDerivedBaseKeys.size() * 3;

// The map is built on the first call, which the language makes safe across threads, and is only
// read afterwards. Its keys are views of string literals, so they stay valid. An unknown key gives
// no index, and the caller decides whether that is an error.
std::optional<std::size_t> indexOf(std::string_view key) {
    static const auto index = [] {
        std::unordered_map<std::string_view, std::size_t> map;
        for (std::size_t i = 0; i < kIsometricMetricKeys.size(); ++i)
            map.emplace(kIsometricMetricKeys[i], i);
        return map;
    }();
    const auto it = index.find(key);
    return it == index.end() ? std::nullopt : std::optional<std::size_t>(it->second);
}

// Needs the exact base key: "force_peak" matches, while "force_peak_torque" and "force_peak_net"
// do not.
bool isDerivedBase(std::string_view key) {
    return std::ranges::find(kIsometricDerivedBaseKeys, key) != kIsometricDerivedBaseKeys.end();
}

// The length is tested first because for a text shorter than the suffix the unsigned subtraction
// would wrap around and substr would throw.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A member that is missing or null gives no value; numbers of either JSON kind are doubles.
std::optional<double> optionalNumber(const Json& object, std::string_view member) {
    const auto it = object.find(member);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // A number held as text, such as "12.5", is refused and not converted.
    if (!it->is_number()) {
        throw TypeError(std::string(kIsometricMetricTableWhere) + ": \"" + std::string(member) +
                        "\" must be a number, not " + std::string(jsonTypeName(*it)));
    }
    return it->get<double>();
}

// Treats a missing member and a null one alike. The pointer leads into the given object, so it
// must not be used after that object changes or goes away.
const Json* presentMember(const Json& object, std::string_view member) {
    const auto it = object.find(member);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

// The texts that name and explain the variants, read from the table's definitions once per
// use.
struct IsometricMetricTable::Phrases {
    explicit Phrases(const MetricDefinitionSet* definitions)
        : netPrefix(MetricDefinitions::isometricPhrase(definitions, "net_prefix")),
          relativePrefix(MetricDefinitions::isometricPhrase(definitions, "relative_prefix")),
          subtracted(MetricDefinitions::isometricPhrase(definitions, "bodyweight_subtracted")),
          relativeNote(MetricDefinitions::isometricPhrase(definitions, "relative_suffix")) {}

    std::string netPrefix;
    std::string relativePrefix;
    std::string subtracted;
    std::string relativeNote;
};

// variantOf appends this to the base's key and to its group key, so "force_peak" gives
// "force_peak_relative_net".
std::string_view keySuffix(IsometricDerivedKind kind) {
    switch (kind) {
        case IsometricDerivedKind::net:
            return "_net";
        case IsometricDerivedKind::relative:
            return "_relative";
        case IsometricDerivedKind::relativeNet:
            return "_relative_net";
    }
    return "";
}

IsometricMetricTable::IsometricMetricTable(Stance stance, bool isSingleChannel)
    : MetricTable(MetricDefinitionKind::isometricMetricTable),
      stance_(stance),
      isSingleChannel_(isSingleChannel),
      listedDerived_(kDerivedCount, Metric("")) {
    // The metrics must exist before the definitions are applied, because applyMetricsJsonData
    // hands out pointers to the elements of this vector. The variant slots already have their full
    // count from the initializer list, so listing never resizes them.
    metrics_.reserve(kIsometricMetricKeys.size());
    for (std::string_view key : kIsometricMetricKeys)
        metrics_.emplace_back(std::string(key));
    applyMetricsJsonData();
}

IsometricMetricTable IsometricMetricTable::empty(Stance stance) {
    return IsometricMetricTable(stance, true);
}

void IsometricMetricTable::applyMetricsJsonData() {
    MetricDefinitions::applyMetrics(
        definitions().get(),
        [this](std::string_view key) -> Metric* {
            // A null pointer marks a definition whose key this table lacks.
            const auto index = indexOf(key);
            return index ? &metrics_[*index] : nullptr;
        },
        "IsometricMetricTable.fromJson: ");
}

void IsometricMetricTable::initializeFromJson(const nlohmann::ordered_json& document) {
    MetricDefinitions::load(MetricDefinitionKind::isometricMetricTable, document);
}

IsometricMetricTable IsometricMetricTable::fromJson(const nlohmann::ordered_json& json,
                                                    Stance stance, bool isSingleChannel) {
    requireObject(json, kIsometricMetricTableWhere);
    IsometricMetricTable table(stance, isSingleChannel);
    for (std::string_view key : kIsometricMetricKeys) {
        // The body weight is left out of this loop and goes in through setSystemWeight at the end.
        if (key != kSystemWeight)
            table.metric(key).rawValue = optionalNumber(json, key);
    }
    // A missing or null "data" or "force_filtered" leaves the series empty, while one of the wrong
    // type throws.
    if (const Json* data = presentMember(json, "data")) {
        requireObject(*data, std::string(kIsometricMetricTableWhere) + ": \"data\"");
        if (const Json* series = presentMember(*data, "force_filtered"))
            table.forceFiltered = requireRealList(
                *series, std::string(kIsometricMetricTableWhere) + ": \"force_filtered\"");
    }
    table.baselineOffsetForce = optionalNumber(json, "baseline_offset_force").value_or(0.0);
    table.forceIsNegative =
        optionalBool(json, "force_is_negative", kIsometricMetricTableWhere, false);
    table.setSystemWeight(optionalNumber(json, kSystemWeight));
    return table;
}

bool IsometricMetricTable::hasKey(std::string_view key) {
    return indexOf(key).has_value();
}

Metric& IsometricMetricTable::metric(std::string_view key) {
    // Reuses the const lookup and its exception. Casting the const away is allowed because this
    // overload runs only on a table that is not const.
    return const_cast<Metric&>(std::as_const(*this).metric(key));
}

const Metric& IsometricMetricTable::metric(std::string_view key) const {
    const auto index = indexOf(key);
    if (!index)
        throw ArgumentError("The isometric metric table has no metric \"" + std::string(key) +
                            "\"");
    return metrics_[*index];
}

nlohmann::ordered_json IsometricMetricTable::toJson() const {
    Json json = MetricTable::toJson();
    // Added after the base class's output, so these two members come behind the metrics. An offset
    // of 12.34567 is written as 12.3457.
    json["baseline_offset_force"] = roundToDecimals(baselineOffsetForce, 4);
    json["force_is_negative"] = forceIsNegative;
    return json;
}

// Built once and shared by all tables, since it depends on nothing but the key constants. For
// example, "force_onset" gives four entries in a row, the plain force, net, relative and relative
// net, and "force_onset_torque" comes fifth.
const std::vector<IsometricMetricTable::ListedEntry>& IsometricMetricTable::fullListing() {
    static const std::vector<ListedEntry> listing = [] {
        std::vector<ListedEntry> entries;
        entries.reserve(kIsometricMetricKeys.size() + kDerivedCount);
        for (std::string_view key : kIsometricMetricKeys) {
            if (key == kSystemWeight)
                continue;
            entries.push_back({key, std::nullopt});
            // The torque twin of a base is the next key, so it follows the variants.
            if (isDerivedBase(key)) {
                for (IsometricDerivedKind kind : kIsometricDerivedKinds)
                    entries.push_back({key, kind});
            }
        }
        entries.push_back({kSystemWeight, std::nullopt});
        return entries;
    }();
    return listing;
}

std::optional<double> IsometricMetricTable::positiveBodyWeight() const {
    const auto& weight = metric(kSystemWeight).rawValue;
    // A weight of zero or below counts as unknown, and so does NaN, which fails the comparison.
    // The relative metrics rely on this, as they divide by the result.
    return weight && *weight > 0 ? weight : std::nullopt;
}

// Although const, this rewrites the slots in listedDerived_, so calls on the same table must not
// run at the same time, and a later call changes the variants that earlier pointers lead to.
std::vector<const Metric*> IsometricMetricTable::allMetrics() const {
    const bool sidesApply = stance_ == Stance::DUAL && !isSingleChannel_;
    const bool variantsApply = positiveBodyWeight().has_value();
    const std::optional<Phrases> phrases =
        variantsApply ? std::optional<Phrases>(Phrases(definitions().get())) : std::nullopt;

    std::vector<const Metric*> listed;
    listed.reserve(fullListing().size());
    std::size_t slot = 0;
    for (const ListedEntry& entry : fullListing()) {
        const Metric& stored = metric(entry.key);
        // A variant keeps its base's side, and a symmetry index has no variants.
        const bool sided = stored.laterality || endsWith(stored.key, "symmetry_index");
        if (entry.derived) {
            // The slot advances even when the variant is then left out, so each variant keeps a
            // fixed place: onset force has slots 0 to 2, end of rise force 3 to 5, peak force 6 to
            // 8. Advancing only for listed variants would let an earlier pointer end up on a
            // different metric once the body weight appears.
            Metric& variant = listedDerived_[slot++];
            if (variantsApply && (sidesApply || !sided)) {
                variant = buildDerived(stored, *entry.derived, *phrases);
                listed.push_back(&variant);
            }
            continue;
        }
        if ((sided && !sidesApply) || endsWith(stored.key, "_torque"))
            continue;
        listed.push_back(&stored);
    }
    return listed;
}

Metric IsometricMetricTable::derivedMetric(std::string_view baseKey,
                                           IsometricDerivedKind kind) const {
    // Tested before the lookup, so a key the table lacks altogether also gets this message.
    if (!isDerivedBase(baseKey)) {
        throw ArgumentError("The isometric metric \"" + std::string(baseKey) +
                            "\" has no net or relative variants");
    }
    return buildDerived(metric(baseKey), kind, Phrases(definitions().get()));
}

Metric IsometricMetricTable::buildDerived(const Metric& base, IsometricDerivedKind kind,
                                          const Phrases& phrases) const {
    switch (kind) {
        case IsometricDerivedKind::net:
            return getNetMetric(base, phrases);
        case IsometricDerivedKind::relative:
            return getRelativeMetric(base, phrases);
        case IsometricDerivedKind::relativeNet:
            return getRelativeNetMetric(base, phrases);
    }
    // Reached only by a value outside the three enumerators.
    throw ArgumentError("Unknown isometric variant");
}

namespace {

// A calculated copy of `base` under the variant's key and group, with the value given.
Metric variantOf(const Metric& base, IsometricDerivedKind kind, std::string name,
                 std::string explanation, std::string unit, std::optional<double> value) {
    const std::string suffix(keySuffix(kind));
    MetricOverrides overrides;
    overrides.key = base.key + suffix;
    overrides.name = std::move(name);
    overrides.explanation = std::move(explanation);
    overrides.rawUnit = std::move(unit);
    // The group key takes the same suffix, which puts net variants in a group with other net
    // variants and apart from the plain forces.
    if (base.groupKey)
        overrides.groupKey = *base.groupKey + suffix;
    overrides.isCalculatedMetric = true;
    Metric variant = Metric::copy(base, overrides);
    variant.rawValue = value;  // a copy cannot clear the base's value through the overrides
    return variant;
}

}  // namespace

// On the total of two channels each side carries half of the body weight; every other
// metric carries all of it. Relative values always divide by the whole body weight.
double IsometricMetricTable::bodyWeightShare(const Metric& base, double weight) const {
    // With a body weight of 800 N, the left peak force of a two-channel total has a share of 400 N
    // and the peak force itself 800 N. In a LEFT or RIGHT table the share is the full 800 N.
    const bool halfShare = stance_ == Stance::DUAL && !isSingleChannel_ && base.laterality;
    return halfShare ? weight / 2 : weight;
}

Metric IsometricMetricTable::getNetMetric(const Metric& base, const Phrases& phrases) const {
    std::optional<double> value;
    const auto weight = positiveBodyWeight();
    // If the flag, the base value or a positive weight is missing, the variant is still returned
    // with its texts but has no value. A peak force of 2000 N at 800 N body weight gives 1200 N
    // net; a left share of 1100 N in a two-channel total gives 700 N.
    if (base.hasNetMetric && base.rawValue && weight)
        value = *base.rawValue - bodyWeightShare(base, *weight);
    return variantOf(base, IsometricDerivedKind::net, phrases.netPrefix + " " + base.name,
                     base.explanation + " " + phrases.subtracted, base.rawUnit, value);
}

Metric IsometricMetricTable::getRelativeMetric(const Metric& base, const Phrases& phrases) const {
    std::optional<double> value;
    const auto weight = positiveBodyWeight();
    // A force of 2000 N at 800 N body weight gives 250 %. A left force of 1100 N gives 137.5 %, as
    // the divisor is not halved for a side.
    if (base.hasRelativeMetric && base.rawValue && weight)
        value = *base.rawValue / *weight * 100;
    return variantOf(base, IsometricDerivedKind::relative, phrases.relativePrefix + " " + base.name,
                     base.explanation + " " + phrases.relativeNote, "%", value);
}

Metric IsometricMetricTable::getRelativeNetMetric(const Metric& base,
                                                  const Phrases& phrases) const {
    std::optional<double> value;
    const auto weight = positiveBodyWeight();
    // Both flags are needed here. The share is subtracted first and the whole weight divides: at
    // 800 N, a total of 2000 N gives 150 %, and its sides of 1100 N and 900 N give 87.5 % and 62.5
    // %. Halving only the subtracted part is what makes the two sides add up to the total.
    if (base.hasNetMetric && base.hasRelativeMetric && base.rawValue && weight)
        value = (*base.rawValue - bodyWeightShare(base, *weight)) / *weight * 100;
    return variantOf(base, IsometricDerivedKind::relativeNet,
                     phrases.relativePrefix + " " + phrases.netPrefix + " " + base.name,
                     base.explanation + " " + phrases.subtracted + " " + phrases.relativeNote, "%",
                     value);
}

}  // namespace vg
