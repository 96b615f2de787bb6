// vg-analyse: runs one of the application's analyses on a raw-force CSV (or one in the
// example-recording layout) and prints the result: as JSON in SI units, its metric tables
// alone (--metrics-only), or one line per metric in the display units (--table).
// Usage: vg-analyse --analysis <kind> --rate <Hz> [--layout raw|example] [options] <file | ->
// Exit status: 0 done, 1 the recording could not be read or analysed, 2 a wrong command line.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis_kind.h"
#include "command_line.h"
#include "core/debug_log.h"
#include "core/metric.h"
#include "definitions.h"
#include "metric_lines.h"

#ifndef VG_DEFAULT_ASSET_DIR
#define VG_DEFAULT_ASSET_DIR "assets"
#endif

namespace {

std::string readAll(std::istream& in) {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readInput(const std::string& name) {
    if (name == "-")
        return readAll(std::cin);
    std::ifstream file(name, std::ios::binary);
    if (!file)
        throw std::runtime_error("Cannot open \"" + name + "\"");
    return readAll(file);
}

// The analyses' debug lines (their timings among them) reach standard error only on request,
// so that a plain run prints nothing there but what the user needs to know.
void routeDebugLines(bool verbose) {
    if (verbose) {
        vg::DebugLog::setSink([](std::string_view line) { std::cerr << line << '\n'; });
    } else {
        vg::DebugLog::setSink([](std::string_view) {});
    }
}

std::string printed(const vg::analyse::AnalysisOutput& output,
                    const vg::analyse::CommandLine& line) {
    using vg::analyse::Output;
    const int indent = line.pretty ? 2 : -1;
    switch (line.output) {
        case Output::full:
            return output.result.dump(indent) + '\n';
        case Output::metricsOnly:
            return output.metricsOnly.dump(indent) + '\n';
        case Output::table:
            return vg::analyse::formatTables(output.tables);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vg::analyse;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        const CommandLine line = parseCommandLine(arguments);
        if (line.help) {
            std::cout << usage();
            return 0;
        }
        routeDebugLines(line.verbose);
        loadEnglishDefinitions(line.assetFolder.value_or(VG_DEFAULT_ASSET_DIR));
        vg::Metric::setForceUnit(line.forceUnit);
        vg::Metric::setDistanceUnit(line.distanceUnit);

        const AnalysisInput input{readInput(line.input), line.sampleRate, Options(line.options),
                                  line.layout};
        const AnalysisOutput output = line.kind->run(input);
        for (const std::string& note : output.notes)
            std::cerr << "vg-analyse: " << note << '\n';
        std::cout << printed(output, line);
        return std::cout.good() ? 0 : 1;
    } catch (const UsageError& error) {
        std::cerr << "vg-analyse: " << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "vg-analyse: " << error.what() << '\n';
        return 1;
    }
}
