/*
 * Lays out the notice that an update is needed and passes clicks on its link-like button to the
 * callback it was given. Texts and version numbers are read once, in the constructor, so a new
 * language or version needs a new instance, which RecordingPage creates.
 */
#include "shell/update_required.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/shell_texts.h"
#include "widgets/app_theme.h"
#include "widgets/typeface.h"

namespace vg {

UpdateRequired::UpdateRequired(const QString& currentVersion, const QString& latestVersion,
                               std::function<void()> updateNow, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("update_required"));
    const auto texts = shellTexts();
    heading_ = new QLabel(shellText(texts->updateRequired()));
    heading_->setObjectName(QStringLiteral("update_required_heading"));
    heading_->setFont(Typeface::font(18, QFont::DemiBold));
    heading_->setStyleSheet(QStringLiteral("color: white;"));
    heading_->setAlignment(Qt::AlignCenter);
    message_ = new QLabel(
        shellText(texts->updateMessage(currentVersion.toStdString(), latestVersion.toStdString())));
    message_->setObjectName(QStringLiteral("update_required_message"));
    message_->setFont(Typeface::font(13));
    message_->setStyleSheet(QStringLiteral("color: white;"));
    message_->setAlignment(Qt::AlignCenter);
    update_ = new QPushButton(shellText(texts->updateNow()));
    update_->setObjectName(QStringLiteral("update_now"));
    update_->setCursor(Qt::PointingHandCursor);
    QFont link = Typeface::font(14);
    link.setUnderline(true);
    update_->setFont(link);
    update_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                          " border: none; padding: 6px; }")
                               .arg(QColor::fromRgba(AppTheme::accent).name()));
    // The callback moves into the connection and lives as long as it does; an empty one makes the
    // click do nothing.
    connect(update_, &QPushButton::clicked, this, [updateNow = std::move(updateNow)] {
        if (updateNow)
            updateNow();
    });
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    // This stretch and the equal one at the end share the spare height, which keeps the group
    // vertically centred.
    column->addStretch(1);
    column->addWidget(heading_);
    column->addWidget(message_);
    // The alignment keeps the button at its own width; without it the whole row would react to
    // clicks.
    column->addWidget(update_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace vg

#include "moc_update_required.cpp"
