#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "app/application.h"
#include "app/main_window.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "saving/csv_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/saving_dialog.h"
#include "saving/saving_flow.h"
#include "tour_context.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

QString savingOpenDialogs(TourContext& context) {
    return context.app->dialogHost().openDialogs().join(QStringLiteral(", "));
}

SavingDialog* savingDialog(TourContext& context) {
    return context.app->window().findChild<SavingDialog*>();
}

QCoro::Task<> openSavingDialog(WidgetDialogHost& host) {
    co_await host.openDialog(QString::fromLatin1(SavingFlow::dialogName));
}

QString csvPath(TourContext& context) {
    return context.folder.filePath(QStringLiteral("tour_forces.csv"));
}

}  // namespace

// Answers the save-file dialog that the window shows with `path`.
bool answerSaveFileDialog(TourContext& context, const QString& path) {
    QFileDialog* dialog = nullptr;
    if (!Tour::waitUntil([&] {
            dialog =
                context.app->window().findChild<QFileDialog*>(QStringLiteral("save_file_dialog"));
            return dialog != nullptr && dialog->isVisible();
        }))
        return false;
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    dialog->selectFile(file.fileName());
    // The toolkit's own dialog takes the name from its name field when it is accepted.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    // QFileDialog::accept is protected; through QDialog it is the same virtual call.
    static_cast<QDialog*>(dialog)->accept();
    return true;
}

namespace {

TourStep openTheSavingDialog() {
    return {"saving-dialog",
            [](TourContext& context) {
                runDetached(openSavingDialog(context.app->dialogHost()), "vg-tour",
                            "saving dialog");
            },
            [](TourContext& context) {
                if (!Tour::waitUntil([&] { return savingDialog(context) != nullptr; }))
                    return QStringLiteral("open dialogs: ") + savingOpenDialogs(context);
                if (savingDialog(context)->currentTabIndex() != 0)
                    return QStringLiteral("the dialog did not open on the cloud tab");
                return QString();
            }};
}

TourStep exportTheRecordingAsCsv() {
    return {"csv-export",
            [](TourContext& context) {
                SavingDialog* dialog = savingDialog(context);
                dialog->tabBar()->setCurrentIndex(2);
                QTest::mouseClick(dialog->csvTab()->exportButton(), Qt::LeftButton);
                if (!answerSaveFileDialog(context, csvPath(context)))
                    throw std::runtime_error("no save-file dialog");
            },
            [](TourContext& context) {
                const QString wanted = QString::fromLatin1(recording_dialogs::saveSuccess);
                if (!Tour::waitUntil([&] { return savingOpenDialogs(context).endsWith(wanted); }))
                    return QStringLiteral("open dialogs: ") + savingOpenDialogs(context);
                QFile file(csvPath(context));
                if (!file.open(QIODevice::ReadOnly))
                    return QStringLiteral("no CSV file was written at ") + csvPath(context) +
                           QStringLiteral("; the folder holds ") +
                           QDir(context.folder.path()).entryList(QDir::Files).join(", ");
                const QList<QByteArray> lines = file.readAll().split('\n');
                // The header of the one-channel plate, 500 forces and the last line end.
                if (lines.value(0) != "fp1" || lines.size() != 502 || lines.value(1) != "700.0000")
                    return QStringLiteral("the CSV begins ") +
                           QString::fromLatin1(lines.value(0) + " / " + lines.value(1)) +
                           QStringLiteral(" with %1 lines").arg(lines.size());
                return QString();
            }};
}

TourStep workbookWithNothingToSave() {
    return {
        "workbook-nothing-to-save",
        [](TourContext& context) {
            context.app->dialogHost().closeTopDialog();
            SavingDialog* dialog = savingDialog(context);
            dialog->tabBar()->setCurrentIndex(1);
            QTest::mouseClick(dialog->excelTab()->saveButton(), Qt::LeftButton);
        },
        [](TourContext& context) {
            // No jumps were analysed: the tab says so and stays open.
            if (!Tour::waitUntil([&] {
                    return savingOpenDialogs(context).endsWith(QStringLiteral("error_dialog"));
                }))
                return QStringLiteral("open dialogs: ") + savingOpenDialogs(context);
            if (!savingOpenDialogs(context).contains(QString::fromLatin1(SavingFlow::dialogName)))
                return QStringLiteral("the saving dialog closed");
            return QString();
        }};
}

TourStep closeTheSavingDialog() {
    return {"saving-dialog-closed",
            [](TourContext& context) { context.app->dialogHost().closeAllDialogs(); },
            [](TourContext& context) {
                Tour::waitUntil([&] { return savingOpenDialogs(context).isEmpty(); });
                return savingOpenDialogs(context).isEmpty()
                           ? QString()
                           : QStringLiteral("still open: ") + savingOpenDialogs(context);
            }};
}

}  // namespace

std::vector<TourStep> savingSteps() {
    return {openTheSavingDialog(), exportTheRecordingAsCsv(), workbookWithNothingToSave(),
            closeTheSavingDialog()};
}

}  // namespace vg::tour
