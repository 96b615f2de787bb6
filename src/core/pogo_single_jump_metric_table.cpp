/*
 * Reads one hop's metrics from an analysis map and writes them back in stored form. Reading
 * accepts two generations of hop maps, told apart by the "modified_rsi" key, and derives what the
 * map lacks from its other members. Directly copied values must be in the table before power per
 * body weight is worked out, as that step reads them from there.
 */
#include "core/pogo_single_jump_metric_table.h"

#include <optional>
#include <string>

#include "core/errors.h"
#include "core/json_fields.h"
#include "core/metric_definitions.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// A member that is missing or null gives no value; numbers of either JSON kind are doubles.
std::optional<double> presentNumber(const Json& hop, std::string_view member) {
    const auto it = hop.find(member);
    if (it == hop.end() || it->is_null())
        return std::nullopt;
    // Integers and floating-point numbers both pass; a number given as text, such as "0.3",
    // throws.
    if (!it->is_number()) {
        throw TypeError("pogo hop: \"" + std::string(member) + "\" must be a number, not " +
                        std::string(jsonTypeName(*it)));
    }
    return it->get<double>();
}

// The ten stored values, in the order of the stored form.
constexpr std::array<PogoMetricKey, 10> kStoredMetrics{
    PogoMetricKey::jumpHeight,      PogoMetricKey::rsi,
    PogoMetricKey::modifiedRsi,     PogoMetricKey::power,
    PogoMetricKey::bodyweight,      PogoMetricKey::contactTime,
    PogoMetricKey::flightTime,      PogoMetricKey::fp1Contribution,
    PogoMetricKey::fp2Contribution, PogoMetricKey::peakForce,
};

}  // namespace

PogoSingleJumpMetricTable::PogoSingleJumpMetricTable()
    : MetricTable(MetricDefinitionKind::pogoSingleJumpMetricTable), metrics_(definitions().get()) {}

void PogoSingleJumpMetricTable::initializeFromJson(const Json& document) {
    MetricDefinitions::load(MetricDefinitionKind::pogoSingleJumpMetricTable, document);
}

PogoSingleJumpMetricTable PogoSingleJumpMetricTable::fromJson(const Json& hop) {
    requireObject(hop, "pogo hop");
    PogoSingleJumpMetricTable table;
    // Skips absent values, so such a metric keeps no raw value instead of becoming 0.
    auto set = [&](PogoMetricKey metric, std::optional<double> value) {
        if (value)
            table.metric(metric).rawValue = value;
    };

    // The key's presence decides, not its value: a null "modified_rsi" still marks the newer form,
    // and "rsi" is then taken as it stands.
    if (hop.contains("modified_rsi")) {
        set(PogoMetricKey::rsi, presentNumber(hop, "rsi"));
        set(PogoMetricKey::modifiedRsi, presentNumber(hop, "modified_rsi"));
    } else {
        // Older hop maps: their "rsi" was height over contact time.
        set(PogoMetricKey::modifiedRsi, presentNumber(hop, "rsi"));
        // RSI is rebuilt as flight time over contact time: 0.5 and 0.2 give 2.5. A contact time of
        // 0 or less gives 0 instead of a division, and if either time is missing RSI stays absent.
        const auto flightTime = presentNumber(hop, "flight_time");
        const auto contactTime = presentNumber(hop, "contact_time");
        if (flightTime && contactTime)
            set(PogoMetricKey::rsi, *contactTime > 0 ? *flightTime / *contactTime : 0.0);
    }

    // These metrics have the same key in both forms. Power and body weight must be set here, ahead
    // of the fallback below.
    for (PogoMetricKey metric :
         {PogoMetricKey::jumpHeight, PogoMetricKey::power, PogoMetricKey::bodyweight,
          PogoMetricKey::contactTime, PogoMetricKey::flightTime, PogoMetricKey::fp1Contribution,
          PogoMetricKey::fp2Contribution, PogoMetricKey::peakForce}) {
        set(metric, presentNumber(hop, key(metric)));
    }

    if (const auto stored = presentNumber(hop, "power_per_bodyweight")) {
        set(PogoMetricKey::powerPerBodyweight, stored);
    } else {
        // Without a stored ratio it is derived per newton: power 2000 and body weight 800 give
        // 2.5. A missing body weight reads as 0 and leaves the ratio absent, whereas missing power
        // gives a ratio of 0.
        const double bodyweight = table.valueOrZero(PogoMetricKey::bodyweight);
        if (bodyweight > 0) {
            set(PogoMetricKey::powerPerBodyweight,
                table.valueOrZero(PogoMetricKey::power) / bodyweight);
        }
    }
    return table;
}

Json PogoSingleJumpMetricTable::toJson() const {
    Json json = Json::object();
    // Raw values are passed on unfilled, so an absent metric is written as null, unlike in the
    // averages table, where it becomes 0. Power per body weight is not among the stored metrics;
    // fromJson derives it again from the rounded values.
    for (PogoMetricKey metric : kStoredMetrics)
        json[std::string(key(metric))] = PogoMetrics::sanitizeValue(this->metric(metric).rawValue);
    return json;
}

}  // namespace vg
