#include "widgets/info_icon_button.h"

#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>

#include "widgets/line_icon.h"

namespace vg {

InfoIconButton::InfoIconButton(const QString& message, int iconSize, QRgb color, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(QStringLiteral("info_icon_button"));
    setIcon(LineIcon::icon(LineIconGlyph::infoOutline, QColor::fromRgba(color), iconSize));
    setIconSize(QSize(iconSize, iconSize));
    setAutoRaise(true);
    setFixedSize(iconSize + 6, iconSize + 6);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    setMessage(message);
}

void InfoIconButton::setMessage(const QString& message) {
    message_ = message;
    // Rich text wraps at the given width; line breaks of the message are kept.
    setToolTip(
        QStringLiteral("<div style='width:%1px'>%2</div>")
            .arg(tooltipWidth)
            .arg(message.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    setToolTipDuration(-1);
}

bool InfoIconButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Shown after a rest of 500 ms rather than the style's wake-up delay.
        const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
        QTimer::singleShot(tooltipWaitMs, this, [this, at] {
            if (underMouse())
                QToolTip::showText(at, toolTip(), this);
        });
        return true;
    }
    return QToolButton::event(event);
}

}  // namespace vg
