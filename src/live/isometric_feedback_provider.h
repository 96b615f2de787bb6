#pragma once

#include <QObject>
#include <array>
#include <chrono>
#include <optional>

#include "platform/clock.h"

namespace vg {

class AnalysisChoice;
class ForceDataContainer;

// Whether the force of a running isometric recording is steady: the mean total force, the
// channel variances and the moment since which the force has been steady, over the newest 768
// samples. Created by the isometric live page for as long as it is shown.
//
// UI thread only; one evaluation per 16 ms of wall-clock time at most (the injected clock).
class IsometricFeedbackProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds minimumInterval{16};
    static constexpr double minimumSampleTime = 0.8;  // s of recording before judging
    static constexpr std::size_t windowSamples = 768;
    static constexpr double steadyVariance = 200;   // N², below: steady
    static constexpr double minimumMeanForce = 15;  // N, below: nobody pulls

    IsometricFeedbackProvider(ForceDataContainer& container, AnalysisChoice& choice,
                              Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~IsometricFeedbackProvider() override;

    double channel1Variance() const { return channel1Variance_; }
    double channel2Variance() const { return channel2Variance_; }
    double meanForce() const { return meanForce_; }
    std::optional<std::chrono::milliseconds> steadySince() const { return steadySince_; }
    // The samples the last evaluation looked at (at most 768).
    std::size_t windowSize() const { return windowSize_; }
    // Total force of each window sample by position; positions beyond windowSize() keep
    // older values.
    const std::array<double, windowSamples>& windowForces() const { return windowForces_; }
    int evaluations() const { return evaluations_; }

    // Stops listening to the container.
    void dispose();

  signals:
    void changed();

  private:
    void dataCallback();
    bool shouldProcess();
    void processNewData();

    ForceDataContainer& container_;
    AnalysisChoice& choice_;
    Clock& clock_;
    std::chrono::milliseconds lastProcessed_;
    std::optional<std::chrono::milliseconds> steadySince_;
    double channel1Variance_ = 0;
    double channel2Variance_ = 0;
    double meanForce_ = 0;
    std::array<double, windowSamples> windowForces_{};
    std::size_t windowSize_ = 0;
    int evaluations_ = 0;
};

}  // namespace vg
