#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace vg {

class DialogHost;

// The choice rule of the USB and simulated-device drop-downs, applied at every rebuild: with
// nothing chosen the first entry is; a choice no longer listed is cleared. Returns the new
// choice.
template <typename Entry>
std::optional<Entry> connectTabChoice(std::optional<Entry> chosen,
                                      const std::vector<Entry>& entries) {
    if (!chosen && !entries.empty())
        chosen = entries.front();
    if (chosen && std::find(entries.begin(), entries.end(), *chosen) == entries.end())
        chosen.reset();
    return chosen;
}

// The drop-down's labels (escaped for rich text) and the index of the choice, -1 for none.
template <typename Entry>
std::pair<QStringList, int> connectTabLabels(const std::vector<Entry>& entries,
                                             const std::optional<Entry>& chosen,
                                             const std::function<QString(const Entry&)>& label) {
    QStringList labels;
    int current = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        labels << label(entries[i]).toHtmlEscaped();
        if (current < 0 && chosen && *chosen == entries[i])
            current = static_cast<int>(i);
    }
    return {labels, current};
}

// Runs a tab's connect call; should it fail, the shared error dialog shows its text.
void runConnectCall(DialogHost& dialogs, const char* component, const std::function<void()>& call);

}  // namespace vg
