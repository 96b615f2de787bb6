#include "app/home_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "widgets/app_theme.h"

namespace vg {

HomePage::HomePage(const QString& versionText, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("home_page"));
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
    layout->addStretch(1);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addStretch(1);
}

}  // namespace vg
