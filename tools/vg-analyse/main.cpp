// vg-analyse: runs one of the application's analyses on a raw-force CSV (or one in the
// example-recording layout) and prints the result as JSON.
// Usage: vg-analyse --analysis <kind> --rate <Hz> [--layout raw|example] [options] <file | ->
// Exit status: 0 done, 1 the recording could not be read or analysed, 2 a wrong command line.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis_kind.h"
#include "command_line.h"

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
        const AnalysisInput input{readInput(line.input), line.sampleRate, Options(line.options),
                                  line.layout};
        const nlohmann::ordered_json result = line.kind->run(input);
        std::cout << result.dump(line.pretty ? 2 : -1) << '\n';
        return std::cout.good() ? 0 : 1;
    } catch (const UsageError& error) {
        std::cerr << "vg-analyse: " << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "vg-analyse: " << error.what() << '\n';
        return 1;
    }
}
