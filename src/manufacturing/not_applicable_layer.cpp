/*
 * Covers its parent with a nearly opaque layer and a centred panel that carries a title and an
 * explanation. The layer is not part of the parent's layout; it watches the parent's resize events
 * and copies its size. The explanation can be replaced later through setText, while the title is
 * fixed at construction.
 */
#include "manufacturing/not_applicable_layer.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "manufacturing/label_view_style.h"
#include "widgets/material_color.h"

namespace vg {

NotApplicableLayer::NotApplicableLayer(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("not_applicable_layer"));
    auto* centre = new QVBoxLayout(this);
    QFrame* panel = LabelViewStyle::panel(QStringLiteral("not_applicable_panel"), colors::panel);
    // Appended, because a new sheet would replace the fill and the rounded corners that panel()
    // has set. Both rules name the same frame, so their properties add up.
    panel->setStyleSheet(panel->styleSheet() +
                         QStringLiteral(" QFrame#not_applicable_panel { border: 2px solid %1; }")
                             .arg(LabelViewStyle::rgb(colors::accent)));
    panel->setMaximumSize(600, 500);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(32, 32, 32, 32);
    inner->setSpacing(16);
    QLabel* icon = LabelViewStyle::text(QStringLiteral("ⓘ"), 56, true);
    // The sheet from text() already holds a colour; of two declarations in one sheet the later
    // wins, so the icon gets the accent.
    icon->setStyleSheet(icon->styleSheet() +
                        QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(colors::accent)));
    icon->setAlignment(Qt::AlignCenter);
    inner->addWidget(icon);
    QLabel* heading = LabelViewStyle::text(title, 22, true);
    heading->setAlignment(Qt::AlignCenter);
    inner->addWidget(heading);
    text_ = LabelViewStyle::caption(text, QStringLiteral("not_applicable_text"));
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    inner->addWidget(text_);
    centre->addWidget(panel, 0, Qt::AlignCenter);
    // Without a parent there is nothing to follow, and size and position are left to the caller. A
    // parent set later is not watched, as the filter is installed only here.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

void NotApplicableLayer::setText(const QString& text) {
    text_->setText(text);
}

QString NotApplicableLayer::text() const {
    return text_->text();
}

void NotApplicableLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill(colors::dialog);
    // At 95 % the covered screen still shows through faintly.
    fill.setAlphaF(0.95);
    painter.fillRect(rect(), fill);
}

bool NotApplicableLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // Brings the layer back above siblings that were added or raised since the last resize.
        raise();
    }
    // The resize is passed on, not consumed, so the parent still handles it itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vg

#include "moc_not_applicable_layer.cpp"
