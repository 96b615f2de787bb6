// vg-analyse: runs one of the application's analyses on a raw-force CSV (or one in the
// example-recording layout) and prints the result: as JSON in SI units, its metric tables
// alone (--metrics-only), or one line per metric in the display units (--table).
// Usage: vg-analyse --analysis <kind> --rate <Hz> [--layout raw|example] [options] <file | ->
// Exit status: 0 done, 1 the recording could not be read or analysed, 2 a wrong command line.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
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

// Reads in large blocks: a recording of minutes is megabytes.
std::string readAll(std::istream& in) {
    std::string text;
    constexpr std::size_t block = 1 << 20;
    while (in) {
        const std::size_t had = text.size();
        text.resize(had + block);
        in.read(text.data() + had, static_cast<std::streamsize>(block));
        text.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        throw std::runtime_error("Cannot read the recording");
    return text;
}

std::string readInput(const std::string& name) {
    if (name == "-")
        return readAll(std::cin);
    std::ifstream file(name, std::ios::binary);
    if (!file)
        throw std::runtime_error("Cannot open \"" + name + "\"");
    // A regular file is read in one go into a string of its size.
    std::error_code error;
    const auto size = std::filesystem::file_size(name, error);
    if (error)
        return readAll(file);
    std::string text(size, '\0');
    file.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad())
        throw std::runtime_error("Cannot read \"" + name + "\"");
    // A file that grew meanwhile: the rest as well.
    if (file.gcount() == static_cast<std::streamsize>(size) && file.peek() != EOF)
        text += readAll(file);
    return text;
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
                                  line.layout, line.output == Output::full};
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
