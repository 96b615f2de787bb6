#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QRect;

namespace vg {

// The font made smaller, never larger, until the text fits the width on one line.
QFont fontToFit(const QFont& font, const QString& text, int width);
// Draws the text centred in the box, scaled down to fit its width.
void drawFittedText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                    int flags);

}  // namespace vg
