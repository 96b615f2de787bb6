#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace vg {

// The decoration shared by the form fields and drop-downs: a label that always floats above
// the field, a hint, an outline of 1 pixel in black with radius 4, and an inset of 10 by 12.
struct InputDecoration {
    QString label;
    QString hint;
    QFont labelFont;
    QColor labelColor;
    QFont floatingLabelFont;
    QColor floatingLabelColor;
    QFont hintFont;
    QColor hintColor;
    int horizontalInset = 10;
    int verticalInset = 12;
    int borderRadius = 4;
    QColor borderColor = Qt::black;

    // The outline and inset as a style sheet for a line edit or combo box.
    QString fieldStyleSheet() const;
};

// Grey labels where `grayLabel` is set (the device drop-downs of the connect dialog).
InputDecoration inputDecorationForFields(const QString& label, const QString& hint,
                                         bool grayLabel = false);

}  // namespace vg
