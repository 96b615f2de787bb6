#pragma once

#include <QObject>
#include <chrono>
#include <optional>

#include "core/shared_enums.h"
#include "platform/clock.h"

namespace vg {

class ChoiceProvider;
class ForceDataContainer;

// Tells the golfer at address whether they stand still enough to swing: at least 300 N on the
// plates and, on each plate, a standard deviation under 40 N over the last 0.8 s, held for 2 s.
//
// Created by the movement monitor page and gone with it. UI thread only; evaluates at most once
// per 16 ms of wall-clock time, while the container logs in the golf-swing mode. After logging
// stops the last state stays as it was.
class LiveGolfSwingFeedbackProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds minimumInterval{16};
    static constexpr double recentSeconds = 0.8;
    static constexpr double weightThresholdNewtons = 300;
    static constexpr double unstableSdNewtons = 40;
    static constexpr std::chrono::milliseconds readyAfter{2000};

    LiveGolfSwingFeedbackProvider(ForceDataContainer& container, ChoiceProvider& choices,
                                  Clock& clock = Clock::system(), QObject* parent = nullptr);

    LiveJumpFeedback feedback() const { return feedback_; }
    // 0 to 100: the share of the 2 s of standing still done; 0 without load or while moving.
    double stablePercentage() const;
    double channel1Sd() const { return channel1Sd_; }
    double channel2Sd() const { return channel2Sd_; }
    double meanForce() const { return meanForce_; }

  signals:
    void changed();

  private:
    void dataCallback();
    bool shouldProcess() const;
    void processNewData();
    void updateFeedbackState();

    ForceDataContainer& container_;
    ChoiceProvider& choices_;
    Clock& clock_;
    std::chrono::milliseconds lastProcessTime_;
    std::optional<std::chrono::milliseconds> stableSince_;
    LiveJumpFeedback feedback_ = LiveJumpFeedback::off;
    double channel1Sd_ = 0;
    double channel2Sd_ = 0;
    double meanForce_ = 0;
};

}  // namespace vg
