#include "platform/operating_system.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

// Recordings are stamped with the system they are made on: a Linux build says linux.
TEST(OperatingSystem, IsTheRunningSystem) {
#if defined(__linux__)
    EXPECT_EQ(OperatingSystemOrvModelExtension::fromCurrent(), OperatingSystemOrvModel::linux);
    EXPECT_EQ(toJson(OperatingSystemOrvModelExtension::fromCurrent()), "linux");
#elif defined(_WIN32)
    EXPECT_EQ(OperatingSystemOrvModelExtension::fromCurrent(), OperatingSystemOrvModel::windows);
#endif
}

}  // namespace
}  // namespace vg
