#include "metric_lines.h"

#include <utility>

namespace vg::analyse {

TableSection tableSection(std::string title, const MetricTable& table) {
    TableSection section{std::move(title), {}};
    for (const Metric* metric : table.getAllMetrics()) {
        if (metric->valueString && !metric->valueString->empty()) {
            section.lines.push_back({metric->name, metric->valueToString(), ""});
            continue;
        }
        // The screens' own text of the number: it is for people to read, so a value that
        // rounds to zero carries no sign, as in the results table.
        const std::optional<std::string> number = metric->numberToString();
        if (!number)
            continue;
        section.lines.push_back({metric->name, *number, metric->unit()});
    }
    return section;
}

std::string formatTables(const std::vector<TableSection>& sections) {
    std::string text;
    for (const TableSection& section : sections) {
        if (!text.empty())
            text += '\n';
        text += "# " + section.title + '\n';
        for (const TableLine& line : section.lines)
            text += line.name + '\t' + line.value + '\t' + line.unit + '\n';
    }
    return text;
}

}  // namespace vg::analyse
