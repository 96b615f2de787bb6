/*
 * Offers example recordings for choice and hands the answer to the dialog host. At each opening
 * the registered factory reduces the caller's arguments to rows that exist in the table, and the
 * dialog then makes one button per row. A click on a button or on cancel closes the dialog through
 * the host, and the value passed there is the result.
 */
#include "widgets/pick_old_dataset_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "platform/recording_dialog_names.h"
#include "widgets/grey_button.h"

namespace vg {

namespace {

// The rows of the dialog's argument that name a recording of the table.
std::vector<std::size_t> rowsOf(const QVariantMap& arguments) {
    std::vector<std::size_t> rows;
    // A missing argument converts to an empty list, so the dialog then opens without buttons.
    const QVariantList listed =
        arguments.value(QString::fromLatin1(recording_dialogs::datasetsArgument)).toList();
    // Order and repeats are kept. With a table of 3 recordings, the list 0, 7, "x", 2 gives the
    // rows 0 and 2: 7 is past the end and "x" is no number.
    for (const QVariant& item : listed) {
        bool isNumber = false;
        const qulonglong row = item.toULongLong(&isNumber);
        if (isNumber && row < OldDatasetService::datasets().size())
            rows.push_back(static_cast<std::size_t>(row));
    }
    return rows;
}

}  // namespace

PickOldDatasetDialog::PickOldDatasetDialog(DialogHost& host, DeviceConnectionProvider& devices,
                                           const std::vector<std::size_t>& rows, QWidget* parent)
    : DialogColumn(parent), host_(host) {
    setObjectName(QStringLiteral("pick_old_dataset_dialog"));
    const auto texts = AppLocalizations::of();
    title_ = addTitle(QStringLiteral("pick_old_dataset_title"));
    title_->setText(QString::fromStdString(texts->pickPreRecordedDataset()));
    // The large headline of the dialog.
    title_->setStyleSheet(title_->styleSheet() + QStringLiteral(" font-size: 24px;"));

    // The cast relies on DialogColumn's layout being a QVBoxLayout.
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    for (const std::size_t row : rows) {
        auto* button = new GreyButton(row, devices, this);
        // A row goes back as a qulonglong and cancel as a bool. The receiver must tell them apart
        // by the variant's type, since row 0 also converts to false.
        connect(button, &GreyButton::picked, this, [this](std::size_t picked) {
            host_.closeTopDialog(QVariant::fromValue(static_cast<qulonglong>(picked)));
        });
        column->addWidget(button, 0, Qt::AlignHCenter);
        buttons_.push_back(button);
    }

    cancel_ = addLink(QStringLiteral("cancel"));
    cancel_->setText(QString::fromStdString(texts->cancel()));
    connect(cancel_, &QPushButton::clicked, this, [this] { host_.closeTopDialog(false); });
}

void registerPickOldDatasetDialog(ViewDialogHost& host, DeviceConnectionProvider& devices) {
    // The factory keeps references to the host and the devices, so both must outlive the
    // registration.
    host.registerDialog(QString::fromLatin1(recording_dialogs::pickOldDataset),
                        {[&host, &devices](const QVariantMap& arguments) -> QWidget* {
                             return new PickOldDatasetDialog(host, devices, rowsOf(arguments));
                         },
                         true});
}

}  // namespace vg

#include "moc_pick_old_dataset_dialog.cpp"
