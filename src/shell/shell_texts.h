#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <string>

#include "l10n/app_localizations.h"

namespace vg {

// The application catalogue of the current language.
inline std::shared_ptr<const AppLocalizations> shellTexts() {
    return AppLocalizations::of();
}

inline QString shellText(const std::string& text) {
    return QString::fromStdString(text);
}

// A colour as a style sheet value, alpha included ("rgba(255,255,255,0.54)").
inline QString shellCss(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

inline QColor shellWhite(double opacity) {
    QColor color(Qt::white);
    color.setAlphaF(opacity);
    return color;
}

// Shows or hides a part of a view. A part not yet placed in its parent is never shown as a
// window of its own: it appears with its parent, unless hidden.
inline void setShownInParent(QWidget& widget, bool shown) {
    if (widget.parentWidget() != nullptr) {
        widget.setVisible(shown);
        return;
    }
    if (shown)
        widget.setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    else
        widget.hide();
}

}  // namespace vg
