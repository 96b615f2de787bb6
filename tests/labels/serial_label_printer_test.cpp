#include "labels/serial_label_printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/debug_log.h"
#include "labels/label_pages.h"
#include "support/pdf_tools.h"
#include "support/recording_pdf_preview.h"
#include "support/recording_pdf_printer.h"
#include "support/recording_save_file_chooser.h"
#include "support/task_result.h"

namespace vg {
namespace {

using test::RecordingPdfPrinter;
using test::TaskResult;

// The printer asks a callback for the time, which here returns this moment each time. Its
// milliseconds, 1754559000000, end up in file and job names.
const QDateTime kNow(QDate(2025, 8, 7), QTime(9, 30), Qt::UTC);

// Builds a printer over the recording objects. The asset reader is a constructor parameter, so a
// derived fixture can make an asset fail without repeating the set-up.
class SerialLabelPrinterTest : public testing::Test {
  protected:
    explicit SerialLabelPrinterTest(
        AssetReader readAsset = assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)))
        : labels_({std::move(readAsset), LabelSettings{}, [] { return kNow; }}, printer_,
                  saveFiles_, preview_) {}

    // A plate without a paired serial and without table texts. Its document has three pages:
    // serial, max load and logistics.
    static SerialLabelRequest plate(const QString& serial) {
        SerialLabelRequest request;
        request.deviceType = QStringLiteral("STADEX");
        request.serialNumber = serial;
        request.includeLogisticsLabel = true;
        return request;
    }

    QString pathIn(const QString& name) const { return folder_.filePath(name); }

    // Members are created in this order and destroyed in reverse. The three recorders must stay
    // above labels_, which is constructed with them and uses them in each test.
    RecordingPdfPrinter printer_;
    test::RecordingSaveFileChooser saveFiles_;
    test::RecordingPdfPreview preview_;
    SerialLabelPrinter labels_;
    QTemporaryDir folder_;
};

// The returned task must already be finished when it is checked, as the recorder answers at once
// and no event loop runs. The ASSERT stops the test before the value of an unfinished task would
// be read.
TEST_F(SerialLabelPrinterTest, PrintsOneJobNamedAfterTheSerialAtTheLabelSize) {
    DebugLog::Capture log;
    TaskResult<bool> printed(labels_.printLabel(plate("A/B:C")));
    ASSERT_TRUE(printed.isDone());
    EXPECT_TRUE(printed.value());
    ASSERT_EQ(printer_.jobs().size(), 1u);
    const PdfPrintJob& job = printer_.jobs().front();
    EXPECT_EQ(job.jobName, "Label_A_B_C_" + QString::number(kNow.toMSecsSinceEpoch()));
    // The stock in points, at 72 / 25.4 = 2.834645669 points a millimetre: 57 and 32 mm give these
    // two numbers.
    EXPECT_EQ(job.pageSizePoints, QSizeF(161.574803133, 90.708661408));
    // Generating the request a second time must give the same bytes. That holds only while the
    // document takes nothing from the real clock or from chance.
    EXPECT_EQ(job.pdf, labels_.generateSerialLabel(plate("A/B:C")));
    EXPECT_TRUE(log.lines().empty() || !log.contains("Error"));
}

TEST_F(SerialLabelPrinterTest, ACancelledPrintIsFalseWithoutALogAndAFailedOneIsLogged) {
    DebugLog::Capture log;
    // The answers are used up in this order, one for each print. Both prints return false, so the
    // log is what tells them apart; it must be checked for "Error" before the second print adds
    // its line.
    printer_.script({RecordingPdfPrinter::Answer::cancelled, RecordingPdfPrinter::Answer::fails});
    TaskResult<bool> cancelled(labels_.printLabel(plate("PL-1")));
    ASSERT_TRUE(cancelled.isDone());
    EXPECT_FALSE(cancelled.value());
    EXPECT_FALSE(log.contains("Error"));
    TaskResult<bool> failed(labels_.printLabel(plate("PL-1")));
    ASSERT_TRUE(failed.isDone());
    EXPECT_FALSE(failed.value());
    EXPECT_TRUE(log.contains("Error printing label: Printer offline"));
}

TEST_F(SerialLabelPrinterTest, SavesTheDocumentWhereTheUserChoseUnderASafeSuggestedName) {
    // Puts a file at the chosen place first, so the test also shows that saving replaces old
    // contents. The inner block closes that file before the save opens the same path.
    const QString path = pathIn("chosen.pdf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    saveFiles_.answerWith(path);
    TaskResult<bool> saved(labels_.saveToFile(plate("A/B:C")));
    ASSERT_TRUE(saved.isDone());
    EXPECT_TRUE(saved.value());
    ASSERT_EQ(saveFiles_.requests().size(), 1u);
    const SaveFileRequest& dialog = saveFiles_.requests().front();
    EXPECT_EQ(dialog.title, "Save Label PDF");
    // Same stem and time stamp as the print job's name, with the extension added. The slash and
    // colon of the serial are replaced, as they would otherwise act as path characters.
    EXPECT_EQ(dialog.suggestedName,
              "Label_A_B_C_" + QString::number(kNow.toMSecsSinceEpoch()) + ".pdf");
    EXPECT_EQ(dialog.extensions, QStringList{"pdf"});
    // Serial, max-load and logistics pages of a plate without a pair.
    EXPECT_EQ(test::pdfPageSizes(path).size(), 3);
    EXPECT_TRUE(test::pdfText(path, 3).contains("Date: 2025-08-07"));
}

TEST_F(SerialLabelPrinterTest, ACancelledSaveWritesNothingAndAFailedWriteIsLogged) {
    DebugLog::Capture log;
    // The recorder has been given no path yet, and then answers like a dialog that was closed.
    // That must leave the folder empty and the log free of errors.
    TaskResult<bool> cancelled(labels_.saveToFile(plate("PL-1")));
    ASSERT_TRUE(cancelled.isDone());
    EXPECT_FALSE(cancelled.value());
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
    EXPECT_FALSE(log.contains("Error"));

    // The parent folder does not exist, so the write itself fails after the dialog has answered.
    saveFiles_.answerWith(pathIn("missing-folder/label.pdf"));
    TaskResult<bool> failed(labels_.saveToFile(plate("PL-1")));
    ASSERT_TRUE(failed.isDone());
    EXPECT_FALSE(failed.value());
    EXPECT_TRUE(log.contains("Error saving label: Could not write"));
}

// The outcome tells the screens what the boolean cannot: a closed dialog from a file that
// could not be written, the latter with its reason.
TEST_F(SerialLabelPrinterTest, ASaveOutcomeTellsACancelFromAFailedWrite) {
    using Result = SerialLabelPrinter::SaveOutcome::Result;
    // The expected failure is a beginning, not the full text, because the reason after the last
    // colon comes from the system and varies. An empty path stands for the closed dialog.
    const struct {
        const char* name;
        std::optional<QString> path;
        Result result;
        QString failure;
    } cases[] = {
        {"cancelled dialog", std::nullopt, Result::cancelled, ""},
        {"missing folder", pathIn("missing-folder/label.pdf"), Result::failed,
         "Exception: Could not write " + pathIn("missing-folder/label.pdf") + ": "},
        {"written", pathIn("written.pdf"), Result::written, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveFiles_.answerWith(c.path);
        TaskResult<SerialLabelPrinter::SaveOutcome> saved(labels_.saveToFileOutcome(plate("PL-1")));
        ASSERT_TRUE(saved.isDone());
        EXPECT_EQ(saved.value().result, c.result);
        EXPECT_TRUE(QString::fromStdString(saved.value().failure).startsWith(c.failure));
        // Needed next to the check above, since every text starts with the empty one. Without it,
        // a stray reason on a cancelled or successful save would pass unnoticed.
        EXPECT_EQ(saved.value().failure.empty(), c.failure.isEmpty());
        // The file must exist exactly when the outcome says it was written. The path is tested
        // first, as the cancelled case has none to look up.
        EXPECT_EQ(c.path && QFile::exists(*c.path), c.result == Result::written);
    }
}

// The caption is "Size: " followed by the stock's own text form, so a change to that form shows up
// here too.
TEST_F(SerialLabelPrinterTest, PreviewShowsTheDocumentWithTheStockSize) {
    TaskResult<void> shown(labels_.showPrintPreview(plate("PL-1")));
    ASSERT_TRUE(shown.isDone());
    ASSERT_EQ(preview_.previews().size(), 1u);
    const PdfPreviewRequest& preview = preview_.previews().front();
    EXPECT_EQ(preview.title, "Label Preview");
    EXPECT_EQ(preview.caption,
              QString::fromUtf8("Size: Stadex Label (57×32mm) (CUSTOM) - 57.0x32.0mm"));
    EXPECT_TRUE(preview.pdf.startsWith("%PDF-"));
}

// The three calls that take a product row must behave like converting the request by hand and
// making the plain call. For printing this is checked byte by byte against a document generated
// from the converted request.
TEST_F(SerialLabelPrinterTest, FromSpecsPassesTheRowOn) {
    SpecsLabelRequest request;
    request.includeLogisticsLabel = true;
    request.serialNumber = "ACC";
    request.product = ProductRow::stadexFlightCase;
    TaskResult<bool> printed(labels_.printLabelFromSpecs(request));
    ASSERT_TRUE(printed.isDone());
    EXPECT_TRUE(printed.value());
    ASSERT_EQ(printer_.jobs().size(), 1u);
    EXPECT_EQ(printer_.jobs().front().pdf, labels_.generateSerialLabel(request.toLabelRequest()));

    saveFiles_.answerWith(pathIn("case.pdf"));
    TaskResult<bool> saved(labels_.saveToFileFromSpecs(request));
    ASSERT_TRUE(saved.isDone());
    // A key with the plate word gets the plate's max-load page; no QR page.
    EXPECT_EQ(test::pdfPageSizes(pathIn("case.pdf")).size(), 3);
    EXPECT_TRUE(test::pdfText(pathIn("case.pdf"), 2).contains("Max peak load: 1000 kg"));

    TaskResult<void> shown(labels_.showPrintPreviewFromSpecs(request));
    ASSERT_TRUE(shown.isDone());
    EXPECT_EQ(preview_.previews().size(), 1u);
}

// Reads the assets, but the RoHS logo is missing.
QByteArray withoutRohsLogo(const QString& key) {
    if (key == LabelImages::rohsKey) {
        throw std::runtime_error("Unable to load asset: " + key.toStdString());
    }
    return assetFolderReader(QString::fromUtf8(VG_ASSET_DIR))(key);
}

class MissingAssetTest : public SerialLabelPrinterTest {
  protected:
    // The base class does the whole set-up; the replaced reader alone makes each document fail
    // while it is being generated.
    MissingAssetTest() : SerialLabelPrinterTest(withoutRohsLogo) {}
};

TEST_F(MissingAssetTest, PrintAndSaveReportFalseAndPreviewRaises) {
    DebugLog::Capture log;
    TaskResult<bool> printed(labels_.printLabel(plate("PL-1")));
    ASSERT_TRUE(printed.isDone());
    EXPECT_FALSE(printed.value());
    // The document is generated before anything is sent, so the failure leaves no half-made job
    // with the printer.
    EXPECT_TRUE(printer_.jobs().empty());
    EXPECT_TRUE(
        log.contains("Error printing label: Unable to load asset: assets/labels/rohs_logo.png"));

    // A path is prepared although it should not be asked for. If the dialog did open, the request
    // list below would show it.
    saveFiles_.answerWith(pathIn("never.pdf"));
    TaskResult<bool> saved(labels_.saveToFile(plate("PL-1")));
    ASSERT_TRUE(saved.isDone());
    EXPECT_FALSE(saved.value());
    // The document is made before the dialog opens.
    EXPECT_TRUE(saveFiles_.requests().empty());
    EXPECT_FALSE(QFile::exists(pathIn("never.pdf")));
    EXPECT_TRUE(log.contains("Error saving label: Unable to load asset"));
    TaskResult<SerialLabelPrinter::SaveOutcome> outcome(labels_.saveToFileOutcome(plate("PL-1")));
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.value().result, SerialLabelPrinter::SaveOutcome::Result::failed);
    // The outcome's reason carries the prefix "Exception: ", while the log line has its own
    // wording in front of the same message.
    EXPECT_EQ(outcome.value().failure,
              "Exception: Unable to load asset: assets/labels/rohs_logo.png");

    // The preview leaves the failure to its caller.
    const auto preview = [this]() -> QCoro::Task<QString> {
        try {
            SerialLabelRequest request = plate("PL-1");
            co_await labels_.showPrintPreview(std::move(request));
        } catch (const std::exception& error) {
            co_return QString::fromUtf8(error.what());
        }
        // An empty text means that nothing was thrown, which the comparison with the expected
        // message then reports as a failure.
        co_return QString();
    };
    TaskResult<QString> failure(preview());
    ASSERT_TRUE(failure.isDone());
    EXPECT_EQ(failure.value(), "Unable to load asset: assets/labels/rohs_logo.png");
    EXPECT_TRUE(preview_.previews().empty());
}

}  // namespace
}  // namespace vg
