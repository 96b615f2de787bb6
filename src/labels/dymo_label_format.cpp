#include "labels/dymo_label_format.h"

namespace vg {

namespace {

// A real number as the shortest text that reads back the same, with at least one decimal.
QString withDecimal(double value) {
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e')) {
        text += QStringLiteral(".0");
    }
    return text;
}

}  // namespace

DymoLabelFormat DymoLabelFormat::defaultFormat() {
    return {QStringLiteral("Stadex Label (57×32mm)"), QStringLiteral("CUSTOM"), 57, 32};
}

QString DymoLabelFormat::toString() const {
    return name + QStringLiteral(" (") + paperName + QStringLiteral(") - ") + withDecimal(widthMm) +
           u'x' + withDecimal(heightMm) + QStringLiteral("mm");
}

}  // namespace vg
