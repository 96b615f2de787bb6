/*
 * Turns icon names into characters of the icons font and draws them as text. A name goes through
 * the code point table to a one-character string, which paint draws in the sized font; pixmap runs
 * paint on a transparent canvas, and icon wraps the result. An unknown name passes through every
 * step without an error and ends as an empty picture.
 */
#include "widgets/material_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace vg {

const std::map<QString, char32_t>& MaterialIcons::codePoints() {
    // Built on the first call and shared from then on. Names must match a key exactly, including
    // case.
    static const std::map<QString, char32_t> table{
        {QStringLiteral("add"), 0xe145},
        {QStringLiteral("arrow_back"), 0xe5c4},
        {QStringLiteral("arrow_downward"), 0xe5db},
        {QStringLiteral("arrow_drop_down"), 0xe5c5},
        {QStringLiteral("arrow_drop_up"), 0xe5c7},
        {QStringLiteral("bluetooth_disabled"), 0xe1a9},
        {QStringLiteral("analytics"), 0xef3e},
        {QStringLiteral("calendar_today"), 0xe935},
        {QStringLiteral("cancel"), 0xe5c9},
        {QStringLiteral("check_box"), 0xe834},
        {QStringLiteral("check_box_outline_blank"), 0xe835},
        {QStringLiteral("check_circle"), 0xe86c},
        {QStringLiteral("clear_all"), 0xe0b8},
        {QStringLiteral("close"), 0xe5cd},
        {QStringLiteral("compare_arrows"), 0xe915},
        {QStringLiteral("delete"), 0xe872},
        {QStringLiteral("drag_indicator"), 0xe945},
        {QStringLiteral("file_download"), 0xe2c4},
        {QStringLiteral("edit"), 0xe3c9},
        {QStringLiteral("expand_less"), 0xe5ce},
        {QStringLiteral("expand_more"), 0xe5cf},
        {QStringLiteral("fitness_center"), 0xeb43},
        {QStringLiteral("help_outline"), 0xe8fd},
        {QStringLiteral("info_outline"), 0xe88f},
        {QStringLiteral("label"), 0xe892},
        {QStringLiteral("lightbulb_outline"), 0xe90f},
        {QStringLiteral("lock"), 0xe897},
        {QStringLiteral("local_shipping"), 0xe558},
        {QStringLiteral("login"), 0xea77},
        {QStringLiteral("logout"), 0xe9ba},
        {QStringLiteral("menu"), 0xe5d2},
        {QStringLiteral("pause"), 0xe034},
        {QStringLiteral("play_arrow"), 0xe037},
        {QStringLiteral("precision_manufacturing"), 0xf049},
        {QStringLiteral("psychology"), 0xea4a},
        {QStringLiteral("refresh"), 0xe5d5},
        {QStringLiteral("remove"), 0xe15b},
        {QStringLiteral("restore"), 0xe8b3},
        {QStringLiteral("save"), 0xe161},
        {QStringLiteral("search"), 0xe8b6},
        {QStringLiteral("settings"), 0xe8b8},
        {QStringLiteral("stop"), 0xe047},
        {QStringLiteral("star"), 0xe838},
        {QStringLiteral("star_border"), 0xe83a},
        {QStringLiteral("straighten"), 0xe41c},
        {QStringLiteral("visibility"), 0xe8f4},
        {QStringLiteral("visibility_off"), 0xe8f5},
        {QStringLiteral("warning"), 0xe002},
        {QStringLiteral("warning_amber"), 0xf083},
        {QStringLiteral("usb_off"), 0xe4fa},
        {QStringLiteral("swap_horiz"), 0xe8d4},
        {QStringLiteral("rotate_right"), 0xe41a},
        {QStringLiteral("golf_course"), 0xeb45},
        {QStringLiteral("fullscreen"), 0xe5d0},
    };
    return table;
}

char32_t MaterialIcons::codePoint(const QString& name) {
    // Both calls return the same static table, which is what makes the iterators comparable.
    const auto found = codePoints().find(name);
    return found == codePoints().end() ? 0 : found->second;
}

QString MaterialIcons::glyph(const QString& name) {
    // Zero stands for "not found", so no table entry may use it as its code point.
    const char32_t code = codePoint(name);
    // The length is passed because a single code point has no terminating zero to stop at.
    return code == 0 ? QString() : QString::fromUcs4(&code, 1);
}

QFont MaterialIcons::font(int pixelSize) {
    QFont font(QString::fromLatin1(fontFamily));
    font.setPixelSize(pixelSize);
    // Stops Qt from taking a character this font lacks from some other font, which would show an
    // unrelated symbol.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QPixmap MaterialIcons::pixmap(const QString& name, int size, const QColor& color) {
    // Without an application object the ratio falls back to 1. Otherwise it is the highest of all
    // screens, so the picture is sharp on each of them.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Size 24 at ratio 1.5 gives 36 device pixels, while the painter below still works in a 24 ×
    // 24 logical square.
    QPixmap picture(QSize(size, size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, name, QRectF(0, 0, size, size), color);
    return picture;
}

void MaterialIcons::paint(QPainter& painter, const QString& name, const QRectF& box,
                          const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A pixel size must be above zero, so a box height of 0.3, which rounds to 0, is raised to 1.
    // The box's width has no influence on the glyph's size.
    painter.setFont(font(std::max(1, qRound(box.height()))));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, glyph(name));
    // Gives the caller back its own font, pen and render hints.
    painter.restore();
}

QIcon MaterialIcons::icon(const QString& name, int size, const QColor& color) {
    // Holds a single pixmap, so Qt derives the disabled look from it.
    return QIcon(pixmap(name, size, color));
}

}  // namespace vg
