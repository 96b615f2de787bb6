/*
 * Builds an alert showing the localized word for an error, a colon and the message, with an OK
 * button below. The registration lets a dialog host create it from a map of arguments.
 */
#include "widgets/error_dialog.h"

#include <QLabel>

#include "l10n/cloud_models_localizations.h"
#include "widgets/material_color.h"
#include "widgets/ok_button.h"

namespace vg {

ErrorDialog::ErrorDialog(DialogHost& host, const QString& message, QWidget* parent)
    : AlertDialogFrame(parent) {
    setObjectName(QStringLiteral("error_dialog"));
    const QString word = QString::fromStdString(CloudModelsLocalizations::of()->error());
    label_ = new QLabel(word + QStringLiteral(": ") + message);
    label_->setObjectName(QStringLiteral("error_dialog_text"));
    // The message may hold any characters, so markup in it is not interpreted.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    // The fixed width gives the word wrap its limit, so long messages grow downwards.
    label_->setFixedWidth(250);
    label_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;")
                              .arg(QColor::fromRgba(colors::redAccent).name()));
    setContent(label_);
    addAction(new OkButton(host, false));
}

// Includes the localized word and colon, not just the message.
QString ErrorDialog::text() const {
    return label_->text();
}

DialogRegistration errorDialogRegistration(DialogHost& host) {
    // A new dialog is made on each call, and a missing message gives an empty text. The host is
    // captured by reference and must outlive the registration.
    return {[&host](const QVariantMap& arguments) {
                return new ErrorDialog(host, arguments.value(QStringLiteral("message")).toString());
            },
            true};
}

}  // namespace vg

#include "moc_error_dialog.cpp"
