/*
 * Supplies the common look of form fields as plain data: fonts and colours for the label, floating
 * label and hint, plus a style sheet built from the outline and inset values.
 */
#include "widgets/input_decoration.h"

#include "widgets/app_theme.h"
#include "widgets/typeface.h"

namespace vg {

QString InputDecoration::fieldStyleSheet() const {
    // CSS padding takes the vertical value first. The defaults give a 1px #000000 border, a 4px
    // radius and "padding: 12px 10px".
    return QStringLiteral("border: 1px solid %1; border-radius: %2px; padding: %3px %4px;")
        .arg(borderColor.name())
        .arg(borderRadius)
        .arg(verticalInset)
        .arg(horizontalInset);
}

InputDecoration inputDecorationForFields(const QString& label, const QString& hint,
                                         bool grayLabel) {
    const QColor text = QColor::fromRgba(AppTheme::text);
    InputDecoration decoration;
    decoration.label = label;
    decoration.hint = hint;
    decoration.labelFont = Typeface::font(Typeface::bodyLarge);
    // The grey variant uses a darker grey here than for the floating label; without it both take
    // the theme's text colour.
    decoration.labelColor = grayLabel ? QColor(0x75, 0x75, 0x75) : text;
    decoration.floatingLabelFont = Typeface::font(Typeface::bodyLarge);
    decoration.floatingLabelColor = grayLabel ? QColor(0xBD, 0xBD, 0xBD) : text;
    decoration.hintFont = Typeface::font(Typeface::bodyMedium);
    decoration.hintColor = QColor(0x9E, 0x9E, 0x9E);
    return decoration;
}

}  // namespace vg
