/*
 * Reads a list of patterns from a text file and looks controls up in it: read() compiles both
 * patterns of a line once, and find() returns the first entry in file order that fits.
 */
#include "control_list.h"

#include <QFile>
#include <stdexcept>

namespace vg::crawl {

namespace {

// A * in this conversion does not cross a slash, so a pattern meant for a key such as a/b has to
// spell the slash out.
QRegularExpression wildcard(const QString& pattern) {
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
        pattern, QRegularExpression::UnanchoredWildcardConversion));
}

// The pattern is not anchored, so its first hit counts only when it spans the text: "a?" hits "ab"
// in "abc", 2 characters of 3, and is refused.
bool matchesWhole(const QRegularExpression& pattern, const QString& text) {
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == text.size();
}

}  // namespace

ControlList ControlList::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString());
    ControlList list;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The separator includes its spaces, so a bare | stays inside its field, while a note
        // containing " | " makes a fourth field and is refused.
        const QStringList fields = line.split(QStringLiteral(" | "));
        if (fields.size() != 3 || fields[2].trimmed().isEmpty())
            throw std::runtime_error(path.toStdString() + ":" + std::to_string(number) +
                                     ": expected STATE | CONTROL | NOTE");
        Entry entry{fields[0].trimmed(), fields[1].trimmed(), fields[2].trimmed(), {}, {}};
        entry.statePattern = wildcard(entry.state);
        entry.controlPattern = wildcard(entry.control);
        list.entries_.push_back(std::move(entry));
    }
    return list;
}

const ControlList::Entry* ControlList::find(const QString& state, const QString& label,
                                            const QString& key) const {
    for (const Entry& entry : entries_) {
        if (matchesWhole(entry.statePattern, state) &&
            (matchesWhole(entry.controlPattern, label) || matchesWhole(entry.controlPattern, key)))
            return &entry;
    }
    return nullptr;
}

}  // namespace vg::crawl
