/*
 * Builds a row of caption, optional widget and info icon, and wraps it in a tooltip that it
 * returns, with object names set on the parts so that they can be found.
 */
#include "results/sync_curves_hint.h"

#include <QHBoxLayout>
#include <QLabel>

#include "widgets/constrained_tooltip.h"
#include "widgets/material_icons.h"

namespace vg {

ConstrainedTooltip* syncCurvesHint(const QString& caption, QWidget* between,
                                   const QString& explanation, Clock& clock) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* text = new QLabel(caption);
    text->setObjectName(QStringLiteral("sync_caption"));
    text->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 179);"));
    layout->addWidget(text);
    // The layout makes the widget a child of the row, so the row then owns it. Without one, the
    // icon follows the caption directly.
    if (between != nullptr)
        layout->addWidget(between);
    auto* info = new QLabel;
    info->setObjectName(QStringLiteral("sync_info_icon"));
    info->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("info_outline"), 16, QColor::fromRgb(0x92959C)));
    layout->addWidget(info);
    auto* hint = new ConstrainedTooltip(row, explanation, clock, {.maxWidth = 250});
    hint->setObjectName(QStringLiteral("sync_hint"));
    return hint;
}

}  // namespace vg
