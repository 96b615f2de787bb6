/*
 * Holds the metadata and event times of one jump's plot, converts them from and to an annotation
 * map and answers lookups by key. The constructor gives each event its key and then copies the
 * loaded definitions; fromJson starts from such a record and fills in the values. The order of
 * events_ is that of kJumpPlotAnnotationKeys, which is how a key leads to its event. Event times
 * stay absolute in the record, and relativeTime is the step that moves them to the plot's axis.
 * Jump type and stance are held as text and turned into enumerators at each request.
 */
#include "core/jump_plot_annotations.h"

#include <algorithm>
#include <cmath>

#include "core/json_fields.h"
#include "core/metric_definitions.h"
#include "core/metric_table.h"
#include "core/number_format.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

constexpr auto kJumpPlotAnnotationsKind = MetricDefinitionKind::jumpPlotAnnotations;
constexpr std::string_view kJumpPlotAnnotationsWhere = "Plot annotations";

// The position found is also the event's position in events_, so both annotation overloads can
// index with it directly.
std::optional<std::size_t> eventIndex(std::string_view key) {
    const auto it = std::ranges::find(kJumpPlotAnnotationKeys, key);
    if (it == kJumpPlotAnnotationKeys.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - kJumpPlotAnnotationKeys.begin());
}

bool isPresent(const Json& map, std::string_view key) {
    const auto it = map.find(key);
    return it != map.end() && !it->is_null();
}

// The jump type as the analysis wrote it, of whatever JSON type, as text.
std::string jumpTypeText(const Json& value) {
    // Taken as a plain string, since dump() would put it in quotes.
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    if (value.is_number_float())
        return formatShortest(value.get<double>());
    // What is left, such as an integer or an object, becomes its JSON text: the number 3 gives
    // "3".
    return value.dump();
}

// Changes only the letters a to z, whatever the locale, so "cmj" becomes "CMJ" and the bytes of
// other UTF-8 characters stay as they are.
std::string toUpperAscii(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return text;
}

// Turns NaN and infinity into an absent value, so that callers need to test only for presence.
std::optional<double> finite(const std::optional<double>& value) {
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Event times are stored to the millisecond, halves away from zero. A time too large to scale
// (far beyond any recording) is a whole number of milliseconds already and is kept as it is,
// rather than overflowing to infinity, which JSON cannot hold.
double toMilliseconds(double seconds) {
    const double milliseconds = seconds * 1000.0;
    if (!std::isfinite(milliseconds))
        return seconds;
    // For example, 2.0625 s is 2062.5 ms, which rounds to 2063 and is stored as 2.063.
    return std::round(milliseconds) / 1000.0;
}

}  // namespace

JumpPlotAnnotations::JumpPlotAnnotations(double plotStartTime, double plotEndTime)
    : plotStartTime(plotStartTime), plotEndTime(plotEndTime) {
    // The event carries its key because toJson stores the time under it; lookups compare with
    // kJumpPlotAnnotationKeys instead.
    for (std::size_t index = 0; index < events_.size(); ++index)
        events_[index].key = std::string(kJumpPlotAnnotationKeys[index]);
    applyJsonData();
}

void JumpPlotAnnotations::initializeFromJson(const nlohmann::ordered_json& document) {
    MetricDefinitions::load(kJumpPlotAnnotationsKind, document);
}

void JumpPlotAnnotations::applyJsonData() {
    // Both maps from one snapshot, so that a language change in between cannot mix them.
    const auto definitions = MetricDefinitions::loaded(kJumpPlotAnnotationsKind);
    MetricDefinitions::applyMetrics(
        definitions.get(), [this](std::string_view key) { return metricField(key); },
        "JumpPlotAnnotations.fromJson: metric ");
    MetricDefinitions::applyAnnotations(
        definitions.get(), [this](std::string_view key) { return annotation(key); },
        "JumpPlotAnnotations.fromJson: annotation ");
}

JumpPlotAnnotations JumpPlotAnnotations::fromJson(const nlohmann::ordered_json& map,
                                                  double plotStartTime, double plotEndTime) {
    requireObject(map, kJumpPlotAnnotationsWhere);
    JumpPlotAnnotations annotations(plotStartTime, plotEndTime);
    // Null has to be stopped here, because jumpTypeText would turn it into the text "null" and the
    // record would then hold "NULL" as its jump type.
    if (isPresent(map, "jump_type"))
        annotations.jumpTypeMetric.valueString = toUpperAscii(jumpTypeText(map.at("jump_type")));
    // The stance text is kept as written, not put in capitals like the jump type.
    annotations.legStanceMetric.valueString =
        optionalString(map, "leg_stance", kJumpPlotAnnotationsWhere);
    // The pointers lead to this record's own fields, so writing through them fills it. Each
    // metric's key doubles as the name of its map entry.
    for (Metric* metric : annotations.metadataFields())
        metric->rawValue = optionalReal(map, metric->key, kJumpPlotAnnotationsWhere);
    annotations.jumpTypeWasOverridden =
        optionalBool(map, "jump_type_was_overridden", kJumpPlotAnnotationsWhere, false);
    for (std::size_t index = 0; index < annotations.events_.size(); ++index) {
        const std::string_view key = kJumpPlotAnnotationKeys[index];
        auto time = optionalReal(map, key, kJumpPlotAnnotationsWhere);
        if (!time && key == "takeoff_time")
            time = optionalReal(map, "takeof_time", kJumpPlotAnnotationsWhere);  // older records
        annotations.events_[index].time = time;
    }
    return annotations;
}

nlohmann::ordered_json JumpPlotAnnotations::toJson() const {
    Json json = Json::object();
    for (const Metric* metric : metadataMetrics()) {
        const auto value = finite(metric->rawValue);
        if (metric->key.empty() || !value)
            continue;
        // A metric with one decimal is stored with three, so 81.23456 becomes 81.235.
        json[metric->key] = roundToDecimals(*value, MetricTable::storedDecimals(metric->decimals));
    }
    for (const PlotAnnotation& event : events_) {
        const auto time = finite(event.time);
        if (event.key.empty() || !time)
            continue;
        json[event.key] = toMilliseconds(*time);
    }
    json["jump_type_was_overridden"] = jumpTypeWasOverridden;
    // Writes the text as held, so an unrecognised type is stored unchanged and not as the cmj that
    // jumpType() reports for it.
    if (jumpTypeMetric.valueString)
        json["jump_type"] = *jumpTypeMetric.valueString;
    if (legStanceMetric.valueString)
        json["leg_stance"] = *legStanceMetric.valueString;
    return json;
}

JumpType JumpPlotAnnotations::jumpType() const {
    return jumpTypeFromJson(jumpTypeMetric.valueString.value_or(""));
}

// Reads the text at each call, so a stance set through setStanceValueString takes effect at once.
Stance JumpPlotAnnotations::legStance() const {
    return stanceFromText(legStanceMetric.valueString.value_or(""));
}

std::optional<double> JumpPlotAnnotations::relativeTime(std::string_view eventKey) const {
    const PlotAnnotation* event = annotation(eventKey);
    if (event == nullptr)
        return std::nullopt;
    const auto time = finite(event->time);
    if (!time)
        return std::nullopt;
    // With a plot that starts at 10 s, an event at 12.5 s gives 2.5; an event before the start
    // gives a negative time.
    return *time - plotStartTime;
}

std::optional<double> JumpPlotAnnotations::propulsionPhaseStartTime() const {
    switch (jumpType()) {
        case JumpType::cmj:
            return relativeTime("braking_end_time");
        case JumpType::sj:
        case JumpType::dj:
            return relativeTime("jump_threshold_time");
        case JumpType::cmrj:
            return std::nullopt;
    }
    // The switch has no default label, so a compiler can warn when a new jump type has no case.
    // This return serves a value outside the enumerators.
    return std::nullopt;
}

// Relies on "unweight_end_time" being one of kJumpPlotAnnotationKeys, since annotation() returns
// nullptr for other keys. Passing no time clears the event.
void JumpPlotAnnotations::setUnweightEndTime(std::optional<double> time) {
    annotation("unweight_end_time")->time = time;
}

// Also moves the start of the propulsion phase of a CMJ, which propulsionPhaseStartTime reads from
// this event. The key must be in kJumpPlotAnnotationKeys here too.
void JumpPlotAnnotations::setBrakingEndTime(std::optional<double> time) {
    annotation("braking_end_time")->time = time;
}

PlotAnnotation* JumpPlotAnnotations::annotation(std::string_view key) {
    const auto index = eventIndex(key);
    return index ? &events_[*index] : nullptr;
}

const PlotAnnotation* JumpPlotAnnotations::annotation(std::string_view key) const {
    const auto index = eventIndex(key);
    return index ? &events_[*index] : nullptr;
}

// The pointers lead into events_, so they must not outlive this record.
std::vector<const PlotAnnotation*> JumpPlotAnnotations::allAnnotations() const {
    std::vector<const PlotAnnotation*> all;
    all.reserve(events_.size());
    for (const PlotAnnotation& event : events_)
        all.push_back(&event);
    return all;
}

std::vector<const PlotAnnotation*> JumpPlotAnnotations::availableAnnotations() const {
    std::vector<const PlotAnnotation*> available;
    for (const PlotAnnotation& event : events_) {
        // Tests whether a finite time is present, not its value, so an event at 0 s is still
        // listed.
        if (!event.redundantWithPhaseBands && finite(event.time))
            available.push_back(&event);
    }
    return available;
}

// Keep this list in step with metadataFields: toJson stores the metrics named here, while fromJson
// reads those named there.
std::vector<const Metric*> JumpPlotAnnotations::metadataMetrics() const {
    return {&bodyMass,        &bodyWeight,          &bodyWeightSd,
            &flightThreshold, &initiationThreshold, &countermovementDepthPercent,
            &sjThresholdUsed};
}

std::vector<Metric*> JumpPlotAnnotations::metadataFields() {
    return {&bodyMass,        &bodyWeight,          &bodyWeightSd,
            &flightThreshold, &initiationThreshold, &countermovementDepthPercent,
            &sjThresholdUsed};
}

Metric* JumpPlotAnnotations::metricField(std::string_view key) {
    for (Metric* metric : metadataFields()) {
        if (metric->key == key)
            return metric;
    }
    // Stance and jump type are matched apart from metadataFields, because fromJson reads every
    // metric in that list as a number.
    if (key == legStanceMetric.key)
        return &legStanceMetric;
    if (key == jumpTypeMetric.key)
        return &jumpTypeMetric;
    return nullptr;
}

}  // namespace vg
