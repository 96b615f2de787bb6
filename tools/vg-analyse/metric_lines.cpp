#include "metric_lines.h"

#include <utility>

#include "core/number_format.h"

namespace vg::analyse {

TableSection tableSection(std::string title, const MetricTable& table) {
    TableSection section{std::move(title), {}};
    for (const Metric* metric : table.getAllMetrics()) {
        if (metric->valueString && !metric->valueString->empty()) {
            section.lines.push_back({metric->name, metric->valueToString(), ""});
            continue;
        }
        const std::optional<double> value = metric->convertedValue();
        if (!value)
            continue;
        const auto places = static_cast<int>(metric->decimalRepresentation());
        section.lines.push_back({metric->name, formatFixed(*value, places), metric->unit()});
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
