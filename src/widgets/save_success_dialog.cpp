/*
 * Tells the user that a file was saved and offers to open it. The constructor builds the title and
 * the two buttons in one column and gives that to the alert frame. The file path given at
 * construction decides whether the open button is enabled, and openFile later passes it to the
 * launcher before closing the dialog through the host.
 */
#include "widgets/save_success_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "widgets/material_color.h"
#include "widgets/ok_button.h"

namespace vg {

SaveSuccessDialog::SaveSuccessDialog(DialogHost& host, FileLauncher& launcher, QString filePath,
                                     QWidget* parent)
    : AlertDialogFrame(parent), host_(host), launcher_(launcher), filePath_(std::move(filePath)) {
    setObjectName(QStringLiteral("save_success_dialog"));
    const auto texts = AppLocalizations::of();
    title_ = new QLabel(QString::fromStdString(texts->savedSuccessfully()));
    title_->setObjectName(QStringLiteral("save_success_title"));
    title_->setAlignment(Qt::AlignCenter);
    // QColor::name() gives the form #rrggbb, so an alpha value in the colour constant does not
    // reach the style sheet.
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 600;")
                              .arg(QColor::fromRgba(colors::lightText).name()));

    // The OK button gets the host itself, so no click handler is connected for it here.
    ok_ = new OkButton(host, /*green=*/true);
    ok_->setObjectName(QStringLiteral("okBtn"));
    ok_->setText(QString::fromStdString(texts->okButton()));
    open_ = new QPushButton(QString::fromStdString(texts->openFile()));
    open_->setObjectName(QStringLiteral("openFolderBtn"));
    open_->setFlat(true);
    open_->setCursor(Qt::PointingHandCursor);
    open_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent;"
                       " border: none; font-size: 16px; padding: 8px; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(QColor::fromRgba(colors::accent).name(), QColor::fromRgba(colors::grey).name()));
    // The path does not change after construction, so the button's state is set once.
    open_->setEnabled(!filePath_.isEmpty());
    connect(open_, &QPushButton::clicked, this, &SaveSuccessDialog::openFile);

    // The title above the two actions, the open-file button below the OK button.
    auto* column = new QWidget;
    // The widgets above were made without a parent; adding them to this layout makes the column
    // their owner.
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(title_);
    layout->addSpacing(8);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    layout->addWidget(open_, 0, Qt::AlignHCenter);
    column->setMinimumWidth(280);
    setContent(column);
}

void SaveSuccessDialog::openFile() {
    // Repeats the condition that disables the button, so an empty path never reaches the launcher,
    // whoever calls this.
    if (filePath_.isEmpty())
        return;
    // A local path, not a URI text: "#", "?", "%" and blanks are part of the file's name.
    if (!launcher_.openUrl(QUrl::fromLocalFile(filePath_)))
        DebugLog::write("SaveSuccessDialog", "The system did not open the saved file");
    // The dialog closes even when the file could not be opened; that failure goes only to the
    // debug log.
    host_.closeTopDialog();
}

}  // namespace vg

#include "moc_save_success_dialog.cpp"
