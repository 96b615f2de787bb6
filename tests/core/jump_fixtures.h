#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "core/jump_metric_table.h"
#include "core/jump_plot_annotations.h"

namespace vg::test {

// A document of tests/core/fixtures/jump.
inline nlohmann::ordered_json jumpFixture(const std::string& name) {
    std::ifstream file(std::string(VG_CORE_FIXTURE_DIR) + "/jump/" + name);
    EXPECT_TRUE(file) << "missing fixture " << name;
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::ordered_json::parse(text.str());
}

// The small jump definitions of the fixtures: which metric applies to which jump type is
// chosen there to show the filtering rules.
inline void loadJumpFixtureDefinitions() {
    JumpMetricTable::initializeFromJson(jumpFixture("jump_metric_definitions.json"));
    JumpPlotAnnotations::initializeFromJson(jumpFixture("jump_plot_annotation_definitions.json"));
}

}  // namespace vg::test
