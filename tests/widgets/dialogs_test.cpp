/*
 * Opens the error and success dialogs through the fixture's host and checks their text, label
 * size, button colours and closing. A typical test starts a dialog, keeps the pending result in a
 * TaskResult, finds the widgets through the host's top dialog and closes it before opening the
 * next. Colours are read from pixels of a grabbed picture, not from style settings. The language
 * tests change the localization scope that the dialogs and texts share, so they load English again
 * at the end.
 */
#include <QLabel>
#include <QTest>

#include "l10n/app_localizations.h"
#include "l10n/locale.h"
#include "l10n/localization_scope.h"
#include "support/task_result.h"
#include "widget_test_fixture.h"
#include "widgets/dialog_barrier.h"
#include "widgets/error_dialog.h"
#include "widgets/ok_button.h"
#include "widgets/success_dialog.h"

namespace vg {
namespace {

using test::TaskResult;

// Samples the pixel three in from the left edge at half height, so that the button's fill is read
// rather than its caption. For a 40-pixel-high picture that is the point (3, 20).
QColor backgroundOf(QWidget* button) {
    const QImage picture = button->grab().toImage();
    return picture.pixelColor(3, picture.height() / 2);
}

// Hover and press share one highlight; the offscreen platform has no pointer to hover with.
QColor pressedBackgroundOf(QPushButton* button) {
    // setDown changes the drawn state without emitting clicked, so the dialog stays open while its
    // pressed colour is read.
    button->setDown(true);
    const QColor color = backgroundOf(button);
    button->setDown(false);
    return color;
}

class DialogsTest : public test::WidgetTest {};

TEST_F(DialogsTest, ErrorDialogReadsTheErrorWordAndTheMessageExactly) {
    // The dialog is already on top when the call returns, as the next line reads it without
    // running the event loop. The TaskResult keeps the wait that ends when the dialog closes.
    TaskResult<void> shown(host_->showErrorDialog("Failed to connect to device COM3"));
    auto* dialog = qobject_cast<ErrorDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), "Error: Failed to connect to device COM3");
    auto* label = dialog->findChild<QLabel*>("error_dialog_text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->width(), 250);
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    // Markup in a message is shown as it is, not interpreted.
    TaskResult<void> second(host_->showErrorDialog("<b>x</b>"));
    EXPECT_EQ(qobject_cast<ErrorDialog*>(host_->topDialog())->text(), "Error: <b>x</b>");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Two dialogs were opened in this test, so closing just the top one would not be enough.
    host_->closeAllDialogs();
}

TEST_F(DialogsTest, OkClosesTheDialogAndTheWaitEnds) {
    TaskResult<void> shown(host_->showErrorDialog("Oops"));
    // Checked before the click, so that the finished wait below can be put down to the button.
    EXPECT_FALSE(shown.isDone());
    auto* ok = host_->topDialog()->findChild<OkButton*>("dialog_confirm_button");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    // mouseClick delivers press and release before it returns, so the result can be checked on the
    // next line.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(shown.isDone());
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

TEST_F(DialogsTest, ButtonsUseTheirColourAndHighlightWithTheOther) {
    // fromRgba reads alpha first: 0xFF4CAF50 is opaque with red 76, green 175 and blue 80.
    const QColor green = QColor::fromRgba(0xFF4CAF50);
    const QColor grey = QColor::fromRgba(0xFF9E9E9E);

    TaskResult<void> success(host_->showSuccessDialog("Saved successfully"));
    QWidget* dialog = host_->topDialog();
    EXPECT_EQ(dialog->objectName(), "success_dialog");
    auto* greenOk = dialog->findChild<OkButton*>("dialog_confirm_button");
    ASSERT_NE(greenOk, nullptr);
    EXPECT_TRUE(test::near(backgroundOf(greenOk), green));
    EXPECT_TRUE(test::near(pressedBackgroundOf(greenOk), grey));
    test::WidgetTest::saveScreenshot(window_->grab(), "success_dialog");
    host_->closeTopDialog();

    TaskResult<void> error(host_->showErrorDialog("Device not connected"));
    auto* greyOk = host_->topDialog()->findChild<OkButton*>("dialog_confirm_button");
    ASSERT_NE(greyOk, nullptr);
    EXPECT_TRUE(test::near(backgroundOf(greyOk), grey));
    // The two buttons mirror one another: green turns grey when pressed on success, grey turns
    // green on error.
    EXPECT_TRUE(test::near(pressedBackgroundOf(greyOk), green));
    test::WidgetTest::saveScreenshot(window_->grab(), "error_dialog");
    host_->closeTopDialog();
}

TEST_F(DialogsTest, DialogsSitOnTheDialogColour) {
    TaskResult<void> success(host_->showSuccessDialog("Exercise created successfully"));
    QWidget* dialog = host_->topDialog();
    const QImage picture = dialog->grab().toImage();
    // Five pixels in from the left at half height, read from a picture of the dialog alone, so
    // nothing behind it counts.
    EXPECT_TRUE(test::near(picture.pixelColor(5, picture.height() / 2), QColor(0x25, 0x2F, 0x39)));
    auto* label = dialog->findChild<QLabel*>("success_dialog_text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->width(), 250);
    EXPECT_EQ(qobject_cast<SuccessDialog*>(dialog)->text(), "Exercise created successfully");
    host_->closeTopDialog();
}

TEST_F(DialogsTest, LongErrorMessageWrapsWithinTheDialogWidth) {
    const QString message = QStringLiteral(
        "Failed to connect to device Exception: No metadata reply from the plate within 500 ms "
        "after three attempts");
    TaskResult<void> shown(host_->showErrorDialog(message));
    auto* label = host_->topDialog()->findChild<QLabel*>("error_dialog_text");
    EXPECT_EQ(label->width(), 250);
    // Heights are whole pixels, so this asks for at least three full lines: with a font height of
    // 15 the label must exceed 44, and 45 passes.
    EXPECT_GT(label->height(), 3 * label->fontMetrics().height() - 1);
    test::WidgetTest::saveScreenshot(window_->grab(), "error_dialog_long");
    host_->closeTopDialog();
}

// The longest saving messages of the catalogue are shown whole, in the languages whose words
// run longest.
TEST_F(DialogsTest, TheMessagesOfASaveEndedWhileItWaitedAreShownWhole) {
    for (const char* language : {"en", "de", "th"}) {
        // The language must be loaded before the texts are fetched and the dialog is built, or
        // they would come out in the previous one.
        LocalizationScope::current().load(Locale(language));
        const auto texts = AppLocalizations::of();
        const std::pair<const char*, std::string> messages[] = {
            {"organisation_left", texts->tagsNotCheckedOrganisationLeft()},
            {"signed_out", texts->tagsNotCheckedSignedOut()}};
        for (const auto& [name, message] : messages) {
            SCOPED_TRACE(std::string(language) + " " + name);
            TaskResult<void> shown(host_->showErrorDialog(QString::fromStdString(message)));
            auto* label = host_->topDialog()->findChild<QLabel*>("error_dialog_text");
            ASSERT_NE(label, nullptr);
            // heightForWidth gives the height the wrapped text needs at the label's present width;
            // a smaller label would cut off its last lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            // bottom() is the last row inside the dialog, in its parent's coordinates: a top of
            // 100 and a height of 200 give 299.
            EXPECT_LE(host_->topDialog()->geometry().bottom(), window_->height());
            test::WidgetTest::saveScreenshot(
                window_->grab(), QStringLiteral("error_dialog_save_ended_%1_%2")
                                     .arg(QLatin1String(name), QLatin1String(language)));
            // Closed in every round, so that the next topDialog() lookup starts without this
            // dialog and the wait ends before its TaskResult goes.
            host_->closeTopDialog();
        }
    }
    // The scope outlives this test, and other tests here compare against English words.
    LocalizationScope::current().load(Locale("en"));
}

// What a save says when it ends with nothing sent, is refused for good or stores less than the
// page now shows is shown whole too, in the error or the success dialog it comes in.
TEST_F(DialogsTest, TheWordsOfASaveThatEndsShortAreShownWhole) {
    for (const char* language : {"en", "de", "th"}) {
        LocalizationScope::current().load(Locale(language));
        const auto texts = AppLocalizations::of();
        // The name goes into the trace and the picture's file name; success picks the dialog and,
        // with it, the label to look up.
        struct Message {
            const char* name;
            std::string text;
            bool success;
        };
        const Message messages[] = {
            {"signed_out", texts->saveEndedSignedOut(), false},
            {"another_user", texts->saveEndedAnotherUserSignedIn(), false},
            {"file_taken", texts->failedToSave(texts->saveRefusedFileTaken()), false},
            {"file_missing", texts->failedToSave(texts->saveRefusedFileMissing()), false},
            {"while_choosing", texts->savedWhileChoosing(), true},
            {"later_changes", texts->savedWithLaterChanges(), true},
        };
        for (const Message& message : messages) {
            SCOPED_TRACE(std::string(language) + " " + message.name);
            const QString text = QString::fromStdString(message.text);
            // Just one of the two calls runs, so one dialog opens per message.
            TaskResult<void> shown(message.success ? host_->showSuccessDialog(text)
                                                   : host_->showErrorDialog(text));
            // The label's object name differs between the two dialogs, so it has to follow the
            // same flag; the wrong one would find nothing.
            auto* label = host_->topDialog()->findChild<QLabel*>(
                message.success ? "success_dialog_text" : "error_dialog_text");
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            EXPECT_LE(host_->topDialog()->geometry().bottom(), window_->height());
            test::WidgetTest::saveScreenshot(
                window_->grab(), QStringLiteral("save_ends_short_%1_%2")
                                     .arg(QLatin1String(message.name), QLatin1String(language)));
            host_->closeTopDialog();
        }
    }
    LocalizationScope::current().load(Locale("en"));
}

}  // namespace
}  // namespace vg
