#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <string>

#include "core/selected_metrics.h"
#include "core/shared_enums.h"

namespace vg {

// The user's favourite metrics, in the user's order: one list per jump type for dual stance
// and one per jump type for single-leg stance (LEFT and RIGHT share it; CMRJ has none), and
// one isometric list. Loaded once at start-up; every change is written, then announced with
// changed().
class FavoriteMetricsProvider : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // Completes once the initial load has finished (at once when it has).
    virtual QCoro::Task<> ensureInitialized() = 0;
    virtual bool isInitialized() const = 0;

    virtual const SelectedJumpMetrics& selectedJumpMetrics() const = 0;
    virtual const SelectedIsometricMetrics& selectedIsometricMetrics() const = 0;
    // The favourites of a jump of this type and stance (empty for CMRJ).
    MetricKeyList jumpMetrics(JumpType type, Stance stance) const {
        SelectedJumpMetrics copy = selectedJumpMetrics();
        return copy.getJumpMetrics(type, stance);
    }

    // Removes the key from the list of (type, stance) when it is there, else appends it.
    // Does nothing at all for CMRJ.
    virtual void toggleSelectedJumpMetric(const std::string& key, JumpType type, Stance stance) = 0;
    // The same as toggleSelectedJumpMetric; callers pass keys that are in the list.
    virtual void removeSelectedJumpMetric(const std::string& key, JumpType type, Stance stance) = 0;
    // The list of (type, stance) becomes exactly `keys`. For CMRJ no list changes, but the
    // lists are still written and the change announced.
    virtual void reorderJumpMetrics(JumpType type, const MetricKeyList& keys, Stance stance) = 0;

    virtual void toggleSelectedIsometricMetric(const std::string& key) = 0;
    virtual void removeAllIsometricMetrics() = 0;
    virtual void reorderIsometricMetrics(const MetricKeyList& keys) = 0;

  signals:
    void changed();
};

}  // namespace vg
