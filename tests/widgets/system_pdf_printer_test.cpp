// The print path into a real printer: a QPrinter writing PDF, without the dialog.
#include "widgets/system_pdf_printer.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "labels/serial_label_printer.h"
#include "support/pdf_tools.h"
#include "support/qt_application.h"
#include "support/recording_pdf_preview.h"
#include "support/recording_save_file_chooser.h"
#include "support/task_result.h"

namespace vg {
namespace {

using test::TaskResult;

// Holds copies taken inside the setup callback, because the tests never hold the QPrinter
// themselves: they only see it through the reference that callback is given.
struct SeenPrinter {
    QString docName;
    QSizeF paperMillimetres;
    QSizeF paperPoints;
    QMarginsF margins;
    bool fullPage = false;
};

class SystemPdfPrinterTest : public testing::Test {
  protected:
    SystemPdfPrinterTest() { test::qtApplication(); }

    // Prints into a PDF file in place of asking the user, noting how the printer was set up.
    SystemPdfPrinter::PrinterSetup printToFile(bool accept) {
        // The captures live in the closure, not in the coroutine frame. The body never awaits, so
        // it has finished before the call returns; an await added here would need the closure kept
        // alive.
        return [this, accept](QPrinter& printer) -> QCoro::Task<bool> {
            // Read the settings before the output is redirected below, so that they are those the
            // printer arrived with and not effects of this callback.
            seen_.docName = printer.docName();
            seen_.paperMillimetres = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
            seen_.paperPoints = printer.pageLayout().pageSize().size(QPageSize::Point);
            seen_.margins = printer.pageLayout().margins();
            seen_.fullPage = printer.fullPage();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output_);
            // Stands in for the user's answer. The file name is set even on a refusal, so a
            // missing file shows that nothing was painted, not that no path was known.
            co_return accept;
        };
    }

    // A pair plus a logistics label is expected to give four pages: the third carries the SKU as a
    // barcode, the fourth both serial numbers in one QR code.
    static SerialLabelRequest platePair() {
        SerialLabelRequest request;
        request.deviceType = QStringLiteral("STADEX");
        request.serialNumber = QStringLiteral("PLATE-R5B1-0825-0001");
        request.pairedSerialNumber = QStringLiteral("PLATE-R5B1-0825-0002");
        request.includeLogisticsLabel = true;
        request.productSku = QStringLiteral("Stadex-Grey");
        return request;
    }

    QTemporaryDir folder_;
    // Initialised from folder_, so it must stay declared after it.
    QString output_ = folder_.filePath(QStringLiteral("printed.pdf"));
    SeenPrinter seen_;
    test::RecordingSaveFileChooser saveFiles_;
    test::RecordingPdfPreview preview_;
};

TEST_F(SystemPdfPrinterTest, PrintsEveryLabelPageOntoTheLabelPaper) {
    SystemPdfPrinter printer(nullptr, printToFile(true));
    // A fixed clock makes the time stamp in the document name predictable: 1754559000000 here.
    const QDateTime now(QDate(2025, 8, 7), QTime(9, 30), Qt::UTC);
    SerialLabelPrinter labels(
        {assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)), {}, [now] { return now; }}, printer,
        saveFiles_, preview_);
    TaskResult<bool> printed(labels.printLabel(platePair()));
    // QtPdf reads the document on the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.isDone(); }, 30'000));
    EXPECT_TRUE(printed.value());

    // The printer was given the label's exact paper, without margins.
    EXPECT_EQ(seen_.docName,
              "Label_PLATE-R5B1-0825-0001_" + QString::number(now.toMSecsSinceEpoch()));
    EXPECT_NEAR(seen_.paperMillimetres.width(), 57, 1e-3);
    EXPECT_NEAR(seen_.paperMillimetres.height(), 32, 1e-3);
    // 57 mm / 25.4 × 72 = 161.5748 pt. The tolerance catches rounding to whole points, since 162
    // pt would be 57.15 mm.
    EXPECT_NEAR(seen_.paperPoints.width(), 161.574803133, 1e-3);
    EXPECT_NEAR(seen_.paperPoints.height(), 90.708661408, 1e-3);
    EXPECT_EQ(seen_.margins, QMarginsF());
    EXPECT_TRUE(seen_.fullPage);

    // Qt's PDF writer stores page sizes in whole points: 161.575 × 90.7087 pt is written as
    // 162 × 91 pt, the label drawn centred on it.
    EXPECT_EQ(test::pdfPageSizes(output_), QStringList(4, QStringLiteral("162 x 91 pts")));
    // What reached the printer still scans.
    EXPECT_EQ(test::decodeBarcodes(output_, 3, 600), QStringList{"CODE-128:Stadex-Grey"});
    EXPECT_EQ(test::decodeBarcodes(output_, 4, 600),
              QStringList{"QR-Code:PLATE-R5B1-0825-0001+PLATE-R5B1-0825-0002"});
}

TEST_F(SystemPdfPrinterTest, ACancelledDialogPrintsNothing) {
    SystemPdfPrinter printer(nullptr, printToFile(false));
    // The bytes are only a PDF header and the event loop is not run, so the refusal itself has to
    // end the task.
    TaskResult<bool> printed(printer.printPdf({QByteArray("%PDF-"), "job", QSizeF(100, 50)}));
    ASSERT_TRUE(printed.isDone());
    EXPECT_FALSE(printed.value());
    EXPECT_FALSE(QFile::exists(output_));
}

TEST_F(SystemPdfPrinterTest, AnUnreadableDocumentRaises) {
    SystemPdfPrinter printer(nullptr, printToFile(true));
    // Catches inside the coroutine to turn the exception into text; an empty string would mean
    // that nothing was thrown.
    const auto print = [&]() -> QCoro::Task<QString> {
        PdfPrintJob job{QByteArray("not a pdf"), "job", QSizeF(100, 50)};
        try {
            co_await printer.printPdf(std::move(job));
        } catch (const std::runtime_error& error) {
            co_return QString::fromUtf8(error.what());
        }
        co_return QString();
    };
    TaskResult<QString> failure(print());
    EXPECT_TRUE(QTest::qWaitFor([&] { return failure.isDone(); }, 30'000));
    EXPECT_EQ(failure.value(), "The document to print could not be read");
    // The setup accepted and named this file, so its absence shows the failure came before any
    // output was begun.
    EXPECT_FALSE(QFile::exists(output_));
}

}  // namespace
}  // namespace vg
