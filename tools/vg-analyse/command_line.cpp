/*
 * Turns the program's arguments into a CommandLine and builds the help text. Parsing walks the
 * arguments twice: the first pass looks for --help and the analysis, the second reads everything
 * else, because a name outside the common options is looked up in the chosen analysis's own list.
 * Names of kinds, layouts and units go through small lookup functions that throw UsageError when
 * nothing matches. That the rate and the input are present is checked only after the second pass,
 * so the arguments may come in any order.
 */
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

// Null means that the analysis has no such option, which parseCommandLine reports as unknown.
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
    // "--table" leaves this absent, while "--table=" gives an empty text, so the two stay
    // distinguishable.
    std::optional<std::string> value;
};

Layout layoutNamed(const std::string& name) {
    if (name == "raw")
        return Layout::raw;
    if (name == "example")
        return Layout::example;
    throw UsageError("--layout is raw or example, not \"" + name + "\"");
}

ForceUnit forceUnitNamed(const std::string& name) {
    for (ForceUnit unit :
         {ForceUnit::newton, ForceUnit::kilogram, ForceUnit::lbs, ForceUnit::grams}) {
        // A unit may be given by either its display text or its JSON text.
        if (name == toString(unit) || name == toJson(unit))
            return unit;
    }
    throw UsageError("--force-unit is N, kg, lbs or g, not \"" + name + "\"");
}

DistanceUnit distanceUnitNamed(const std::string& name) {
    for (DistanceUnit unit : {DistanceUnit::meters, DistanceUnit::cm, DistanceUnit::inches}) {
        if (name == toString(unit))
            return unit;
    }
    throw UsageError("--distance-unit is m, cm or in, not \"" + name + "\"");
}

// Output::full doubles as "nothing chosen yet". Giving the same flag twice is accepted; giving the
// two different ones throws, in either order.
void setOutput(CommandLine& line, Output output) {
    if (line.output != Output::full && line.output != output)
        throw UsageError("Choose one of --table and --metrics-only");
    line.output = output;
}

// The argument must start with "--", as substr(2) drops those two characters unchecked. Only the
// first "=" separates: "--mode=a=b" gives the name "mode" and the value "a=b".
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
        // The last --analysis wins. One that ends the command line without a name is passed over
        // here: either no kind is set and the check below throws, or the second pass reports the
        // missing value.
        if (argument == "--help")
            line.help = true;
        else if (argument.starts_with("--analysis="))
            line.kind = &kindNamed(argument.substr(11));
        else if (argument == "--analysis" && i + 1 < arguments.size())
            line.kind = &kindNamed(arguments[i + 1]);
    }
    // Help needs no analysis, rate or input, so it returns before those checks. An unknown
    // analysis name has already thrown by now, even with --help.
    if (line.help)
        return line;
    if (line.kind == nullptr)
        throw UsageError("Choose an analysis with --analysis; see --help");

    // Kept as text until the loop ends: a repeated --rate replaces the earlier one, and only the
    // last is checked as a number.
    std::optional<std::string> rate;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only words that no option took as its value get here. A word with a single dash, such as
        // "-5", counts as the input too.
        if (argument == "-" || !argument.starts_with("--")) {
            if (!line.input.empty())
                throw UsageError("One recording at a time: \"" + line.input + "\" and \"" +
                                 argument + "\"");
            line.input = argument;
            continue;
        }
        const Argument option = split(argument);
        // Without an inline value this takes the next argument and moves i past it, so the loop
        // does not read it again as an input or an option. It must therefore run at most once per
        // option. The next argument is taken even if it starts with a dash, which lets
        // "--min-force -5" through.
        const auto valueOf = [&]() -> std::string {
            if (option.value)
                return *option.value;
            if (i + 1 >= arguments.size())
                throw UsageError("--" + option.name + " needs a value");
            return arguments[++i];
        };
        // A common flag written with a value, as in "--pretty=1", matches none of the flag
        // branches and falls through to the analysis's own options, where it normally ends as
        // unknown.
        const bool flag = !option.value;
        if (option.name == "pretty" && flag) {
            line.pretty = true;
        } else if (option.name == "metrics-only" && flag) {
            setOutput(line, Output::metricsOnly);
        } else if (option.name == "table" && flag) {
            setOutput(line, Output::table);
        } else if (option.name == "verbose" && flag) {
            line.verbose = true;
        } else if (option.name == "assets") {
            line.assetFolder = valueOf();
        } else if (option.name == "force-unit") {
            line.forceUnit = forceUnitNamed(valueOf());
        } else if (option.name == "distance-unit") {
            line.distanceUnit = distanceUnitNamed(valueOf());
        } else if (option.name == "analysis") {
            // The call matters for its side effect: it steps over the kind's name in "--analysis
            // golf", which would otherwise be taken as the input.
            valueOf();  // read in the first pass
        } else if (option.name == "rate") {
            rate = valueOf();
        } else if (option.name == "layout") {
            line.layout = layoutNamed(valueOf());
        } else if (const OptionDefinition* definition = optionOf(*line.kind, option.name)) {
            // An option defined with an empty value name is a flag.
            if (definition->value.empty() && option.value)
                throw UsageError("--" + option.name + " takes no value");
            // A flag is stored with an empty text, so its key in the map is what shows that it was
            // given. A repeated option keeps the last value.
            line.options[option.name] = definition->value.empty() ? "" : valueOf();
        } else {
            throw UsageError("Unknown option --" + option.name + " for the " +
                             std::string(line.kind->name) + " analysis; see --help");
        }
    }
    if (!rate)
        throw UsageError("Give the recording's sample rate with --rate <Hz>");
    const std::optional<double> hertz = parseDouble(*rate);
    // The finiteness test is needed besides the sign test: a NaN would pass "<= 0" as false, and
    // so would infinity.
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
        "newtons per sample) and prints its result as JSON on standard output, in SI units\n"
        "(newtons, metres, seconds) unless --table is given.\n"
        "\n"
        "  --analysis <kind>      the analysis to run (below)\n"
        "  --rate <Hz>            the recording's sample rate\n"
        "  --layout <layout>      raw (default): the raw-force CSV above, one or two force\n"
        "                         columns; example: the layout of the example recordings, an\n"
        "                         optional time column and then two channels or the four load\n"
        "                         cells of each plate\n"
        "  --metrics-only         print only the metric tables, without the sample series\n"
        "  --table                print one line per metric: name, value and unit, separated\n"
        "                         by tabs, in the display units below, as the results views\n"
        "                         show them\n"
        "  --force-unit <unit>    display unit of forces for --table: N, kg (default), lbs, g\n"
        "  --distance-unit <unit> display unit of heights for --table: m, cm (default), in\n"
        "  --pretty               indent the JSON\n"
        "  --verbose              the analyses' debug lines (timings) on standard error\n"
        "  --assets <folder>      the asset folder with the metric definitions (default: the\n"
        "                         source tree's)\n"
        "  --help                 this text\n"
        "\n"
        "Standard error says why a jump was left out. Exit status: 0 done, 1 the recording\n"
        "could not be read or analysed, 2 a wrong command line.\n";
    // These lines come from the same definitions that parseCommandLine looks options up in, so an
    // option added to an analysis is both accepted and listed.
    for (const AnalysisKind& kind : analysisKinds()) {
        text += "\n--analysis " + std::string(kind.name) + ": " + std::string(kind.summary) + "\n";
        for (const OptionDefinition& option : kind.options) {
            std::string shown = "--" + std::string(option.name);
            if (!option.value.empty())
                shown += " <" + std::string(option.value) + ">";
            // Pads the option to 26 characters: one of 14 gets 12 spaces, one of 26 or more gets a
            // single space so that the help never touches it.
            text += "  " + shown + std::string(shown.size() < 26 ? 26 - shown.size() : 1, ' ') +
                    std::string(option.help) + "\n";
        }
    }
    return text;
}

}  // namespace vg::analyse
