/*
 * Builds one recording that holds the same forces twice, as columns and as samples with matching
 * indices. The input's layout picks the builder: one starts from the columns and derives the
 * samples, the other goes the opposite way. Both leave the time stamps to readRecording, and
 * plateFrame repacks the columns alone.
 */
#include "recording.h"

#include "core/errors.h"

namespace vg::analyse {

namespace {

Recording fromRawForces(const AnalysisInput& input) {
    Recording recording{readForceColumns(input.csv), {}};
    const ForceColumns& forces = recording.forces;
    recording.samples.reserve(forces.channel1.size());
    for (std::size_t i = 0; i < forces.channel1.size(); ++i) {
        std::optional<double> channel2;
        if (forces.channel2)
            channel2 = (*forces.channel2)[i];
        recording.samples.emplace_back(forces.channel1[i], channel2);
    }
    return recording;
}

Recording fromExampleLayout(const AnalysisInput& input, ExampleRecording::Mode mode) {
    const ExampleRecording file = ExampleRecording::parse(input.csv);
    // front() below needs at least one sample.
    if (file.rowCount() == 0)
        throw FormatError("The CSV holds no samples");
    Recording recording{{}, file.samples(mode)};
    // The first sample decides for the whole file whether there is a second channel; the loop
    // dereferences forceChan2() on that basis.
    const bool twoChannels = recording.samples.front().forceChan2().has_value();
    if (twoChannels)
        recording.forces.channel2.emplace();
    recording.hasLoadCells = recording.samples.front().loadCellValues().has_value();
    for (const ForceSample& sample : recording.samples) {
        recording.forces.channel1.push_back(sample.forceChan1().newtons());
        if (twoChannels)
            recording.forces.channel2->push_back(sample.forceChan2()->newtons());
    }
    return recording;
}

}  // namespace

Recording readRecording(const AnalysisInput& input, ExampleRecording::Mode mode) {
    Recording recording =
        input.layout == Layout::example ? fromExampleLayout(input, mode) : fromRawForces(input);
    // Each time comes from the index, not from a running sum, so rounding does not build up: at
    // 1000 Hz sample 250 gets 0.25 s.
    for (std::size_t i = 0; i < recording.samples.size(); ++i)
        recording.samples[i].setSampleTimeSec(static_cast<double>(i) / input.sampleRate);
    return recording;
}

DataFrame plateFrame(const ForceColumns& forces, double sampleRate) {
    std::optional<FrameColumn> plate2;
    if (forces.channel2)
        plate2 = FrameColumn(*forces.channel2);
    return DataFrame(FrameColumn(forces.channel1), plate2, sampleRate);
}

}  // namespace vg::analyse
