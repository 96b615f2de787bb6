/*
 * A confirm button, green or grey, that swaps the two colours under the pointer and closes the
 * host's top dialog when clicked.
 */
#include "widgets/ok_button.h"

#include "l10n/cloud_models_localizations.h"
#include "platform/dialog_host.h"
#include "widgets/material_color.h"

namespace vg {

OkButton::OkButton(DialogHost& host, bool green, QWidget* parent)
    : QPushButton(QString::fromStdString(CloudModelsLocalizations::of()->ok()), parent),
      green_(green) {
    setObjectName(QStringLiteral("dialog_confirm_button"));
    setCursor(Qt::PointingHandCursor);
    // With green set this gives #4caf50, turning #9e9e9e on hover or press; otherwise the reverse.
    const QString normal = QColor::fromRgba(green ? colors::green : colors::grey).name();
    const QString highlight = QColor::fromRgba(green ? colors::grey : colors::green).name();
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                 " border-radius: 4px; padding: 8px 20px; min-width: 48px;"
                                 " font-size: 18px; font-weight: bold; }"
                                 "QPushButton:hover, QPushButton:pressed { background: %2; }")
                      .arg(normal, highlight));
    // The host is captured by reference and must outlive the button. Whichever dialog is on top at
    // the click gets closed.
    connect(this, &QPushButton::clicked, this, [&host] { host.closeTopDialog(); });
}

}  // namespace vg

#include "moc_ok_button.cpp"
