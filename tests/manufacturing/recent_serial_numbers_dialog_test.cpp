// The recent serial numbers dialog: its search over serial, e-mail and PC name, the result
// line, the empty list, and how "See all" loads the rows behind a loading card.
#include "manufacturing/recent_serial_numbers_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "manufacturing/programming_screen_fixture.h"
#include "manufacturing/serial_number_step_state.h"
#include "mfg_services/serial_number_service.h"
#include "widgets/search_list.h"

namespace vg {
namespace {

// Builds a row from the three fields the search looks in. The timestamp is the same for each row,
// two hours before the 10:07 UTC that the first two tests pass as the current time; a test about
// ages overwrites it afterwards.
SerialNumberForCloud recentRow(const char* serial, const char* email, const char* pc) {
    SerialNumberForCloud row;
    row.serialNumber = serial;
    row.timestamp = "2024-03-05T08:07:00Z";
    row.userEmail = email;
    row.pcName = pc;
    return row;
}

// Adds nothing to its base, which supplies cloud_, clock_ and dialogs_; it only gives these tests
// a suite name of their own.
class RecentSerialNumbersDialogTest : public test::ProgrammingScreenTest {};

TEST_F(RecentSerialNumbersDialogTest, SearchMatchesAnyCaseInSerialEmailOrPcName) {
    RecentSerialNumbersDialog dialog(
        {recentRow("PL-R010124-0001", "Adm@maker.example", "BENCH-1"),
         recentRow("PL-R010124-0002", "worker@maker.example", "ADM-PC"),
         recentRow("PL-R010124-0003", "worker@maker.example", "BENCH-2")},
        QDateTime(QDate(2024, 3, 5), QTime(10, 7), Qt::UTC));
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("recent_serial_numbers_title"));
    EXPECT_EQ(title->text(), QStringLiteral("Recent Serial Numbers (3)"));
    auto* count = dialog.findChild<QLabel*>(QStringLiteral("recent_serial_numbers_count"));
    // isHidden() is asked instead of isVisible() because the dialog is not shown yet: until then
    // isVisible() is false for every child, whatever the dialog decided about the label.
    EXPECT_TRUE(count->isHidden());

    // The first row matches by "Adm" in its e-mail and the second by "ADM" in its PC name; no
    // field of the third contains it, hence 2 of 3.
    dialog.setSearch(QStringLiteral("adm"));
    ASSERT_EQ(dialog.shown().size(), 2u);
    EXPECT_EQ(dialog.shown()[0].serialNumber, "PL-R010124-0001");
    EXPECT_EQ(dialog.shown()[1].serialNumber, "PL-R010124-0002");
    EXPECT_FALSE(count->isHidden());
    EXPECT_EQ(count->text(), QStringLiteral("Showing 2 of 3 results"));
    dialog.show();
    QCoreApplication::processEvents();
    saveScreenshot(dialog.grab(), QStringLiteral("recent_serial_numbers_dialog"));

    dialog.setSearch(QStringLiteral("nothing-like-this"));
    EXPECT_TRUE(dialog.shown().empty());
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("recent_serial_numbers_none")), nullptr);

    dialog.findChild<QPushButton*>(QStringLiteral("recent_serial_numbers_clear"))->click();
    EXPECT_EQ(dialog.shown().size(), 3u);
    EXPECT_TRUE(count->isHidden());
}

// Typing into the search keeps the list the dialog built (with a thousand rows, a keystroke that
// built them again cost the UI thread over a second) and lists those the search finds, in
// order, or says that none is found.
TEST_F(RecentSerialNumbersDialogTest, TypingListsTheRowsTheSearchFinds) {
    // Ten rows (i = 0, 3, ... 27) carry the PL serial and fifteen (even i) the adm address, so the
    // searches below cut the list differently: "adm" leaves 15 rows and "pl-" leaves 10, while
    // "pl" still finds all 30 through "example" in the addresses.
    std::vector<SerialNumberForCloud> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back(recentRow(i % 3 == 0 ? "PL-R010124-0001" : "GR-R020224-0002",
                                 i % 2 == 0 ? "adm@maker.example" : "worker@maker.example",
                                 "BENCH-1"));
    RecentSerialNumbersDialog dialog(rows, QDateTime(QDate(2024, 3, 5), QTime(10, 7), Qt::UTC));
    dialog.show();
    QCoreApplication::processEvents();
    // The list, its model and the "none" label are remembered before any typing, so that the check
    // can compare addresses after each key and notice if one was built anew.
    SearchListView* list = dialog.list();
    const SearchListModel* model = &list->rows();
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("recent_serial_numbers_search"));
    auto* none = dialog.findChild<QLabel*>(QStringLiteral("recent_serial_numbers_none"));
    // Compares the dialog with the plain filter function run over the same rows and the field's
    // current text, so the expected result follows the typing by itself.
    const auto showsWhatTheSearchFinds = [&] {
        const auto found = SerialNumberStepState::filterSerialNumbers(rows, field->text());
        EXPECT_EQ(dialog.shown().size(), found.size());
        // The serial each listed row reads as, top to bottom.
        std::vector<std::pair<int, QString>> serials;
        // A hidden list counts as showing no rows, which is what an empty search result has to
        // look like.
        if (list->isVisibleTo(&dialog))
            for (const int row : model->shownRows())
                serials.emplace_back(list->rowRect(row).top(),
                                     model->data(model->indexOf(row), Qt::DisplayRole).toString());
        // Sorting by each row's top edge gives the order read on the screen, whatever order
        // shownRows() returns.
        std::sort(serials.begin(), serials.end());
        // A failed ASSERT leaves only this lambda, and it keeps the loop below from indexing past
        // the end of serials.
        ASSERT_EQ(serials.size(), found.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(serials[i].second.toStdString(), found[i].serialNumber);
        const auto* shownNone =
            dialog.findChild<QLabel*>(QStringLiteral("recent_serial_numbers_none"));
        EXPECT_EQ(shownNone != nullptr && shownNone->isVisibleTo(&dialog), found.empty());
        EXPECT_EQ(dialog.list(), list);
        EXPECT_EQ(&list->rows(), model);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("recent_serial_numbers_none")), none);
    };
    showsWhatTheSearchFinds();
    // Each word is typed letter by letter and then erased the same way, so the list is checked
    // while it narrows and while it grows back. The field is empty again before the next word.
    for (const char* word : {"adm", "pl-", "zz"}) {
        for (const char* letter = word; *letter != '\0'; ++letter) {
            QTest::keyClick(field, *letter);
            QCoreApplication::processEvents();
            SCOPED_TRACE(field->text().toStdString());
            showsWhatTheSearchFinds();
        }
        saveScreenshot(dialog.grab(), QStringLiteral("recent_serial_numbers_search_") + word);
        while (!field->text().isEmpty()) {
            QTest::keyClick(field, Qt::Key_Backspace);
            QCoreApplication::processEvents();
            SCOPED_TRACE(field->text().toStdString());
            showsWhatTheSearchFinds();
        }
    }
}

// Ages of different widths side by side, as a long list has them: every row shows its whole age
// ("700d ago" beside "699d ago"), none cut short in a column measured for another row.
TEST_F(RecentSerialNumbersDialogTest, EveryRowShowsItsWholeAge) {
    const QDateTime now(QDate(2026, 12, 7), QTime(9, 30), Qt::UTC);
    std::vector<SerialNumberForCloud> rows;
    // Minutes before now: 699, 700 and 756 days of 1440 minutes, then 11 hours, 3 minutes and
    // zero, and last 1000 days, so that long ages stand on both sides of the short ones.
    for (const qint64 minutesAgo : {qint64(699) * 1440, qint64(700) * 1440, qint64(756) * 1440,
                                    qint64(11) * 60, qint64(3), qint64(0), qint64(1000) * 1440}) {
        rows.push_back(recentRow("PL-R010124-0001", "worker@maker.example", "BENCH-1"));
        // addSecs() takes seconds, hence the factor 60: 3 minutes ago becomes -180.
        rows.back().timestamp =
            now.addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs).toStdString();
    }
    RecentSerialNumbersDialog dialog(rows, now);
    dialog.show();
    QCoreApplication::processEvents();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QString age =
            SerialNumberStepState::timeAgo(QString::fromStdString(rows[row].timestamp), now);
        // An empty expected age would also match a row that shows nothing, so it is ruled out
        // first.
        ASSERT_FALSE(age.isEmpty());
        EXPECT_EQ(dialog.shownAge(int(row)), age) << row;
    }
    saveScreenshot(dialog.grab(), QStringLiteral("recent_serial_numbers_ages"));
}

TEST_F(RecentSerialNumbersDialogTest, SeeAllLoadsBehindACardThenOpensTheList) {
    SerialNumberService serials(cloud_, clock_);
    cloud_.addSerialRow("stadex", {{"serial_number", "PL-R010124-0001"}});
    // The cloud is held before the dialog is asked for, so the load cannot end before the loading
    // card has been checked.
    cloud_.hold();
    QObject context;
    auto shown =
        RecentSerialNumbersDialog::openFor(&context, dialogs_, serials, clock_, DeviceType::plate);
    EXPECT_TRUE(dialogs_.openDialogs().contains(RecentSerialNumbersDialog::loadingDialogName));
    cloud_.release();
    // qWaitFor() runs the event loop and returns as soon as the condition holds; the 30 seconds
    // are spent in full only when the list never opens.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dialogs_.openDialogs().contains(RecentSerialNumbersDialog::dialogName); },
        30'000));
    EXPECT_FALSE(dialogs_.openDialogs().contains(RecentSerialNumbersDialog::loadingDialogName));
    // The list is closed while the service and the context object, both local to this test, still
    // exist.
    dialogs_.closeAllDialogs();
}

TEST_F(RecentSerialNumbersDialogTest, AFailedLoadEndsInAnAlertAndNoCardStays) {
    SerialNumberService serials(cloud_, clock_);
    // Set before openFor(), since it is the next call that fails, here the one that loads the
    // rows.
    cloud_.failNextCall("registry unreachable");
    QObject context;
    auto shown =
        RecentSerialNumbersDialog::openFor(&context, dialogs_, serials, clock_, DeviceType::plate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.errorDialogs().isEmpty(); }, 30'000));
    // Only the start of the alert is compared; the cause follows after the line break.
    EXPECT_TRUE(dialogs_.errorDialogs().front().startsWith(
        QStringLiteral("Failed to load serial numbers:\n")));
    // Neither the card nor the list may be open. The alert is looked up through errorDialogs() and
    // does not count here.
    EXPECT_TRUE(dialogs_.openDialogs().isEmpty());
}

}  // namespace
}  // namespace vg
