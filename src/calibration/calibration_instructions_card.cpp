/*
 * Builds a tinted box holding one word-wrapped label with the numbered calibration steps.
 */
#include "calibration/calibration_instructions_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"

namespace vg {

CalibrationInstructionsCard::CalibrationInstructionsCard(QWidget* parent) : QFrame(parent) {
    // Has to come before the styling, which writes the object name into its style sheet selector
    // and puts in a default name only when there is none.
    setObjectName(QStringLiteral("calibration_instructions"));
    calibration_style::styleTintedBox(this, calibration_style::infoBackground,
                                      calibration_style::infoText);
    auto* text = new QLabel(
        QStringLiteral("1. Reset gain to default for the channel(s) you want to calibrate\n"
                       "2. Remove any weight from device and press Tare\n"
                       "3. Place known weight on the sensor, wait until weight settles, then "
                       "press Calibrate. A single press is sufficient.\n"
                       "4. Take weight off & tare again, if you want to check the correct result "
                       "(initial result is not accurate)."),
        this);
    text->setObjectName(QStringLiteral("instructions_text"));
    // Lets the long steps break to the card's width; otherwise the longest line would set the
    // minimum width.
    text->setWordWrap(true);
    // Constructing the layout with the card as parent installs it, so no setLayout call is needed.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(text);
}

}  // namespace vg
