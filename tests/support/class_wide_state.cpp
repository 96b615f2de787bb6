/*
 * Puts back static state that would otherwise outlive one test and reach the next.
 */
#include "support/class_wide_state.h"

#include "core/metric.h"
#include "core/metric_definitions.h"
#include "core/secret_register.h"

namespace vg::test {

void resetClassWideState() {
    Metric::resetDisplayUnits();
    MetricDefinitions::reset();
    SecretRegister::clear();
}

}  // namespace vg::test
