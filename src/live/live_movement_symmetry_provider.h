#pragma once

#include <QObject>
#include <chrono>
#include <span>

#include "core/force_sample.h"
#include "platform/clock.h"

namespace vg {

class ChoiceProvider;
class ForceDataContainer;

// The live left/right balance of the movement monitor: the mean total load of the newest three
// samples in kilograms and the right plate's share of it. Plate 1 is the left side, plate 2
// the right side; below 30 kg the share rests at an even 50 %.
//
// Created by the movement monitor page and gone with it. UI thread only; computes at most once
// per 16 ms of wall-clock time, in the movement analysis only. It also passes on every change
// of the choice provider, so that views reading the symmetry threshold through it redraw.
class LiveMovementSymmetryProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds minimumInterval{16};
    static constexpr double minimumSampleTime = 0.025;  // s
    static constexpr std::size_t meanSamples = 3;
    static constexpr double shareThresholdKg = 30;

    LiveMovementSymmetryProvider(ForceDataContainer& container, ChoiceProvider& choiceProvider,
                                 Clock& clock = Clock::system(), QObject* parent = nullptr);

    // The accepted deviation from an even split, in percent.
    double threshold() const;
    double meanTotalKg() const { return meanTotalKg_; }
    double rightSharePercent() const { return rightSharePercent_; }

  signals:
    void changed();

  private:
    void dataCallback();
    void processNewData(std::span<const ForceSample> logged);
    void calculateMeans(std::span<const ForceSample> samples);

    ForceDataContainer& container_;
    ChoiceProvider& choiceProvider_;
    Clock& clock_;
    std::chrono::milliseconds lastProcessedAt_;
    double meanTotalKg_ = 0;
    double rightSharePercent_ = 50;
};

}  // namespace vg
