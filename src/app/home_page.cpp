/*
 * Builds the start page in one of two layouts, chosen by whether content is given. The labels are
 * created and styled for the large centred layout first, and the compact header then shrinks the
 * title.
 */
#include "app/home_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/app_theme.h"

namespace vg {

HomePage::HomePage(const QString& versionText, QWidget* content, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("home_page"));
    // A plain child widget paints no background by itself; this fills it from the palette.
    setAutoFillBackground(true);
    auto* name = new QLabel(QStringLiteral("Vigrant"));
    name->setObjectName(QStringLiteral("home_title"));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: %1; font-size: 48px; font-weight: 600;")
                            .arg(QColor::fromRgba(AppTheme::accent).name()));
    auto* version = new QLabel(versionText);
    version->setObjectName(QStringLiteral("home_version"));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(
        QStringLiteral("color: %1; font-size: 16px;").arg(QColor::fromRgba(AppTheme::text).name()));
    auto* layout = new QVBoxLayout(this);
    // Equal stretches above and below keep the two labels in the vertical middle.
    if (content == nullptr) {
        layout->addStretch(1);
        layout->addWidget(name);
        layout->addWidget(version);
        layout->addStretch(1);
        return;
    }
    // Works on the style text set above: 48px becomes 24px. If the size there is changed, this
    // must follow, or the replacement finds nothing and the title stays large.
    name->setStyleSheet(name->styleSheet().replace(QStringLiteral("48px"), QStringLiteral("24px")));
    auto* header = new QHBoxLayout;
    header->addWidget(name);
    header->addWidget(version);
    header->addStretch(1);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->addLayout(header);
    layout->addSpacing(12);
    // The only stretching item, so the content takes all height the header leaves; the layout also
    // makes this page its parent.
    layout->addWidget(content, 1);
}

}  // namespace vg
