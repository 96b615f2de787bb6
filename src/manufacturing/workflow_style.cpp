/*
 * Creates labels, icons and button looks from a colour and a size. css turns a colour into style
 * sheet text for the labels and buttons, while glyph turns a code point into the text that the
 * icons font draws. The labels are returned without a parent, so the caller has to put them into a
 * layout or give them one.
 */
#include "manufacturing/workflow_style.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "widgets/material_icons.h"

namespace vg {

QString WorkflowStyle::css(QRgb color) {
    // 0xFF56CEF0 becomes "#56cef0"; 0x33FFFFFF becomes "rgba(255, 255, 255, 51)", with the alpha
    // on the 0 to 255 scale.
    if (qAlpha(color) == 255)
        return QColor::fromRgb(color).name();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(color))
        .arg(qGreen(color))
        .arg(qBlue(color))
        .arg(qAlpha(color));
}

QString WorkflowStyle::glyph(char32_t codePoint) {
    return QString::fromUcs4(&codePoint, 1);
}

QLabel* WorkflowStyle::icon(char32_t codePoint, int pixels, QRgb color) {
    auto* label = new QLabel(glyph(codePoint));
    label->setFont(MaterialIcons::font(pixels));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(color)));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QIcon WorkflowStyle::buttonIcon(char32_t codePoint, QRgb color, int pixels) {
    // Twice the pixels at a device pixel ratio of 2 keeps the icon sharp on dense screens, while
    // the drawing below still counts from 0 to pixels: a size of 18 gives a 36 by 36 pixmap.
    QPixmap pixmap(pixels * 2, pixels * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(MaterialIcons::font(pixels));
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(QRectF(0, 0, pixels, pixels), Qt::AlignCenter, glyph(codePoint));
    painter.end();
    QIcon icon(pixmap);
    return icon;
}

QLabel* WorkflowStyle::text(const QString& text, int pixels, QRgb color, bool bold) {
    auto* label = new QLabel(text);
    // By default a QLabel guesses whether its text is rich text; this shows any markup in it
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
            .arg(css(color))
            .arg(pixels)
            .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    return label;
}

void WorkflowStyle::styleTextButton(QPushButton* button, QRgb color) {
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                       " padding: 8px 12px; font-size: 14px; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(css(color), css(0x66FFFFFF)));
}

void WorkflowStyle::styleRaisedButton(QPushButton* button, QRgb fill) {
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #1b232c; background: %1; border: none;"
                       " border-radius: 8px; padding: 10px 22px; font-size: 14px;"
                       " font-weight: bold; }"
                       "QPushButton:disabled { color: %2; background: %3; }")
            .arg(css(fill), css(0x99FFFFFF), css(0x409E9E9E)));
}

}  // namespace vg
