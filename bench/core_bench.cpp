/*
 * Times fixed-decimal formatting and decimal rounding of a double, stepping the input each pass so
 * that successive calls see different values.
 */
#include <benchmark/benchmark.h>

#include "core/number_format.h"

namespace {

void BM_FormatFixed(benchmark::State& state) {
    double value = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vg::formatFixed(value, 3));
        value += 0.001;
    }
}
BENCHMARK(BM_FormatFixed);

void BM_RoundToDecimals(benchmark::State& state) {
    double value = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vg::roundToDecimals(value, 2));
        // Steps of 0.25 from 0.125 are exact in binary, so each value is a tie at two decimals:
        // 0.125, 0.375, 0.625.
        value += 0.25;
    }
}
BENCHMARK(BM_RoundToDecimals);

}  // namespace
