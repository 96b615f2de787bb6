/*
 * Helpers that give the connect dialog's tabs one look. label() and link() create widgets without
 * a parent, so the caller must put them in a layout or give them one. Colours travel as QRgb with
 * alpha and become style sheet text in cssColor().
 */
#include "shell/connect_style.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "widgets/app_theme.h"

namespace vg::connect_style {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QString cssColor(QRgb color) {
    const QColor c = QColor::fromRgba(color);
    // QColor::name() leaves the alpha out, so it serves opaque colours only; 0xB3FFFFFF becomes
    // "rgba(255, 255, 255, 179)".
    if (c.alpha() == 255)
        return c.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

void restyle(QLabel& label, int pixelSize, QRgb color, int weight) {
    label.setFont(AppTheme::font(pixelSize, weight));
    label.setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
}

QLabel* label(const QString& objectName, int pixelSize, QRgb color, int weight,
              Qt::Alignment alignment) {
    auto* text = new QLabel;
    text->setObjectName(objectName);
    // Markup in a product name or serial is shown as typed, not interpreted.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(alignment | Qt::AlignVCenter);
    restyle(*text, pixelSize, color, weight);
    return text;
}

void styleLink(QPushButton& button) {
    button.setFlat(true);
    button.setCursor(Qt::PointingHandCursor);
    QFont font = AppTheme::font(14, 300);
    font.setUnderline(true);
    button.setFont(font);
    button.setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                        " border: none; padding: 6px; }")
                             .arg(cssColor(dimmedWhite)));
}

QPushButton* link(const QString& objectName) {
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    styleLink(*button);
    return button;
}

QWidget* gap(int height) {
    auto* spacer = new QWidget;
    spacer->setFixedHeight(height);
    spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    return spacer;
}

void replaceWidget(QLayout& layout, QWidget* old, QWidget* replacement) {
    // With no old widget the replacement is simply added, which also serves the first fill of a
    // layout.
    if (old != nullptr) {
        old->hide();
        layout.removeWidget(old);
        // Without a parent, the old widget no longer turns up among the parent's children while it
        // waits for its deletion.
        old->setParent(nullptr);
        old->deleteLater();
    }
    layout.addWidget(replacement);
}

}  // namespace vg::connect_style
