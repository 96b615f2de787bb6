#pragma once

#include <vector>

#include "crawler.h"

namespace vg::crawl {

// Every road the crawl takes, in its order.
std::vector<Journey> journeys();
// The administrator through the manufacturing workflow, a stop on each step, on the tour's
// bench of simulated ports and tool stand-ins.
Journey manufacturingJourney();

}  // namespace vg::crawl
