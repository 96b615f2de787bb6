#pragma once

#include <QObject>
#include <optional>

namespace vg {

// What the isometric trial timer reads of the live isometric analysis: the newest trial's
// times, whether it is still going on and its onset, and a signal when they change.
class IsometricTrialSource : public QObject {
    Q_OBJECT

  public:
    struct LastTrial {
        double startTime = 0;  // s of the recording
        double endTime = 0;    // s of the recording
        bool stillActive = false;
        // The chosen metric table's "dt_onset" (s), when it has one.
        std::optional<double> dtOnset{};
    };

    using QObject::QObject;

    // The newest trial of the live results; none without results or trials.
    virtual std::optional<LastTrial> lastTrial() const = 0;

  signals:
    void changed();
};

}  // namespace vg
