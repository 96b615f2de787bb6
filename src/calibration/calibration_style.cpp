/*
 * Gives the calibration widgets their common look and offers two helpers, for a scrolling column
 * layout and for number text. Most functions write a style sheet filled in with the shared
 * colours, while the combo box goes through its palette and the titles through their font. The
 * frame functions select by object name, so a frame's own name has to be set before it is styled.
 */
#include "calibration/calibration_style.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>
#include "core/number_format.h"
#include "widgets/scaled_font.h"

namespace vg::calibration_style {
namespace {

// Drops the alpha channel, so a translucent colour comes out opaque.
QString rgb(QColor color) {
    return color.name(QColor::HexRgb);
}

}  // namespace

void styleCard(QFrame* frame) {
    if (frame->objectName().isEmpty())
        frame->setObjectName(QStringLiteral("calibration_card"));
    // The border rule is tied to the object name because QLabel is itself a QFrame: a plain QFrame
    // rule would also draw a border round each label. The multi-argument arg() fills all places in
    // one pass, so a "%2" inside the name would not be replaced in turn.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }"
                       " QLabel { color: %4; background: transparent; border: none; }"
                       " QLineEdit { background: %5; color: %4; border: 1px solid %3;"
                       " border-radius: 6px; padding: 5px 8px; }"
                       " QLineEdit:disabled { color: %6; }")
            .arg(frame->objectName(), rgb(cardBackground), rgb(cardBorder), rgb(text),
                 rgb(fieldBackground), rgb(mutedText)));
}

void styleTintedBox(QFrame* frame, QColor background, QColor foreground) {
    // A later change of the object name would leave the frame without its background, as the
    // selector keeps the name used here.
    if (frame->objectName().isEmpty())
        frame->setObjectName(QStringLiteral("calibration_box"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: none; border-radius: 8px; }"
                       " QLabel { color: %3; background: transparent; }")
            .arg(frame->objectName(), rgb(background), rgb(foreground)));
}

void styleComboBox(QComboBox* combo) {
    // Through the palette: a style sheet rule would take the platform's drop-down arrow away.
    QPalette palette = combo->palette();
    // setColor without a group writes the active, inactive and disabled groups alike.
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
        palette.setColor(role, fieldBackground);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        palette.setColor(role, text);
    // Must follow the loop above, which has just given the disabled group the normal text colour
    // too.
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, mutedText);
    palette.setColor(QPalette::PlaceholderText, mutedText);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, onAccent);
    combo->setPalette(palette);
}

void styleTitle(QLabel* label) {
    // Starts from the label's present font, so style each label once; a second call would scale
    // the already scaled font.
    QFont font = scaledFont(label->font(), 1.15);
    font.setBold(true);
    label->setFont(font);
}

void styleCaption(QLabel* label) {
    label->setFont(scaledFont(label->font(), 0.85));
    // This replaces any style sheet the label had before.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(mutedText)));
}

void styleFilledButton(QAbstractButton* button, QColor background, QColor foreground) {
    button->setCursor(Qt::PointingHandCursor);
    // The rules match QPushButton and its subclasses; another kind of button gets only the cursor.
    // On hover, lighter(112) raises the colour's brightness by 12 percent, for example from 200 to
    // 224, while pure black stays black.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                       " padding: 7px 14px; font-weight: 600; }"
                       " QPushButton:hover { background: %3; }"
                       " QPushButton:disabled { background: %4; color: %5; }")
            .arg(rgb(background), rgb(foreground), rgb(background.lighter(112)), rgb(cardBorder),
                 rgb(mutedText)));
}

void styleOutlinedButton(QAbstractButton* button, QColor color) {
    button->setCursor(Qt::PointingHandCursor);
    // The hover fill is the outline colour at alpha 40 of 255, about 16 percent. It needs the
    // HexArgb form, which puts alpha first: pure red becomes #28ff0000. The rgb() helper would
    // lose the alpha.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                       " border-radius: 6px; padding: 6px 14px; font-weight: 600; }"
                       " QPushButton:hover { background: %2; }"
                       " QPushButton:disabled { color: %3; border-color: %4; }")
            .arg(rgb(color),
                 QColor(color.red(), color.green(), color.blue(), 40).name(QColor::HexArgb),
                 rgb(mutedText), rgb(cardBorder)));
}

// The screen must not have a layout yet, because Qt does not install a second one.
void placeInScrollingColumn(QWidget* screen, QWidget* column, int maxWidth) {
    column->setMaximumWidth(maxWidth);
    auto* content = new QWidget;
    auto* centred = new QHBoxLayout(content);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch();
    // Only the column has a stretch factor, so it grows first, up to its maximum width, and the
    // side stretches share the rest. With a maximum of 600 in a 1000 pixel wide view, 200 stay
    // free on each side.
    centred->addWidget(column, 1);
    centred->addStretch();
    auto* scroll = new QScrollArea(screen);
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the content follow the view's width; without it the column would not widen with the
    // window.
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the content, which was made without a parent.
    scroll->setWidget(content);
    // The child selectors reach the viewport and the content widget in it, so the screen's own
    // background shows through.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                       " { background: transparent; }"));
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

QString fixed(double value, int decimals) {
    return QString::fromStdString(formatForDisplay(value, decimals));
}

}  // namespace vg::calibration_style
