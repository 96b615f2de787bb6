#pragma once

#include <QObject>
#include <chrono>
#include <optional>

#include "core/shared_enums.h"
#include "platform/clock.h"

namespace vg {

class AnalysisChoice;
class ForceDataContainer;

// Tells the athlete of a countermovement or squat jump when to jump: while a jump recording
// runs it looks at the newest samples and decides whether somebody stands on the plate,
// whether they stand still and since when. Standing still for one second fills the gauge.
//
// Created by the jump live page for as long as it is shown. UI thread only; one evaluation
// per 16 ms of wall-clock time at most, over the last 768 samples.
class LiveJumpFeedbackProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds minimumInterval{16};
    static constexpr double minimumSampleTime = 0.8;  // s of recording before judging
    static constexpr std::size_t windowSamples = 768;
    static constexpr double weightThresholdNewtons = 300;  // somebody stands on the plate
    static constexpr double steadyVariance = 80;           // N², below: standing still
    static constexpr double readyPercentage = 99;
    static constexpr std::chrono::milliseconds fullGaugeTime{1000};

    LiveJumpFeedbackProvider(ForceDataContainer& container, AnalysisChoice& choice,
                             Clock& clock = Clock::system(), QObject* parent = nullptr);

    LiveJumpFeedback feedback() const { return feedback_; }
    // 0 to 100: how long the samples have been steady, one second giving 100; 0 without a
    // person on the plate.
    double stablePercentage() const;
    double varianceCha1() const { return varianceCha1_; }
    double varianceCha2() const { return varianceCha2_; }
    double meanTotalForce() const { return meanTotalForce_; }

  signals:
    // After every evaluation.
    void changed();

  private:
    void dataCallback();

    ForceDataContainer& container_;
    AnalysisChoice& choice_;
    Clock& clock_;
    std::chrono::milliseconds lastProcessTime_;
    std::optional<std::chrono::milliseconds> stableSince_;
    LiveJumpFeedback feedback_ = LiveJumpFeedback::off;
    double varianceCha1_ = 0;
    double varianceCha2_ = 0;
    double meanTotalForce_ = 0;
};

}  // namespace vg
