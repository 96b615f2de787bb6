/*
 * Drives a filterable dropdown through simulated mouse and keyboard input and checks what it shows
 * and which signals it sends. The fixture puts one dropdown into the test window; each test gives
 * it items with setItems, which also carries the selected key, then opens the popup by a click or
 * by openPopup. Typing into the filter field narrows the listed rows, and a choice arrives as the
 * index among all items, not among the rows listed. The dropdown does not change its own selection
 * on a choice: a new setItems call does that, so tests call it again to play the owner.
 */
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "platform/asset_locator.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"
#include "widgets/search_list.h"
#include "widgets/searchable_dropdown.h"

namespace vg {
namespace {

class SearchableDropdownTest : public test::WidgetTest {
  protected:
    // The static local runs the font loading once per process, on the first test built, however
    // many fixtures follow. It comes before the dropdown is made, so the dropdown is laid out with
    // the loaded fonts.
    SearchableDropdownTest() {
        static const bool fonts = [] {
            AppTheme::loadFonts(AssetLocator(QString::fromUtf8(VG_ASSET_DIR)));
            return true;
        }();
        (void)fonts;
        dropdown_ =
            new SearchableDropdown("Athlete", "Please pick athlete...", "Filter", window_.get());
        dropdown_->setGeometry(20, 20, 320, 64);
        dropdown_->show();
    }

    // Replaces the whole list with the same four athletes, so calling it again changes nothing but
    // the selected key. No value means no selection.
    void setAthletes(std::optional<QString> selected) {
        dropdown_->setItems({{"a-1", "Maya Lindqvist"},
                             {"a-2", "Tomás Reyes"},
                             {"a-3", "Ivy Okafor"},
                             {"a-4", "Amara Diallo"}},
                            std::move(selected));
    }

    // The colour of the name listed at `listedRow` of the open popup.
    QColor itemColour(int listedRow) const {
        // Filtering makes listed rows and item indexes differ, and itemTextColor wants the item
        // index. With "MA" typed, items 0 and 3 are listed, so row 1 asks for the colour of item
        // 3. A row beyond the list makes at() throw instead of reading past the end.
        const std::vector<int>& listed = dropdown_->list()->rows().shownRows();
        return dropdown_->itemTextColor(listed.at(static_cast<std::size_t>(listedRow)));
    }

    // A plain pointer that the fixture never deletes: the window handed over as the parent owns
    // it.
    SearchableDropdown* dropdown_;
};

TEST_F(SearchableDropdownTest, TheTriggerShowsTheSelectedNameOrTheHint) {
    setAthletes(std::nullopt);
    EXPECT_EQ(dropdown_->shownText(), "Please pick athlete...");
    EXPECT_TRUE(dropdown_->showsHint());
    setAthletes(QStringLiteral("a-3"));
    EXPECT_EQ(dropdown_->shownText(), "Ivy Okafor");
    // A selected key that is no longer listed shows the hint again.
    setAthletes(QStringLiteral("a-9"));
    EXPECT_TRUE(dropdown_->showsHint());
    EXPECT_EQ(dropdown_->findChild<QLabel*>("dropdown_label")->text(), "Athlete");
}

TEST_F(SearchableDropdownTest, ThePopupFiltersAndColoursTheSelectedItem) {
    setAthletes(QStringLiteral("a-2"));
    // A real click on the trigger, where the other tests call openPopup directly.
    QTest::mouseClick(dropdown_, Qt::LeftButton);
    ASSERT_TRUE(dropdown_->isPopupOpen());
    EXPECT_EQ(dropdown_->filterField()->placeholderText(), "Filter");
    EXPECT_EQ(dropdown_->listedTexts(),
              QStringList({"Maya Lindqvist", "Tomás Reyes", "Ivy Okafor", "Amara Diallo"}));
    // The key "a-2" is the second item, so with no filter row 1 has the selected colour and its
    // neighbours stay white.
    EXPECT_EQ(itemColour(1), QColor::fromRgba(SearchableDropdown::selectedItemColor));
    EXPECT_EQ(itemColour(0), QColor(Qt::white));
    EXPECT_EQ(dropdown_->list()->font().pixelSize(), SearchableDropdown::itemPixels);
    // The popup is looked up by its object name below the window, so renaming it breaks this
    // search.
    auto* popup = window_->findChild<QFrame*>("searchable_dropdown_popup");
    ASSERT_TRUE(popup);
    EXPECT_LE(popup->height(), SearchableDropdown::popupMaxHeight);
    saveScreenshot(popup->grab(), "searchable_dropdown_popup");

    // Case does not matter; the owner's new lists keep the filter and the popup.
    QTest::keyClicks(dropdown_->filterField(), "MA");
    // The match may lie anywhere in the name: "MA" starts "Maya" and sits inside "Amara". "Tomás"
    // stays out, as "á" does not count as "a".
    EXPECT_EQ(dropdown_->listedTexts(), QStringList({"Maya Lindqvist", "Amara Diallo"}));
    setAthletes(QStringLiteral("a-4"));
    EXPECT_TRUE(dropdown_->isPopupOpen());
    EXPECT_EQ(dropdown_->listedTexts(), QStringList({"Maya Lindqvist", "Amara Diallo"}));
    // The selection moved from item 1 to item 3 while the popup was open, and the second listed
    // row is recoloured at once.
    EXPECT_EQ(itemColour(1), QColor::fromRgba(SearchableDropdown::selectedItemColor));

    // Enter takes the first listed item: its index among all items.
    QSignalSpy chosen(dropdown_, &SearchableDropdown::chosen);
    // Maya, item 0, is first in the list while Amara, item 3, is selected, so the index 0 below
    // shows that Enter goes by the list and not by the selection.
    QTest::keyClick(dropdown_->filterField(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 0);
    // Lets pending events run before the popup is expected to be closed.
    QTest::qWait(0);
    EXPECT_FALSE(dropdown_->isPopupOpen());
    // The owner keeps the selection: choosing alone changes nothing shown.
    EXPECT_EQ(dropdown_->shownText(), "Amara Diallo");
}

TEST_F(SearchableDropdownTest, ItemsWithOneKeyAreOneItemAndAClickChoosesIt) {
    // The first and third items share a key. Both keep their own row, and both are coloured as
    // selected because the selection is held by key.
    dropdown_->setItems({{"Squat", "Squat"}, {"Pull", "Pull"}, {"Squat", "Squat"}},
                        QStringLiteral("Squat"));
    dropdown_->openPopup();
    EXPECT_EQ(itemColour(0), QColor::fromRgba(SearchableDropdown::selectedItemColor));
    EXPECT_EQ(itemColour(2), QColor::fromRgba(SearchableDropdown::selectedItemColor));
    QSignalSpy chosen(dropdown_, &SearchableDropdown::chosen);
    // The mouse events below go to the viewport, since a scrolling view gets its mouse input there
    // and rowRect is used in the same coordinates.
    SearchListView* list = dropdown_->list();
    // Pressed on one item and released on another is no click.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->rowRect(1).center());
    EXPECT_EQ(chosen.count(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(1).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);
}

TEST_F(SearchableDropdownTest, DownEntersTheListedItemsAndEnterChoosesOne) {
    setAthletes(std::nullopt);
    dropdown_->openPopup();
    QTest::keyClicks(dropdown_->filterField(), "mar");
    ASSERT_EQ(dropdown_->listedTexts(), QStringList({"Amara Diallo"}));
    // Shortening the filter from "mar" to "ma" must bring Maya back, so the list is filtered
    // afresh from all items.
    QTest::keyClick(dropdown_->filterField(), Qt::Key_Backspace);
    ASSERT_EQ(dropdown_->listedTexts(), QStringList({"Maya Lindqvist", "Amara Diallo"}));
    QSignalSpy chosen(dropdown_, &SearchableDropdown::chosen);
    // The first Down goes from the filter field to the first listed item, Maya, and the second,
    // sent to the list, goes on to Amara. Return then chooses Amara, item 3.
    QTest::keyClick(dropdown_->filterField(), Qt::Key_Down);
    QTest::keyClick(dropdown_->list(), Qt::Key_Down);
    QTest::keyClick(dropdown_->list(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    // The second listed item: its index among all items.
    EXPECT_EQ(chosen[0][0].toInt(), 3);
}

// A thousand athletes: the popup keeps its maximum height while the filter leaves more rows
// than fit, and shrinks to the rows left once they fit.
TEST_F(SearchableDropdownTest, ThePopupGrowsWithTheRowsLeftUpToItsMaximum) {
    std::vector<SearchableDropdown::Item> items;
    for (int i = 0; i < 1000; ++i)
        items.push_back({QString::number(i), QStringLiteral("Athlete %1").arg(i)});
    dropdown_->setItems(std::move(items), std::nullopt);
    dropdown_->openPopup();
    auto* popup = window_->findChild<QFrame*>("searchable_dropdown_popup");
    ASSERT_TRUE(popup);
    // The height with all thousand rows is the measure for the two comparisons below.
    const int full = popup->height();
    EXPECT_LE(full, SearchableDropdown::popupMaxHeight);
    QTest::keyClicks(dropdown_->filterField(), "Athlete 99");
    // "Athlete 99" is found in 99 itself and in 990 to 999, which makes 1 + 10 = 11 rows, still
    // more than fit.
    EXPECT_EQ(dropdown_->listedTexts().size(), 11);
    EXPECT_EQ(popup->height(), full);
    // The key is added to the text already there, so the filter now reads "Athlete 999".
    QTest::keyClicks(dropdown_->filterField(), "9");
    EXPECT_EQ(dropdown_->listedTexts(), QStringList({"Athlete 999"}));
    EXPECT_LT(popup->height(), full);
    // rowRect takes the item index: the one row left is asked for as 999, not as 0.
    EXPECT_GT(dropdown_->list()->rowRect(999).height(), 0);
}

TEST_F(SearchableDropdownTest, AClearableDropdownOffersTheClearMarkOnlyWithASelection) {
    dropdown_->setClearable(true);
    setAthletes(std::nullopt);
    // isHidden tells whether the button itself was hidden, whatever the state of the widgets
    // around it.
    EXPECT_TRUE(dropdown_->clearButton()->isHidden());
    setAthletes(QStringLiteral("a-1"));
    ASSERT_FALSE(dropdown_->clearButton()->isHidden());
    saveScreenshot(dropdown_->grab(), "searchable_dropdown");
    QSignalSpy cleared(dropdown_, &SearchableDropdown::cleared);
    QTest::mouseClick(dropdown_->clearButton(), Qt::LeftButton);
    EXPECT_EQ(cleared.count(), 1);
}

// A name of fifty characters, the longest an athlete may have: the trigger and the list cut it
// with "…" within their room, never under the buttons, and the pointer on it shows it whole.
TEST_F(SearchableDropdownTest, ALongNameEndsInAnEllipsisAndShowsWholeAsATooltip) {
    const QString longName = QStringLiteral("Maximiliane-Alexandra Wolkenstein-Trostburg-Lindau");
    ASSERT_EQ(longName.size(), 50);
    const QString ellipsis(QChar(0x2026));
    dropdown_->setClearable(true);
    dropdown_->setItems({{"a-1", "Ivy Okafor"}, {"a-2", longName}}, QStringLiteral("a-2"));
    // The cut depends on the width of the label, which is settled when the posted layout requests
    // are handled. Without this the checks could read a text cut for an older width.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* value = dropdown_->findChild<QLabel*>("dropdown_value");
    ASSERT_TRUE(value);
    ASSERT_FALSE(dropdown_->clearButton()->isHidden());
    EXPECT_TRUE(value->text().endsWith(ellipsis)) << value->text().toStdString();
    // Taking off the ellipsis must leave an unchanged beginning of the name.
    EXPECT_TRUE(longName.startsWith(value->text().chopped(1)));
    EXPECT_LE(value->fontMetrics().horizontalAdvance(value->text()), value->contentsRect().width());
    // Both rectangles are brought into the dropdown's coordinates, as positions relative to
    // different parents could not be compared.
    const QRect valueRect(value->mapTo(dropdown_, QPoint()), value->size());
    const QRect clearRect(dropdown_->clearButton()->mapTo(dropdown_, QPoint()),
                          dropdown_->clearButton()->size());
    // QRect::right() is the last column inside the rectangle, so a strictly smaller value means
    // that label and button share no column.
    EXPECT_LT(valueRect.right(), clearRect.left());
    EXPECT_EQ(value->toolTip(), longName);
    saveScreenshot(dropdown_->grab(), "searchable_dropdown_long_name");
    // A name that fits is shown whole, without a tooltip.
    dropdown_->setItems({{"a-1", "Ivy Okafor"}, {"a-2", longName}}, QStringLiteral("a-1"));
    EXPECT_EQ(value->text(), "Ivy Okafor");
    EXPECT_TRUE(value->toolTip().isEmpty());

    dropdown_->openPopup();
    SearchListView* list = dropdown_->list();
    ASSERT_TRUE(list);
    // Sends the tooltip request straight to the viewport, as Qt does after the pointer has rested,
    // so the test need not wait for the hover delay.
    const auto pointAt = [&](int row) {
        const QPoint at = list->rowRect(row).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &help);
    };
    // The short name comes first: after the long one its tooltip could still be open and spoil
    // this check.
    pointAt(0);
    EXPECT_FALSE(QToolTip::isVisible());
    pointAt(1);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), longName);
    auto* popup = window_->findChild<QFrame*>("searchable_dropdown_popup");
    ASSERT_TRUE(popup);
    saveScreenshot(popup->grab(), "searchable_dropdown_long_name_list");
    // The tooltip belongs to the whole application, so it is closed here and does not linger into
    // the next test.
    QToolTip::hideText();
}

}  // namespace
}  // namespace vg
