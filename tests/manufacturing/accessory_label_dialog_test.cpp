// The accessory label dialog and the administrator menu's label entries: quantities printed
// job by job, saving and previewing one label, the screen; the test logistics label.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/debug_log.h"
#include "label_screen_fixture.h"
#include "manufacturing/accessory_label_dialog.h"
#include "manufacturing/label_menu_actions.h"
#include "support/task_result.h"

namespace vg {
namespace {

using Answer = test::RecordingPdfPrinter::Answer;
using test::TaskResult;
using Overlay = test::RecordingDialogHost::OverlayMessage;

// Chooses the accessory whose entry starts with the product name.
void choose(QWidget& dialog, const QString& productName) {
    auto* box = dialog.findChild<QComboBox*>("accessory_label_product");
    // The index stays at -1 when no entry matches, and the assertion below reports the product
    // name. That assertion leaves only this helper; the calling test goes on.
    int index = -1;
    for (int i = 0; i < box->count(); ++i) {
        // The " (" before the weight closes the name, so "Cushion-Frame" does not also match
        // "Cushion-Frame-Pro (8.0 kg)".
        if (box->itemText(i).startsWith(productName + " (")) {
            index = i;
        }
    }
    ASSERT_GE(index, 0) << productName.toStdString();
    box->setCurrentIndex(index);
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the
    // signal is sent by hand to stand for the user's choice.
    emit box->activated(index);
}

// Presses plus until the quantity is reached.
void setQuantity(QWidget& dialog, int quantity) {
    // Counting starts at 1 because a new dialog starts with quantity 1: a quantity of 5 takes four
    // clicks. On a dialog whose quantity was already raised the result would be too high.
    for (int i = 1; i < quantity; ++i) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("accessory_label_plus"), Qt::LeftButton);
    }
}

// Builds the dialog directly, without a menu or a dialog host opening it. Its messages and save
// requests go to dialogs_, where the tests read them back.
class AccessoryLabelDialogTest : public test::LabelScreenTest {
  protected:
    std::unique_ptr<AccessoryLabelDialog> makeDialog(SerialLabelPrinter& labels) {
        // The close callback only counts. The dialog stays alive in the unique_ptr, so a test can
        // check both that it is still there and whether it asked to be closed.
        auto dialog = std::make_unique<AccessoryLabelDialog>(
            AccessoryLabelDialogState::Services{labels, dialogs_}, [this] { ++closes_; },
            window_.get());
        dialog->show();
        return dialog;
    }
    std::unique_ptr<AccessoryLabelDialog> makeDialog() { return makeDialog(labels_); }
    template <typename T>
    static T* child(QWidget& view, const char* name) {
        return view.findChild<T*>(QString::fromLatin1(name));
    }
    void print(QWidget& dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, "accessory_label_print"), Qt::LeftButton);
    }

    int closes_ = 0;
};

// Runs each row with its own printer and dialog, and compares the number of jobs and the final
// message. The click returns with the whole run finished, because this printer answers at once;
// the tests with HeldPdfPrinter cover the time in between.
TEST_F(AccessoryLabelDialogTest, EveryLabelIsItsOwnPrintJob) {
    struct Case {
        int quantity;
        // The answers are used up in order, one for each job. An empty list lets every job
        // succeed, as the first two rows show.
        std::vector<Answer> answers;
        // Counts the jobs handed to the printer, including the one that was cancelled or failed.
        // With sent, sent, cancelled for 5 labels that makes 3 jobs and 2 printed labels; the
        // remaining two are not tried.
        std::size_t jobs;
        Overlay message;
    };
    const Case cases[] = {
        {1, {}, 1, {"1 label sent to printer for Cushion-Frame", SnackbarType::success}},
        {3, {}, 3, {"3 labels sent to printer for Cushion-Frame", SnackbarType::success}},
        {5,
         {Answer::sent, Answer::sent, Answer::cancelled},
         3,
         {"Printed 2 of 5 labels, then printing was cancelled", SnackbarType::info}},
        // A cancelled print dialog is no failure.
        {4, {Answer::cancelled}, 1, {"Printing cancelled", SnackbarType::info}},
        {2,
         {Answer::sent, Answer::fails},
         2,
         {"Printed 1 of 2 labels before failure", SnackbarType::info}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        // A new printer for each row makes the job count start from zero. The printer and labels
        // are declared before the dialog, so they are destroyed after it.
        test::RecordingPdfPrinter printer;
        SerialLabelPrinter labels({assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)),
                                   LabelSettings{}, [this] { return clock_.now(); }},
                                  printer, dialogs_, preview_);
        printer.script(c.answers);
        auto dialog = makeDialog(labels);
        choose(*dialog, "Cushion-Frame");
        setQuantity(*dialog, c.quantity);
        EXPECT_EQ(dialog->state().quantity(), c.quantity);
        print(*dialog);
        EXPECT_EQ(printer.jobs().size(), c.jobs);
        EXPECT_EQ(lastOverlay(), c.message);
        // The printing state must be cleared after a cancel or a failure as well as after success,
        // or the print button would stay disabled.
        EXPECT_FALSE(dialog->state().isPrinting());
        EXPECT_TRUE(child<QPushButton>(*dialog, "accessory_label_print")->isEnabled());
    }
}

TEST_F(AccessoryLabelDialogTest, EachLabelHoldsTheRowsLogisticsLabelAndAQrPageUnlessAPlatePart) {
    struct Case {
        QString product;
        // Two pages are the logistics label and the QR page; one page is the logistics label
        // alone.
        int pages;
    };
    for (const Case& c : {Case{"Stadex-Connector-cable", 1}, Case{"USB-B-to-USB-C-cable", 2},
                          Case{"Case-Stadex", 1}, Case{"Vigrant-Wireless", 2}}) {
        SCOPED_TRACE(c.product.toStdString());
        auto dialog = makeDialog();
        choose(*dialog, c.product);
        print(*dialog);
        // printer_ keeps the jobs of the earlier rows, so the last job is the one that belongs to
        // this product.
        const QString path = writePdf(printer_.jobs().back().pdf);
        EXPECT_EQ(test::pdfPageSizes(path).size(), c.pages);
        const QString logistics = test::pdfText(path, 1);
        EXPECT_TRUE(logistics.contains("SN: ACC"));
        EXPECT_TRUE(logistics.contains("SKU: " + c.product));
        if (c.pages == 2) {
            // Comparing the whole list also proves that the page holds exactly one code. Its
            // content is ACC for both two-page products, not a serial of their own.
            EXPECT_EQ(test::decodeBarcodes(path, 2, 600), QStringList{"QR-Code:ACC"});
        }
    }
}

TEST_F(AccessoryLabelDialogTest, QuantityStaysWithinOneAndAHundred) {
    auto dialog = makeDialog();
    auto* minus = child<QPushButton>(*dialog, "accessory_label_minus");
    auto* plus = child<QPushButton>(*dialog, "accessory_label_plus");
    EXPECT_EQ(child<QLabel>(*dialog, "accessory_label_quantity")->text(), "1");
    EXPECT_FALSE(minus->isEnabled());
    EXPECT_TRUE(plus->isEnabled());
    // This makes 99 clicks on plus, from 1 up to the limit.
    setQuantity(*dialog, 100);
    EXPECT_EQ(child<QLabel>(*dialog, "accessory_label_quantity")->text(), "100");
    EXPECT_FALSE(plus->isEnabled());
    EXPECT_TRUE(minus->isEnabled());
    // Calls the state directly, past the disabled button, to show that the limit is kept by the
    // state itself and not only by the button.
    dialog->state().increaseQuantity();
    EXPECT_EQ(dialog->state().quantity(), 100);
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(dialog->state().quantity(), 99);
    EXPECT_TRUE(plus->isEnabled());
}

// The quantity of 4 applies to printing only. Saving asks for one file and writes one label of two
// pages, and no job reaches the printer.
TEST_F(AccessoryLabelDialogTest, SavingWritesOneDocumentWhateverTheQuantity) {
    auto dialog = makeDialog();
    choose(*dialog, "Cushion-Frame-Pro");
    setQuantity(*dialog, 4);
    const QString path = folder_.filePath("frame.pdf");
    // The reply must be set before the click, since the save dialog is answered during it.
    dialogs_.respondToSaveFile(path);
    QTest::mouseClick(child<QPushButton>(*dialog, "accessory_label_save"), Qt::LeftButton);
    ASSERT_EQ(dialogs_.saveFileRequests().size(), 1u);
    // The suggested name ends in the clock's time in milliseconds. The check reads the same clock
    // again, so the clock must not be moved between the click and this line.
    EXPECT_EQ(dialogs_.saveFileRequests().front().suggestedName,
              "Label_ACC_" + QString::number(clock_.now().toMSecsSinceEpoch()) + ".pdf");
    EXPECT_EQ(test::pdfPageSizes(path).size(), 2);
    EXPECT_TRUE(test::pdfText(path, 1).contains(QString::fromUtf8("Dims: 120×30×30 cm")));
    EXPECT_EQ(lastOverlay(),
              (Overlay{"Label saved as PDF for Cushion-Frame-Pro", SnackbarType::success}));
    EXPECT_TRUE(printer_.jobs().empty());
}

// A closed save dialog says nothing; a file that could not be written says so with its reason.
TEST_F(AccessoryLabelDialogTest, ASaveSaysWhetherTheFileWasWritten) {
    // Each row gives the name for the trace, the path the save dialog returns and the message
    // expected. An empty path stands for a closed dialog, and an empty message means that nothing
    // may be shown.
    const SaveCase cases[] = {
        {"cancelled dialog", std::nullopt, std::nullopt},
        {"failing write", pathInMissingFolder(),
         Overlay{"Failed to save label" + missingFolderReason(), SnackbarType::error}},
        {"written", folder_.filePath("frame.pdf"),
         Overlay{"Label saved as PDF for Cushion-Frame", SnackbarType::success}},
    };
    // One dialog serves all three rows on purpose: the failed write must leave it able to save
    // again in the next row.
    auto dialog = makeDialog();
    choose(*dialog, "Cushion-Frame");
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The save is passed as a function, so that expectSaveShows can start it itself.
        expectSaveShows(c, [&] { return dialog->state().saveAsPdf(); });
        EXPECT_FALSE(dialog->state().isSaving());
        EXPECT_TRUE(child<QPushButton>(*dialog, "accessory_label_save")->isEnabled());
    }
}

TEST_F(AccessoryLabelDialogTest, APreviewWhoseAssetIsMissingShowsAnErrorAndTheDialogStays) {
    // Wraps the normal asset reader and throws for one image only. The other assets still load, so
    // the failure comes from building the label and not from opening the dialog.
    SerialLabelPrinter broken(
        {[folder = assetFolderReader(QString::fromUtf8(VG_ASSET_DIR))](const QString& key) {
             if (key.endsWith("trash_bin_logo.png")) {
                 throw std::runtime_error("Asset not found: " + key.toStdString());
             }
             return folder(key);
         },
         LabelSettings{}, [this] { return clock_.now(); }},
        printer_, dialogs_, preview_);
    auto dialog = makeDialog(broken);
    choose(*dialog, "Cushion-Frame");
    // The capture has to exist before the click, or the logged failure would be missed.
    DebugLog::Capture log;
    QTest::mouseClick(child<QPushButton>(*dialog, "accessory_label_preview"), Qt::LeftButton);
    EXPECT_TRUE(preview_.previews().empty());
    EXPECT_EQ(lastOverlay().type, SnackbarType::error);
    EXPECT_TRUE(lastOverlay().message.startsWith("Error: Asset not found: "));
    EXPECT_TRUE(log.contains("[AccessoryLabelDialog] Preview failed"));
    EXPECT_TRUE(dialog->isVisible());
    // A failed preview must leave the dialog open: it is still visible and has not called its
    // close callback.
    EXPECT_EQ(closes_, 0);

    // With the assets in place the preview shows the label.
    auto working = makeDialog();
    choose(*working, "Cushion-Frame");
    QTest::mouseClick(child<QPushButton>(*working, "accessory_label_preview"), Qt::LeftButton);
    // preview_ is shared by both dialogs, so a count of one also confirms that the failed attempt
    // added nothing.
    ASSERT_EQ(preview_.previews().size(), 1u);
    EXPECT_EQ(pageCount(preview_.previews().front().pdf), 2);
}

// The held printer stops the run at its first job, which gives the test a moment to destroy the
// dialog while a print is still waiting for its answer.
TEST_F(AccessoryLabelDialogTest, ClosedDuringARunItPrintsNoFurtherLabelAndSaysNothing) {
    test::HeldPdfPrinter held;
    SerialLabelPrinter labels({assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)), LabelSettings{},
                               [this] { return clock_.now(); }},
                              held, dialogs_, preview_);
    auto dialog = makeDialog(labels);
    choose(*dialog, "Cushion-Frame");
    setQuantity(*dialog, 3);
    // Calls printLabel directly in place of a click, to keep hold of the task and see whether it
    // ends after the dialog is gone.
    TaskResult<void> printing(dialog->state().printLabel());
    ASSERT_TRUE(held.isWaiting());
    dialog.reset();
    // The answer arrives when the dialog no longer exists. The run must then end without touching
    // it: one job of the three was sent, no second one follows and no message is shown.
    held.answer(true);
    EXPECT_TRUE(printing.isDone());
    EXPECT_EQ(held.jobs().size(), 1u);
    EXPECT_TRUE(dialogs_.overlayMessages().empty());
}

// Tests the menu entries with host_, which opens the dialog as a real widget over the window.
// Tests that need a prepared save reply build their own LabelMenuActions with dialogs_.
class LabelMenuActionsTest : public test::LabelScreenTest {
  protected:
    // Base class members are constructed before this one, so host_ and labels_ are ready when they
    // are used here.
    LabelMenuActions actions_{*host_, labels_};
};

TEST_F(LabelMenuActionsTest, TheAccessoryDialogOpensOverTheWindowAndItsCloseButtonClosesIt) {
    actions_.openAccessoryLabelDialog();
    ASSERT_EQ(host_->openDialogs(), QStringList{"accessory_label_dialog"});
    // The cast gives null when the top dialog is of another type, and the assertion then stops the
    // test before the pointer is used.
    auto* dialog = qobject_cast<AccessoryLabelDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->width(), AccessoryLabelDialog::dialogWidth);
    EXPECT_EQ(dialog->findChild<QLabel*>("accessory_label_title")->text(),
              "Print Accessory Labels");
#ifdef Q_OS_WIN
    EXPECT_EQ(dialog->findChild<QLabel*>("accessory_label_size_text")->text(),
              QString::fromUtf8("Label size: 57mm × 32mm (11354 MultiPurpose on Windows)"));
#else
    EXPECT_EQ(dialog->findChild<QLabel*>("accessory_label_size_text")->text(),
              QString::fromUtf8("Label size: 57mm × 32mm (11354 MultiPurpose)"));
#endif
    auto* box = dialog->findChild<QComboBox*>("accessory_label_product");
    // The entries are compared as a whole list, so a changed order, weight or number of products
    // fails as well as a changed name.
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) {
        entries << box->itemText(i);
    }
    EXPECT_EQ(entries, (QStringList{"Case-Stadex (8.0 kg)", "Pro-Case-Stadex (10.9 kg)",
                                    "Stadex-Connector-cable (0.3 kg)",
                                    "USB-B-to-USB-C-cable (0.3 kg)", "Cushion-Frame (2.5 kg)",
                                    "Cushion-Frame-Pro (8.0 kg)", "Vigrant-Wireless (0.4 kg)"}));
    // Nothing chosen: no details, no actions.
    EXPECT_FALSE(dialog->findChild<QWidget*>("accessory_label_details")->isVisibleTo(dialog));
    // The buttons must be disabled as well as the details hidden, because without a product there
    // is no label to preview, save or print.
    for (const char* name :
         {"accessory_label_preview", "accessory_label_save", "accessory_label_print"}) {
        EXPECT_FALSE(dialog->findChild<QPushButton*>(name)->isEnabled()) << name;
    }
    screenshot("accessory_label_dialog_empty");

    // Choosing a product brings the details in without moving the buttons (or the dialog).
    const auto placeOf = [&](const char* name) {
        auto* widget = dialog->findChild<QWidget*>(name);
        // The position is taken relative to the window and not to the dialog. A dialog that grew
        // and was centred again would otherwise go unnoticed, as its buttons could keep their
        // places inside it.
        return QRect(widget->mapTo(window_.get(), QPoint(0, 0)), widget->size());
    };
    // Pending layout work has to run before measuring, both here and after the choice. Without it
    // the two rectangles could be equal only because the new layout had not been applied yet.
    QCoreApplication::processEvents();
    const QRect printBefore = placeOf("accessory_label_print");
    const QRect plusBefore = placeOf("accessory_label_plus");
    choose(*dialog, "Pro-Case-Stadex");
    QCoreApplication::processEvents();
    EXPECT_EQ(placeOf("accessory_label_print"), printBefore);
    EXPECT_EQ(placeOf("accessory_label_plus"), plusBefore);
    EXPECT_EQ(dialog->findChild<QLabel*>("accessory_label_sku")->text(), "SKU: Pro-Case-Stadex");
    EXPECT_EQ(dialog->findChild<QLabel*>("accessory_label_weight")->text(), "Weight: 10.9 kg");
    EXPECT_EQ(dialog->findChild<QLabel*>("accessory_label_dimensions")->text(),
              QString::fromUtf8("Dimensions: 70×53×30 cm"));
    EXPECT_EQ(dialog->findChild<QLabel*>("accessory_label_note")->text(),
              "Label includes: SKU barcode, weight, dimensions, and date");
    EXPECT_TRUE(dialog->findChild<QPushButton*>("accessory_label_print")->isEnabled());
    // A quantity of two digits is set for the screenshot, to show the wider number in its place.
    setQuantity(*dialog, 12);
    screenshot("accessory_label_dialog");

    QTest::mouseClick(dialog->findChild<QToolButton*>("accessory_label_close"), Qt::LeftButton);
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

// Until a product is chosen the three buttons are grey, and the dialog says why as the label
// tab does: a line under them and their tooltip. Choosing one takes both away, and nothing
// moves.
TEST_F(LabelMenuActionsTest, WithoutAProductTheDialogSaysWhyItsButtonsAreGrey) {
    actions_.openAccessoryLabelDialog();
    auto* dialog = qobject_cast<AccessoryLabelDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    const QString why = "Select an accessory product to make its label";
    auto* line = dialog->findChild<QLabel*>("accessory_label_refusal");
    ASSERT_NE(line, nullptr);
    // isVisibleTo asks whether the line would show if the dialog did, so the result does not
    // depend on the state of the window above it.
    EXPECT_TRUE(line->isVisibleTo(dialog));
    EXPECT_EQ(line->text(), why);
    // The print button comes last, and the position checks below rely on that by taking back().
    const auto buttons = [&] {
        return std::vector<QPushButton*>{dialog->findChild<QPushButton*>("accessory_label_preview"),
                                         dialog->findChild<QPushButton*>("accessory_label_save"),
                                         dialog->findChild<QPushButton*>("accessory_label_print")};
    };
    for (QPushButton* button : buttons()) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_EQ(button->toolTip(), why) << button->objectName().toStdString();
    }
    // The label gets its final size and place only when the layout has run. The check that it lies
    // inside the dialog would otherwise measure old geometry.
    QCoreApplication::processEvents();
    // The whole line shows inside the dialog.
    EXPECT_TRUE(dialog->rect().contains(QRect(line->mapTo(dialog, QPoint(0, 0)), line->size())));
    screenshot("accessory_label_dialog_no_product");

    const auto placeOf = [&](QWidget* widget) {
        return QRect(widget->mapTo(window_.get(), QPoint(0, 0)), widget->size());
    };
    const QRect printBefore = placeOf(buttons().back());
    choose(*dialog, "Cushion-Frame");
    QCoreApplication::processEvents();
    // The pointer found earlier is used again, so the line is expected to be hidden when a product
    // is chosen, not deleted.
    EXPECT_FALSE(line->isVisibleTo(dialog));
    EXPECT_EQ(placeOf(buttons().back()), printBefore);
    for (QPushButton* button : buttons()) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_TRUE(button->toolTip().isEmpty()) << button->objectName().toStdString();
    }
    host_->closeAllDialogs();
}

// Holds the printer's answer back so that the busy dialog can be checked and captured, then lets
// the job finish and closes the dialog.
TEST_F(LabelMenuActionsTest, TheDialogWhilePrinting) {
    test::HeldPdfPrinter held;
    SerialLabelPrinter labels({assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)), LabelSettings{},
                               [this] { return clock_.now(); }},
                              held, *host_, preview_);
    LabelMenuActions actions(*host_, labels);
    // The task of the open dialog is kept because it lasts as long as the dialog: the end of the
    // test checks that closing the dialog completes it.
    TaskResult<void> open(actions.showAccessoryLabelDialog());
    auto* dialog = qobject_cast<AccessoryLabelDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    choose(*dialog, "USB-B-to-USB-C-cable");
    QTest::mouseClick(dialog->findChild<QPushButton*>("accessory_label_print"), Qt::LeftButton);
    // Without a waiting job the checks of the busy state would be looking at an idle dialog, so
    // the test stops here in that case.
    ASSERT_TRUE(held.isWaiting());
    EXPECT_EQ(dialog->findChild<QPushButton*>("accessory_label_print")->text(), "Printing...");
    EXPECT_FALSE(dialog->findChild<QPushButton*>("accessory_label_save")->isEnabled());
    screenshot("accessory_label_dialog_printing");
    // The quantity is 1, so this single answer ends the whole run and the button gets its normal
    // text back.
    held.answer(true);
    EXPECT_EQ(dialog->findChild<QPushButton*>("accessory_label_print")->text(), "Print");
    screenshot("accessory_label_dialog_printed");
    // The dialog works with the printer objects local to this test, so it is closed before they go
    // out of scope.
    host_->closeAllDialogs();
    EXPECT_TRUE(open.isDone());
}

TEST_F(LabelMenuActionsTest, TheTestLogisticsLabelHoldsThePairOfPlates) {
    // Uses the recording host in place of host_, because the path for the save dialog has to be
    // prepared in advance.
    LabelMenuActions actions(dialogs_, labels_);
    const QString path = folder_.filePath("test_label.pdf");
    dialogs_.respondToSaveFile(path);
    actions.createTestLogisticsLabel();
    EXPECT_EQ(lastOverlay(),
              (Overlay{"Test logistics label saved as PDF successfully!", SnackbarType::success}));
    // Stops the test unless there are two pages, as the QR code is read from page 2 further down.
    ASSERT_EQ(test::pdfPageSizes(path).size(), 2);
    const QString logistics = test::pdfText(path, 1);
    EXPECT_TRUE(logistics.contains("SKU: Stadex-Blue"));
    EXPECT_TRUE(logistics.contains("PLATE-R5B1-0825-0002"));
    // One code carries the serials of both plates, joined by a plus sign with 0001 first.
    EXPECT_EQ(test::decodeBarcodes(path, 2, 600),
              QStringList{"QR-Code:PLATE-R5B1-0825-0001+PLATE-R5B1-0825-0002"});
}

// A closed save dialog says nothing; a file that could not be written says so with its reason.
TEST_F(LabelMenuActionsTest, TheTestLogisticsLabelSaysWhetherItWasWritten) {
    const SaveCase cases[] = {
        {"cancelled dialog", std::nullopt, std::nullopt},
        {"failing write", pathInMissingFolder(),
         Overlay{"Failed to save test logistics label" + missingFolderReason(),
                 SnackbarType::error}},
        {"written", folder_.filePath("test_label.pdf"),
         Overlay{"Test logistics label saved as PDF successfully!", SnackbarType::success}},
    };
    // One object handles all three rows, so a cancelled or failed save must not prevent the next
    // one.
    LabelMenuActions actions(dialogs_, labels_);
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // saveTestLogisticsLabel returns its task, which the helper needs to follow the save to
        // its end. The menu entry createTestLogisticsLabel is called without using any result.
        expectSaveShows(c, [&] { return actions.saveTestLogisticsLabel(); });
    }
}

}  // namespace
}  // namespace vg
