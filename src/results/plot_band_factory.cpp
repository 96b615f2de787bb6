/*
 * Turns the event times of a jump or the sample indices of a pogo run into a list of chart bands.
 * For a jump, the dispatcher picks a builder by jump type; the builder tests each optional phase
 * against the selected keys, reads its times from the annotations and appends a band when the
 * times are there. CMJ and SJ share the run from propulsion to flight, which pulls in the P1/P2
 * and RFD lists, while DJ appends the RFD list itself. Pogo bands depend on no selection and are
 * computed from indices and the sample rate. No state is kept between calls.
 */
#include "results/plot_band_factory.h"

#include <QString>
#include <cmath>
#include <optional>
#include <string>

#include "core/jump_plot_annotations.h"
#include "core/pogo_analysis_results.h"
#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"

namespace vg {

namespace {

using Time = std::optional<double>;

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kYellow = 0xFFFFEB3B;
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kPurple = 0xFF9C27B0;
constexpr QRgb kBlue = 0xFF2196F3;
constexpr QRgb kBlack = 0xFF000000;
// Stands in for an RFD window whose key has no colour in phaseKeyColor.
constexpr QRgb kMissingKeyColor = 0xFF2A9D8F;

bool selected(const PhaseKeySet& keys, const char* key) {
    return keys.contains(key);
}

// A phase band in white label text of the chart's default size.
ChartBand phaseBand(double start, std::optional<double> end, QString label, QRgb color,
                    double opacity, BandLabelAnchor anchor, double offset) {
    ChartBand band;
    band.start = start;
    band.end = end;
    band.label = std::move(label);
    band.color = color;
    band.opacity = opacity;
    band.labelColor = kWhite;
    band.anchor = anchor;
    band.labelOffsetPercent = offset;
    return band;
}

// Appends a phase band when both its ends are known.
void addPhase(std::vector<ChartBand>& bands, Time start, Time end, QString label, QRgb color,
              double offset) {
    // Both times are optional, so this test has to come before they are dereferenced. A missing
    // one drops the band without affecting the others in the list.
    if (start && end)
        bands.push_back(
            phaseBand(*start, *end, std::move(label), color, 0.2, BandLabelAnchor::top, offset));
}

void addLanding(std::vector<ChartBand>& bands, Time landing,
                const CloudModelsLocalizations& texts) {
    // The band gets a start but no end, because no event closes the landing phase; the landing
    // time alone decides whether it appears.
    if (landing)
        bands.push_back(phaseBand(*landing, std::nullopt,
                                  QString::fromStdString(texts.plotBandPhaseLanding()), kBlack, 0.2,
                                  BandLabelAnchor::top, 0));
}

Time landingTime(const JumpPlotAnnotations& a) {
    return a.relativeTime("landing_time");
}

// The run CMJ and SJ share: propulsive, P1, P2, the RFD windows, flight.
void addPropulsionToFlight(std::vector<ChartBand>& bands, const JumpPlotAnnotations& a,
                           const CloudModelsLocalizations& texts, const PhaseKeySet& keys) {
    // The propulsive band runs from the propulsion start to takeoff and the flight band from
    // takeoff to landing, so the two meet at takeoff. With takeoff unknown both are left out, even
    // when selected.
    if (selected(keys, "propulsive"))
        addPhase(bands, a.propulsionPhaseStartTime(), a.takeoffTime(),
                 QString::fromStdString(texts.plotBandPhasePropulsive()), kGreen, -20);
    // P1/P2 and the RFD windows apply their own key and jump type checks, so they are appended
    // here without another test. The returned lists are temporaries, which is why their bands can
    // be moved out.
    for (ChartBand& band : PlotBandFactory::p1p2PlotBands(a, keys))
        bands.push_back(std::move(band));
    for (ChartBand& band : PlotBandFactory::rfdPlotBands(a, keys))
        bands.push_back(std::move(band));
    if (selected(keys, "flight"))
        addPhase(bands, a.takeoffTime(), landingTime(a),
                 QString::fromStdString(texts.plotBandPhaseFlight()), kBlue, -10);
}

}  // namespace

std::vector<ChartBand> PlotBandFactory::getPlotBandsForCmjSjDj(
    const SingleJumpResult& result, const CloudModelsLocalizations& texts,
    const PhaseKeySet& selectedKeys) {
    // CMJ leaves the switch and reaches the return below it, as does a value that matches no case,
    // so each path returns a list.
    switch (result.plotAnnotations.jumpType()) {
        case JumpType::sj:
            return getSjPlotBands(result, texts, selectedKeys);
        case JumpType::dj:
            return getDjPlotBands(result, texts, selectedKeys);
        case JumpType::cmrj:
            return getCmrjPlotBands(result, texts, selectedKeys);
        case JumpType::cmj:
            break;
    }
    return getCmjPlotBands(result, texts, selectedKeys);
}

std::vector<ChartBand> PlotBandFactory::getCmjPlotBands(const SingleJumpResult& result,
                                                        const CloudModelsLocalizations& texts,
                                                        const PhaseKeySet& keys) {
    const JumpPlotAnnotations& a = result.plotAnnotations;
    std::vector<ChartBand> bands;
    // Unweighting ends at the same time at which braking starts below, so the two bands touch.
    // Without that shared time both disappear.
    if (selected(keys, "unweighting"))
        addPhase(bands, a.relativeTime("jump_threshold_time"), a.unweightEndTime(),
                 QString::fromStdString(texts.plotBandPhaseUnweighting()), kYellow, 0);
    if (selected(keys, "landing"))
        addLanding(bands, landingTime(a), texts);
    // Braking ends at its own annotated time, whereas the propulsive band that follows starts at
    // the propulsion start, so the two edges come from separate annotations.
    if (selected(keys, "braking"))
        addPhase(bands, a.unweightEndTime(), a.relativeTime("braking_end_time"),
                 QString::fromStdString(texts.plotBandPhaseBraking()), kRed, -10);
    addPropulsionToFlight(bands, a, texts, keys);
    return bands;
}

std::vector<ChartBand> PlotBandFactory::getSjPlotBands(const SingleJumpResult& result,
                                                       const CloudModelsLocalizations& texts,
                                                       const PhaseKeySet& keys) {
    const JumpPlotAnnotations& a = result.plotAnnotations;
    std::vector<ChartBand> bands;
    // A squat jump gets no unweighting or braking band; its first possible band is the propulsive
    // one from the shared run.
    addPropulsionToFlight(bands, a, texts, keys);
    if (selected(keys, "landing"))
        addLanding(bands, landingTime(a), texts);
    return bands;
}

std::vector<ChartBand> PlotBandFactory::getDjPlotBands(const SingleJumpResult& result,
                                                       const CloudModelsLocalizations& texts,
                                                       const PhaseKeySet& keys) {
    const JumpPlotAnnotations& a = result.plotAnnotations;
    std::vector<ChartBand> bands;
    // Here braking starts at the jump threshold time, not at the end of unweighting as in a CMJ.
    if (selected(keys, "braking"))
        addPhase(bands, a.relativeTime("jump_threshold_time"), a.relativeTime("braking_end_time"),
                 QString::fromStdString(texts.plotBandPhaseBraking()), kRed, -20);
    // The propulsive phase starts at the braking end time instead of the propulsion start used for
    // CMJ and SJ. Hence a missing braking end removes both braking and propulsive.
    if (selected(keys, "propulsive"))
        addPhase(bands, a.relativeTime("braking_end_time"), a.takeoffTime(),
                 QString::fromStdString(texts.plotBandPhasePropulsive()), kGreen, -20);
    if (selected(keys, "flight"))
        addPhase(bands, a.takeoffTime(), landingTime(a),
                 QString::fromStdString(texts.plotBandPhaseFlight()), kBlue, -10);
    if (selected(keys, "landing") && landingTime(a)) {
        // The one label without a style of its own: the chart's default.
        ChartBand band = phaseBand(*landingTime(a), std::nullopt,
                                   QString::fromStdString(texts.plotBandPhaseLanding()), kBlack,
                                   0.2, BandLabelAnchor::top, 0);
        // phaseBand has set the label to white; clearing it leaves the choice to the chart.
        band.labelColor.reset();
        bands.push_back(std::move(band));
    }
    // For this jump type only the landing windows can come back, since the other RFD windows
    // require a CMJ or SJ.
    for (ChartBand& band : rfdPlotBands(a, keys))
        bands.push_back(std::move(band));
    return bands;
}

std::vector<ChartBand> PlotBandFactory::getCmrjPlotBands(const SingleJumpResult& result,
                                                         const CloudModelsLocalizations& texts,
                                                         const PhaseKeySet& keys) {
    const JumpPlotAnnotations& a = result.plotAnnotations;
    std::vector<ChartBand> bands;
    // Missing ends fall back to 0 s and 1 s, so this band exists even without annotations. With no
    // jump start and a landing at 1.8 s it spans 0 to 1.8 s.
    ChartBand test = phaseBand(a.jumpStartTime().value_or(0), landingTime(a).value_or(1),
                               QStringLiteral("CMRJ Test"), kPurple, 0.15, BandLabelAnchor::top, 0);
    test.labelPixelSize = 12;
    test.labelWeight = 700;
    bands.push_back(std::move(test));
    // Takes the band by value and returns it with a 10 pixel label, smaller than the 12 pixel
    // label of the test band; everything else stays as phaseBand set it.
    const auto small = [](ChartBand band) {
        band.labelPixelSize = 10;
        return band;
    };
    if (selected(keys, "flight") && a.takeoffTime() && landingTime(a))
        bands.push_back(small(phaseBand(*a.takeoffTime(), landingTime(a),
                                        QString::fromStdString(texts.plotBandPhaseFlight()), kBlue,
                                        0.2, BandLabelAnchor::top, -10)));
    if (landingTime(a))
        bands.push_back(small(phaseBand(*landingTime(a), std::nullopt,
                                        QString::fromStdString(texts.plotBandPhaseLanding()),
                                        kBlack, 0.2, BandLabelAnchor::top, 0)));
    return bands;
}

std::vector<ChartBand> PlotBandFactory::rfdPlotBands(const JumpPlotAnnotations& a,
                                                     const PhaseKeySet& keys) {
    const JumpType type = a.jumpType();
    const bool cmj = type == JumpType::cmj;
    const bool cmjOrSj = cmj || type == JumpType::sj;
    // For a CMRJ all three flags are false, so no window passes and the list comes back empty.
    const bool withLanding = cmjOrSj || type == JumpType::dj;
    const Time brakingEnd = a.relativeTime("braking_end_time");
    const Time landing = landingTime(a);

    std::vector<ChartBand> bands;
    // Appends one window if its jump type applies, its key is selected, and both times exist with
    // the end after the start. The presence checks come before the comparison because that
    // dereferences both times. For example, a start at 0.95 s with an end at 0.90 s adds nothing,
    // and neither do equal times.
    const auto add = [&](const char* key, bool applies, Time start, Time end) {
        if (!applies || !selected(keys, key) || !start || !end || *end <= *start)
            return;
        ChartBand band;
        band.start = *start;
        band.end = *end;
        // The label is dereferenced without a check, so a key passed to this lambda must have an
        // entry in fixedBandLabel.
        band.label = QString::fromStdString(*fixedBandLabel(key));
        band.color = phaseKeyColor(key).value_or(kMissingKeyColor);
        band.opacity = 0.18;
        band.labelColor = kWhite;
        band.labelPixelSize = 10;
        band.anchor = BandLabelAnchor::bottom;
        band.labelOffsetPercent = -10;
        bands.push_back(std::move(band));
    };
    const Time propulsionStart = a.propulsionPhaseStartTime();
    // The average window ends at peak force for both jump types but starts at the jump start for a
    // CMJ and at the propulsion start for an SJ.
    add("avg_rfd", cmjOrSj, cmj ? a.jumpStartTime() : propulsionStart,
        a.relativeTime("peak_force_time"));
    add("propulsive_rfd", cmjOrSj, propulsionStart, a.takeoffTime());
    // This window and the next two all end at the braking end and differ only in where they start,
    // so they overlap when selected together.
    add("braking_rfd", cmj, a.minUnweightForceTime(), brakingEnd);
    add("decel_rfd", cmj, a.eccentricPeakVelocityTime(), brakingEnd);
    add("eccentric_rfd", cmj, a.jumpStartTime(), brakingEnd);
    add("avg_landing_rfd", withLanding, landing, a.relativeTime("landing_peak_force_time"));
    // The end times below are computed from the landing time before the lambda can test it, so its
    // presence has to be checked here first.
    if (landing) {
        // Times are in seconds, so 20 ms is 0.02. A landing at 1.50 s gives windows ending at
        // 1.52, 1.54, 1.56 and 1.58 s, all starting at 1.50 s.
        add("landing_rfd_20ms", withLanding, landing, *landing + 0.02);
        add("landing_rfd_40ms", withLanding, landing, *landing + 0.04);
        add("landing_rfd_60ms", withLanding, landing, *landing + 0.06);
        add("landing_rfd_80ms", withLanding, landing, *landing + 0.08);
    }
    return bands;
}

std::vector<ChartBand> PlotBandFactory::p1p2PlotBands(const JumpPlotAnnotations& a,
                                                      const PhaseKeySet& keys) {
    const JumpType type = a.jumpType();
    const Time start = a.propulsionPhaseStartTime();
    const Time mid = a.propulsiveMidTime();
    const Time takeoff = a.takeoffTime();
    std::vector<ChartBand> bands;
    // All three times are required up front, so a missing takeoff also removes P1, although P1
    // itself ends at the mid time.
    if ((type != JumpType::cmj && type != JumpType::sj) || !start || !mid || !takeoff)
        return bands;
    // The mid time is the shared edge: with a start at 0.60 s, mid at 0.75 s and takeoff at 0.90
    // s, P1 covers 0.60 to 0.75 s and P2 covers 0.75 to 0.90 s.
    if (selected(keys, "p1"))
        bands.push_back(phaseBand(*start, *mid, QStringLiteral("P1"), kOrange, 0.18,
                                  BandLabelAnchor::bottom, 0));
    if (selected(keys, "p2"))
        bands.push_back(phaseBand(*mid, *takeoff, QStringLiteral("P2"), kPurple, 0.18,
                                  BandLabelAnchor::bottom, 0));
    return bands;
}

std::vector<ChartBand> PlotBandFactory::getPogoJumpPlotBands(const PogoAnalysisResults& results,
                                                             const CloudModelsLocalizations& texts,
                                                             std::int64_t sampleOffset) {
    std::vector<ChartBand> bands;
    const double rate = results.sampleRate;
    // Written as a negated comparison so that a NaN rate is rejected along with zero and negative
    // ones, before the rate is used as a divisor.
    if (results.jumps.empty() || !(rate > 0))
        return bands;
    // The count is converted to double before dividing, which keeps fractions of a second: 250
    // samples at 1000 per second give 0.25.
    const auto seconds = [rate](std::int64_t samples) {
        return static_cast<double>(samples) / rate;
    };
    if (results.bodyWeightStartIndex && results.bodyWeightStopIndex) {
        ChartBand weight;
        weight.start = seconds(*results.bodyWeightStartIndex - sampleOffset);
        weight.end = seconds(*results.bodyWeightStopIndex - sampleOffset);
        weight.label = QString::fromStdString(texts.plotBandWeightDetected());
        weight.color = kRed;
        weight.opacity = 0.22;
        weight.labelColor = kWhite;
        weight.labelPixelSize = 10;
        weight.labelWeight = 100;
        bands.push_back(std::move(weight));
    }
    for (const PogoSingleJumpResult& hop : results.jumps) {
        // With an offset of 2000 samples, a takeoff index of 300 and a rate of 1000, the hop
        // leaves the ground at 2.3 s on the axis.
        const double takeoff = seconds(sampleOffset + hop.takeoffIndex);
        const std::optional<double> contact =
            hop.metricTable.metric(PogoMetricKey::contactTime).rawValue;
        ChartBand band;
        // The contact time is subtracted as seconds: a takeoff at 2.30 s after 0.18 s of contact
        // gives a band from 2.12 to 2.30 s. A missing or non-finite contact time counts as 0, so
        // the hop keeps a band of zero width at its takeoff, with its number.
        band.start = takeoff - (contact && std::isfinite(*contact) ? *contact : 0.0);
        band.end = takeoff;
        band.label = QString::number(hop.numberInSequence);
        band.color = kBlue;
        band.opacity = 0.2;
        band.labelOffsetPercent = -2;
        bands.push_back(std::move(band));
    }
    return bands;
}

}  // namespace vg
