#include "support/class_wide_state.h"

#include "core/metric.h"

namespace vg::test {

void resetClassWideState() {
    Metric::resetDisplayUnits();
}

}  // namespace vg::test
