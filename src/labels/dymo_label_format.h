#pragma once

#include <QString>

namespace vg {

// The label stock a document is made for. It only names the stock (the preview shows it);
// every label page has the same fixed size whatever format is passed.
struct DymoLabelFormat {
    QString name;
    QString paperName;
    double widthMm = 0;
    double heightMm = 0;

    // The DYMO 11354 MultiPurpose stock, 57 × 32 mm, the one every caller passes.
    static DymoLabelFormat defaultFormat();

    // "Stadex Label (57×32mm) (CUSTOM) - 57.0x32.0mm": both sizes with at least one decimal.
    QString toString() const;

    friend bool operator==(const DymoLabelFormat&, const DymoLabelFormat&) = default;
};

}  // namespace vg
