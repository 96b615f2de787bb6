#include "support/class_wide_state.h"

#include "core/metric.h"
#include "core/metric_definitions.h"

namespace vg::test {

void resetClassWideState() {
    Metric::resetDisplayUnits();
    MetricDefinitions::reset();
}

}  // namespace vg::test
