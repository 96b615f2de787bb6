/*
 * Pins the linear scale between raw ADC counts and newtons per device type: fixed values in each
 * direction, then a round trip, then the types that have no scale and must raise ArgumentError.
 */
#include "device/force_conversions.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace vg {
namespace {

TEST(ForceConversions, CountsToNewtons) {
    // The tolerance is half a unit of the fourth decimal, the precision of the expected values;
    // 100000 counts at about 0.0045666 N each give 456.6577 N.
    EXPECT_NEAR(ForceConversions::rawAdcToNewton(DeviceType::plate, 100000), 456.6577, 5e-5);
    EXPECT_NEAR(ForceConversions::rawAdcToNewton(DeviceType::groin, 100000), 91.3315, 5e-5);
    EXPECT_NEAR(ForceConversions::rawAdcToNewton(DeviceType::cable, 100000), 91.3315, 5e-5);
    EXPECT_NEAR(ForceConversions::rawAdcToNewton(DeviceType::nordic, 100000), 54.7989, 5e-5);
    EXPECT_NEAR(ForceConversions::rawAdcToNewton(DeviceType::plate, -100000), -456.6577, 5e-5);
}

TEST(ForceConversions, NewtonsToCounts) {
    EXPECT_NEAR(ForceConversions::newtonToRawAdc(DeviceType::plate, 100), 21898.24, 5e-3);
    EXPECT_NEAR(ForceConversions::newtonToRawAdc(DeviceType::nordic, 100), 182485.32, 5e-3);
}

TEST(ForceConversions, ZeroAndRoundTripForEveryType) {
    for (DeviceType type :
         {DeviceType::plate, DeviceType::groin, DeviceType::nordic, DeviceType::cable}) {
        // Exact equality holds only if the conversion adds no offset.
        EXPECT_EQ(ForceConversions::rawAdcToNewton(type, 0), 0.0) << toString(type);
        for (double newtons : {-1234.5, 0.001, 981.0, 20000.0}) {
            const double counts = ForceConversions::newtonToRawAdc(type, newtons);
            // The tolerance scales with the force: 2e-8 N at 20000 N, but 1e-15 N at 0.001 N.
            EXPECT_NEAR(ForceConversions::rawAdcToNewton(type, counts), newtons,
                        1e-12 * std::abs(newtons))
                << toString(type);
        }
    }
}

TEST(ForceConversions, DevicesWithoutConversionFail) {
    for (DeviceType type : {DeviceType::bleHub, DeviceType::notOurDevice}) {
        const std::string expected = "Unknown device type: " + toString(type);
        try {
            ForceConversions::rawAdcToNewton(type, 1);
            // Reached only when nothing was thrown; it records a failure and lets the loop go on
            // to the next type.
            ADD_FAILURE() << "no error for " << expected;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.what(), expected);
        }
        EXPECT_THROW(ForceConversions::newtonToRawAdc(type, 1), ArgumentError);
    }
}

}  // namespace
}  // namespace vg
