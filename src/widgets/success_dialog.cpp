/*
 * Builds a dialog with a message label over an OK button and supplies the registration through
 * which the host creates it.
 */
#include "widgets/success_dialog.h"

#include <QLabel>

#include "widgets/material_color.h"
#include "widgets/ok_button.h"

namespace vg {

SuccessDialog::SuccessDialog(DialogHost& host, const QString& message, QWidget* parent)
    : AlertDialogFrame(parent) {
    setObjectName(QStringLiteral("success_dialog"));
    label_ = new QLabel(message);
    label_->setObjectName(QStringLiteral("success_dialog_text"));
    // Without it QLabel guesses the format, and a message containing markup could be rendered
    // instead of shown as written.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFixedWidth(250);
    label_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 500;")
                              .arg(QColor::fromRgba(colors::lightText).name()));
    setContent(label_);
    addAction(new OkButton(host, true));
}

QString SuccessDialog::text() const {
    return label_->text();
}

DialogRegistration successDialogRegistration(DialogHost& host) {
    // Holds the host by reference, so the host must outlive the registration. A missing message
    // gives an empty label.
    return {[&host](const QVariantMap& arguments) {
                return new SuccessDialog(host,
                                         arguments.value(QStringLiteral("message")).toString());
            },
            true};
}

}  // namespace vg

#include "moc_success_dialog.cpp"
