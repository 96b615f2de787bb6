#include "command_line.h"

#include <cmath>
#include <optional>

#include "core/number_format.h"

namespace vg::analyse {

namespace {

const AnalysisKind& kindNamed(const std::string& name) {
    for (const AnalysisKind& kind : analysisKinds()) {
        if (kind.name == name)
            return kind;
    }
    throw UsageError("Unknown analysis \"" + name + "\"; see --help");
}

const OptionDefinition* optionOf(const AnalysisKind& kind, std::string_view name) {
    for (const OptionDefinition& option : kind.options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// "--name" or "--name=value" split; the value absent without "=".
struct Argument {
    std::string name;
    std::optional<std::string> value;
};

Layout layoutNamed(const std::string& name) {
    if (name == "raw")
        return Layout::raw;
    if (name == "example")
        return Layout::example;
    throw UsageError("--layout is raw or example, not \"" + name + "\"");
}

Argument split(const std::string& argument) {
    const std::string body = argument.substr(2);
    const std::size_t equals = body.find('=');
    if (equals == std::string::npos)
        return {body, std::nullopt};
    return {body.substr(0, equals), body.substr(equals + 1)};
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string> arguments) {
    CommandLine line;
    // The analysis first, wherever it stands: it decides which options take a value.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help")
            line.help = true;
        else if (argument.starts_with("--analysis="))
            line.kind = &kindNamed(argument.substr(11));
        else if (argument == "--analysis" && i + 1 < arguments.size())
            line.kind = &kindNamed(arguments[i + 1]);
    }
    if (line.help)
        return line;
    if (line.kind == nullptr)
        throw UsageError("Choose an analysis with --analysis; see --help");

    std::optional<std::string> rate;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-" || !argument.starts_with("--")) {
            if (!line.input.empty())
                throw UsageError("One recording at a time: \"" + line.input + "\" and \"" +
                                 argument + "\"");
            line.input = argument;
            continue;
        }
        const Argument option = split(argument);
        const auto valueOf = [&]() -> std::string {
            if (option.value)
                return *option.value;
            if (i + 1 >= arguments.size())
                throw UsageError("--" + option.name + " needs a value");
            return arguments[++i];
        };
        if (option.name == "pretty" && !option.value) {
            line.pretty = true;
        } else if (option.name == "analysis") {
            valueOf();  // read in the first pass
        } else if (option.name == "rate") {
            rate = valueOf();
        } else if (option.name == "layout") {
            line.layout = layoutNamed(valueOf());
        } else if (const OptionDefinition* definition = optionOf(*line.kind, option.name)) {
            if (definition->value.empty() && option.value)
                throw UsageError("--" + option.name + " takes no value");
            line.options[option.name] = definition->value.empty() ? "" : valueOf();
        } else {
            throw UsageError("Unknown option --" + option.name + " for the " +
                             std::string(line.kind->name) + " analysis; see --help");
        }
    }
    if (!rate)
        throw UsageError("Give the recording's sample rate with --rate <Hz>");
    const std::optional<double> hertz = parseDouble(*rate);
    if (!hertz || !std::isfinite(*hertz) || *hertz <= 0)
        throw UsageError("--rate needs a positive number of hertz, not \"" + *rate + "\"");
    line.sampleRate = *hertz;
    if (line.input.empty())
        throw UsageError("Name the recording's CSV file (or - for standard input)");
    return line;
}

std::string usage() {
    std::string text =
        "Usage: vg-analyse --analysis <kind> --rate <Hz> [--layout <layout>] [options]\n"
        "                  <recording.csv | ->\n"
        "\n"
        "Runs an analysis on a raw-force CSV (a header line, then one or two columns of\n"
        "newtons per sample) and prints its result as JSON on standard output.\n"
        "\n"
        "  --analysis <kind>  the analysis to run (below)\n"
        "  --rate <Hz>        the recording's sample rate\n"
        "  --layout <layout>  raw (default): the raw-force CSV above; example: the layout of\n"
        "                     the example recordings, an optional time column and then two\n"
        "                     channels or the four load cells of each plate\n"
        "  --pretty           indent the JSON\n"
        "  --help             this text\n";
    for (const AnalysisKind& kind : analysisKinds()) {
        text += "\n--analysis " + std::string(kind.name) + ": " + std::string(kind.summary) + "\n";
        for (const OptionDefinition& option : kind.options) {
            std::string shown = "--" + std::string(option.name);
            if (!option.value.empty())
                shown += " <" + std::string(option.value) + ">";
            text += "  " + shown + std::string(shown.size() < 26 ? 26 - shown.size() : 1, ' ') +
                    std::string(option.help) + "\n";
        }
    }
    return text;
}

}  // namespace vg::analyse
