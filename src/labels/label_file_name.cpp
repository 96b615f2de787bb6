/*
 * Turns a serial number into a print job name and a PDF file name, replacing characters outside a
 * small ASCII set.
 */
#include "labels/label_file_name.h"

#include <QList>

namespace vg {

namespace {

bool isSafe(char32_t character) {
    return (character >= U'A' && character <= U'Z') || (character >= U'a' && character <= U'z') ||
           (character >= U'0' && character <= U'9') || character == U'.' || character == U'_' ||
           character == U'-';
}

}  // namespace

QString LabelFileName::safePart(const QString& text) {
    QString safe;
    safe.reserve(text.size());
    // Walking code points rather than UTF-16 units turns a surrogate pair into one "_", not two.
    for (const char32_t character : text.toUcs4()) {
        safe += isSafe(character) ? QChar(static_cast<char16_t>(character)) : QChar(u'_');
    }
    return safe;
}

// An empty serial number still gives a name: at 5 milliseconds it is "Label__5".
QString LabelFileName::jobName(const QString& serialNumber, qint64 millisecondsSinceEpoch) {
    return QStringLiteral("Label_") + safePart(serialNumber) + u'_' +
           QString::number(millisecondsSinceEpoch);
}

QString LabelFileName::suggestedFileName(const QString& serialNumber,
                                         qint64 millisecondsSinceEpoch) {
    return jobName(serialNumber, millisecondsSinceEpoch) + QStringLiteral(".pdf");
}

}  // namespace vg
