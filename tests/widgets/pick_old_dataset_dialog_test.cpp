/*
 * Opens the dataset picker through the dialog host and checks its buttons and the result it closes
 * with. Row numbers go in as a named argument, each row found in the table becomes a button, and a
 * click closes the dialog and completes the pending result with that row. Cancel completes it with
 * false. A simulated device on the rig decides whether the buttons show, so the tests that click
 * or look at them connect one before opening the picker.
 */
#include "widgets/pick_old_dataset_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/asset_locator.h"
#include "platform/recording_dialog_names.h"
#include "support/device_link_rig.h"
#include "support/task_result.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"
#include "widgets/grey_button.h"

namespace vg {
namespace {

using test::TaskResult;
namespace names = recording_dialogs;

class PickOldDatasetDialogTest : public test::WidgetTest {
  protected:
    PickOldDatasetDialogTest() {
        // Being static, the fonts load once per process, while the theme and the registration are
        // repeated for each test.
        static const int fonts = AppTheme::loadFonts(AssetLocator(VG_ASSET_DIR));
        EXPECT_GT(fonts, 0);
        AppTheme::apply(*qApp, 1.0);
        registerPickOldDatasetDialog(*host_, *rig_.facade);
    }

    // Opens the picker with the rows, as the device link does.
    std::unique_ptr<TaskResult<QVariant>> open(const QVariantList& rows) {
        auto result = std::make_unique<TaskResult<QVariant>>(host_->openDialog(
            names::pickOldDataset, {{QString::fromLatin1(names::datasetsArgument), rows}}));
        // Brings the layout up to date without running an event loop. An inner layout that changes
        // posts a further request to its parent, so the passes after the first let sizes settle
        // through the nested levels before a test reads them.
        QCoreApplication::sendPostedEvents();
        for (int level = 0; level < 3; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return result;
    }

    PickOldDatasetDialog* dialog() const {
        // Gives null both when no dialog is open and when the top one is of another type.
        return qobject_cast<PickOldDatasetDialog*>(host_->topDialog());
    }

    test::DeviceLinkRig rig_;
};

TEST_F(PickOldDatasetDialogTest, ShowsOneGreyButtonPerRecordingAndClosesWithThePickedRow) {
    rig_.connectSimulated("Stadex");
    // Row 5 becomes the third button, so a label has to be looked up by row number and not by
    // position in the list.
    const auto result = open({0, 1, 5});
    PickOldDatasetDialog* picker = dialog();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title()->text(), "Pick a pre-recorded dataset:");
    EXPECT_EQ(picker->cancelLink()->text(), "Cancel");
    EXPECT_TRUE(picker->cancelLink()->styleSheet().contains("underline"));

    const QStringList labels{"3 CMJ's", "CMJ, SJ, DJ", "CMJ: 1 Right leg + 1 Left leg"};
    ASSERT_EQ(picker->buttons().size(), 3u);
    const QImage picture = window_->grab().toImage();
    for (std::size_t i = 0; i < picker->buttons().size(); ++i) {
        GreyButton* button = picker->buttons()[i];
        EXPECT_EQ(button->text(), labels[static_cast<int>(i)]);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->height(), 40);
        EXPECT_GE(button->width(), 160);
        // The text fits the button.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
        // The picture is of the whole window, so the point 4 px inside the button's left edge is
        // mapped to window coordinates first.
        const QPoint edge = button->mapTo(window_.get(), QPoint(4, button->height() / 2));
        EXPECT_TRUE(test::near(picture.pixelColor(edge), QColor::fromRgba(GreyButton::color)))
            << picture.pixelColor(edge).name().toStdString();
    }
    saveScreenshot(window_->grab(), QStringLiteral("pick_old_dataset_dialog"));

    QTest::mouseClick(picker->buttons()[1], Qt::LeftButton);
    ASSERT_TRUE(result->isDone());
    EXPECT_EQ(result->value().toULongLong(), 1u);
    EXPECT_EQ(host_->topDialog(), nullptr);
}

TEST_F(PickOldDatasetDialogTest, CancelClosesWithFalseAndAnEmptyListLeavesTitleAndCancel) {
    rig_.connectSimulated("Stadex");
    const auto result = open({});
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->buttons().empty());
    saveScreenshot(window_->grab(), QStringLiteral("pick_old_dataset_dialog_empty"));
    QTest::mouseClick(dialog()->cancelLink(), Qt::LeftButton);
    ASSERT_TRUE(result->isDone());
    // Cancel answers with a valid false and not an empty value. Row 0 would convert to false as
    // well, so the two can't be told apart by truth value alone.
    EXPECT_EQ(result->value(), QVariant(false));
}

TEST_F(PickOldDatasetDialogTest, TheButtonsShowOnlyWhileADeviceIsConnected) {
    const auto result = open({0, 99});  // a row outside the table is left out
    ASSERT_NE(dialog(), nullptr);
    ASSERT_EQ(dialog()->buttons().size(), 1u);
    // The button for row 0 is built even with no device and merely stays hidden, so connecting one
    // can reveal it while the picker is open.
    EXPECT_FALSE(dialog()->buttons().front()->isVisible());
    rig_.connectSimulated("Stadex");
    EXPECT_TRUE(dialog()->buttons().front()->isVisible());
    host_->closeTopDialog();
}

}  // namespace
}  // namespace vg
