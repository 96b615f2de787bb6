#include "saving/saving_dialog.h"

#include <gtest/gtest.h>

#include <QTabBar>

#include "saving/csv_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/saving_flow.h"
#include "saving/saving_rig.h"

namespace vg {
namespace {

class SavingDialogTest : public testing::Test {
  protected:
    SavingDialogTest() { test::logPlateSamples(rig.container, test::savingPlate(), 20, false); }
    test::SavingRig rig;
};

TEST_F(SavingDialogTest, OpensOnTheCloudTabThenOnTheTabOfTheLastSave) {
    {
        SavingDialog dialog(rig.services());
        EXPECT_EQ(dialog.currentTabIndex(), 0);
        EXPECT_EQ(dialog.tabBar()->count(), 3);
        EXPECT_EQ(dialog.tabBar()->tabText(0), "Cloud");
        EXPECT_EQ(dialog.tabBar()->tabText(1), "Excel");
        EXPECT_EQ(dialog.tabBar()->tabText(2), "CSV");
        dialog.resize(720, 560);
        test::SavingRig::saveScreenshot(dialog, "saving_dialog_cloud");
        dialog.tabBar()->setCurrentIndex(2);
        EXPECT_EQ(dialog.currentTabIndex(), 2);
        // A CSV export leaves the next opening as it was.
        rig.host.respondToSaveFile(rig.folder.filePath("x.csv"));
        test::TaskResult<void> csv(dialog.csvTab()->exportRawCsv());
        ASSERT_TRUE(csv.isDone());
    }
    EXPECT_EQ(SavingDialog(rig.services()).currentTabIndex(), 0);

    // A workbook export: the next opening shows the workbook tab.
    rig.results.jumps = test::twoJumpsToSave();
    {
        SavingDialog dialog(rig.services());
        rig.host.respondToSaveFile(rig.folder.filePath("x.xlsx"));
        test::TaskResult<void> excel(dialog.excelTab()->saveBtnClicked());
        ASSERT_TRUE(excel.isDone());
    }
    SavingDialog next(rig.services());
    EXPECT_EQ(next.currentTabIndex(), 1);
    next.resize(720, 560);
    test::SavingRig::saveScreenshot(next, "saving_dialog_excel");
}

TEST_F(SavingDialogTest, IsRegisteredWithTheDialogHost) {
    SavingDialog::registerDialog(rig.host, rig.services());
    EXPECT_TRUE(rig.host.isRegistered(SavingFlow::dialogName));
    EXPECT_TRUE(rig.host.isRegistered("cloud_save_success"));
}

}  // namespace
}  // namespace vg
