/*
 * Exercises the results page of isometric trials over a result source that the tests fill
 * themselves. Trials go into the source, the page is placed over it, and the effect of clicks is
 * then checked both in the page's widgets and in the source's state. For comparing and saving, the
 * openers record the request and open nothing. After changing the source under an open page, the
 * tests call settle() before looking at the widgets. The last fixture puts an organisation's tag
 * library under the same page to check that tags survive a change of organisation.
 */
#include "results/isometric_results_page.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "account/locale_provider.h"
#include "core/isometric_metric_table.h"
#include "isometric_view_fixture.h"
#include "platform/asset_locator.h"
#include "platform/preferences_store.h"
#include "platform/run_detached.h"
#include "results/isometric_trial_card_advanced.h"
#include "results/isometric_trial_details.h"
#include "results/metrics_table_widget.h"
#include "results/static_isometric_results.h"
#include "support/tag_choosing.h"
#include "widgets/discarded_overlay.h"
#include "widgets/tags_for_all.h"

namespace vg {
namespace {

using test::IsometricTrialShape;

// The source is a fixture member, so a test can change trials, the choice or the comparison mode
// behind an open page as well as through its widgets.
class IsometricResultsPageTest : public test::IsometricViewTest {
  protected:
    IsometricResultsServices pageServices() {
        return {source_, *settings_, favourites_, preferences_.preferences().getInstance(),
                viewServices()};
    }

    // Navigation becomes a record of what the page asked for. The lambdas capture this, so they
    // must not be called once the fixture is gone.
    IsometricResultsOpeners openers() {
        return IsometricResultsOpeners{
            .openComparison =
                [this](std::shared_ptr<IsometricTrial> first,
                       std::shared_ptr<IsometricTrial> second, std::function<void()> onClosed) {
                    opened_.push_back({first, second});
                    // Kept and not called, so that a test can decide when the comparison dialog
                    // closes.
                    onClosed_ = std::move(onClosed);
                },
            .openSaving = [this] { ++savings_; },
            .popToFirstRoute = [this] { ++pops_; },
        };
    }

    // The index raises the peak: index 1 gives 1000 + 1 = 1001. A test can therefore tell from the
    // displayed peak which trial the details view holds.
    static IsometricTrial trial(Stance stance, bool advanced = true, std::int64_t index = 0) {
        IsometricTrialShape shape{.stance = stance,
                                  .advanced = advanced,
                                  .fp1 = test::isometricRise(60, 600),
                                  .fp2 = test::isometricRise(60, 400),
                                  .index = index};
        shape.peakForce = 1000 + index;
        return test::isometricTrial(shape);
    }

    // Replaces the whole result, so calling it under an open page acts like a new analysis
    // arriving.
    void setTrials(std::vector<IsometricTrial> trials) {
        source_.setResults(IsometricAnalysisResults(std::move(trials), std::nullopt, 2,
                                                    std::nullopt, std::nullopt));
    }

    // Set the trials first when the state at opening matters; a later setTrials() reaches the page
    // as an update.
    IsometricResultsPage* openPage() {
        auto* page = place(new IsometricResultsPage(pageServices(), openers()));
        settle();
        return page;
    }

    StaticIsometricResults source_;
    // Each pair keeps the order in which the page passed the trials.
    std::vector<std::pair<std::shared_ptr<IsometricTrial>, std::shared_ptr<IsometricTrial>>>
        opened_;
    std::function<void()> onClosed_;
    int savings_ = 0;
    int pops_ = 0;
};

TEST_F(IsometricResultsPageTest, OpensOutsideComparisonModeWithNothingSelected) {
    setTrials(
        {trial(Stance::DUAL, true, 0), trial(Stance::DUAL, true, 1), trial(Stance::DUAL, true, 2)});
    // Comparison mode and a selection are set before the page exists, as if left from an earlier
    // visit. Opening the page has to clear both.
    source_.toggleComparisonMode();
    source_.toggleTrialForComparison(1);
    // Proves that the selection took; otherwise the later check that it is gone could pass without
    // testing anything.
    ASSERT_TRUE(source_.isSelectedForComparison(1));
    auto* page = openPage();
    EXPECT_FALSE(source_.comparisonMode());
    EXPECT_FALSE(source_.isSelectedForComparison(1));
    ASSERT_NE(page->picker(), nullptr);
    EXPECT_EQ(page->picker()->cards().size(), 3u);
    ASSERT_NE(page->details(), nullptr);
    EXPECT_NE(page->details()->metricsTable(), nullptr);
    EXPECT_TRUE(page->buttonRow()->compareButton()->isVisible());
    EXPECT_EQ(page->padding(), 20);
    EXPECT_LE(page->body()->width(), 1050);
    // The title, for the app bar the page opens under.
    EXPECT_EQ(page->windowTitle(), "Isometric results");
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_results_page"));
}

// The trials may be replaced while the dialog is open (a new analysis): the tags go to the
// trials the page lists when "Apply to all" is pressed.
TEST_F(IsometricResultsPageTest, TagsForAllGoToTheTrialsListedAtApply) {
    setTrials({trial(Stance::DUAL, true, 0), trial(Stance::DUAL, true, 1)});
    auto* page = openPage();
    TagsForAllButton* button = page->buttonRow()->tagsForAllButton();
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    QWidget* top = host_->topDialog();
    ASSERT_NE(top, nullptr);
    // The top dialog may be the tags dialog itself or a widget that contains it, so both are
    // tried.
    auto* dialog = qobject_cast<TagsForAllDialog*>(top);
    if (dialog == nullptr)
        dialog = top->findChild<TagsForAllDialog*>();
    ASSERT_NE(dialog, nullptr);

    // The third trial arrives with the dialog already open. Had the dialog kept the two trials it
    // was opened over, index 2 would end without the tag.
    setTrials(
        {trial(Stance::DUAL, true, 0), trial(Stance::DUAL, true, 1), trial(Stance::DUAL, true, 2)});
    settle();
    // The change runs detached, so the test settles before apply(), which could otherwise still
    // see the old selection.
    runDetached(dialog->dropdown()->changeSelection({"t-3"}), "test", "change");
    settle();
    dialog->apply();
    settle();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source_.trialAt(i)->tags, std::vector<std::string>{"t-3"}) << i;
}

TEST_F(IsometricResultsPageTest, CompareOnlyForTwoOrMoreTrialsWithAnAdvancedOne) {
    // One trial has no partner to compare with, yet it can be saved.
    setTrials({trial(Stance::DUAL)});
    auto* page = openPage();
    EXPECT_FALSE(page->buttonRow()->compareButton()->isVisible());
    EXPECT_TRUE(page->buttonRow()->saveButton()->isEnabled());
    // Two trials are not enough when neither is advanced.
    setTrials({trial(Stance::DUAL, false, 0), trial(Stance::DUAL, false, 1)});
    settle();
    EXPECT_FALSE(page->buttonRow()->compareButton()->isVisible());
    // One advanced trial of the two is enough.
    setTrials({trial(Stance::DUAL, false, 0), trial(Stance::DUAL, true, 1)});
    settle();
    EXPECT_TRUE(page->buttonRow()->compareButton()->isVisible());
    page->buttonRow()->saveButton()->click();
    EXPECT_EQ(savings_, 1);
}

TEST_F(IsometricResultsPageTest, ALeftTrialPairsOnlyWithAOneSidedTrialAndTheDialogEndsCompare) {
    // The two-sided trial sits in the middle: card 1 is the refused partner and card 2 the
    // accepted one.
    setTrials({trial(Stance::LEFT, true, 0), trial(Stance::DUAL, true, 1),
               trial(Stance::RIGHT, true, 2)});
    auto* page = openPage();
    page->buttonRow()->compareButton()->click();
    settle();
    ASSERT_TRUE(source_.comparisonMode());
    QTest::mouseClick(page->picker()->cards()[0], Qt::LeftButton);
    settle();
    EXPECT_TRUE(source_.isSelectedForComparison(0));
    // The two-sided card cannot join a left one.
    EXPECT_FALSE(page->picker()->cards()[1]->options().canBeSelected);
    // Clicked although it is barred, because the option alone does not show that the click is
    // ignored. Neither the selection nor the opener may react.
    QTest::mouseClick(page->picker()->cards()[1], Qt::LeftButton);
    settle();
    EXPECT_FALSE(source_.isSelectedForComparison(1));
    EXPECT_TRUE(opened_.empty());
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_results_comparing"));
    // The second accepted pick completes the pair, and the page asks for the comparison without a
    // further button.
    QTest::mouseClick(page->picker()->cards()[2], Qt::LeftButton);
    settle();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].first->stance, Stance::LEFT);
    EXPECT_EQ(opened_[0].second->stance, Stance::RIGHT);
    // Calling an empty std::function throws, so this check is fatal and stands before the call.
    ASSERT_TRUE(onClosed_);
    // Plays the closing of the dialog. Both selections must go along with the mode, or the next
    // comparison would start with trials already picked.
    onClosed_();
    settle();
    EXPECT_FALSE(source_.comparisonMode());
    EXPECT_FALSE(source_.isSelectedForComparison(0));
    EXPECT_FALSE(source_.isSelectedForComparison(2));
}

TEST_F(IsometricResultsPageTest, EditsGoToTheRecordAndDiscardedTrialsDimWithRestore) {
    setTrials({trial(Stance::DUAL, true, 0), trial(Stance::DUAL, true, 1)});
    auto* page = openPage();
    // Choosing the second card shows its trial in the same details view.
    IsometricTrialDetails* details = page->details();
    // Outside comparison mode the same click chooses the trial and does not select it for
    // comparing.
    QTest::mouseClick(page->picker()->cards()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(source_.chosenTrialIndex(), 1);
    EXPECT_EQ(page->details(), details);
    EXPECT_EQ(page->details()->summary()->peakText(), "1001");

    // Discards both trials, which leaves nothing to save. The loop ends with trial 1 chosen, so
    // that is the trial the overlay restores further down.
    for (int i = 0; i < 2; ++i) {
        source_.setChosenTrialIndex(i);
        settle();
        page->details()->summary()->discardButton()->click();
        settle();
        EXPECT_TRUE(source_.trialAt(i)->isArchived);
    }
    EXPECT_FALSE(page->buttonRow()->saveButton()->isEnabled());
    ASSERT_NE(page->discardedOverlay(), nullptr);
    EXPECT_TRUE(page->discardedOverlay()->isDiscarded());
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->details()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);
    // Dimming alone would leave the controls underneath working; with this attribute the details
    // view takes no mouse events.
    EXPECT_TRUE(page->details()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(page->discardedOverlay()->restoreButton()->text(), "Restore trial");
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_results_discarded"));
    page->discardedOverlay()->restoreButton()->click();
    settle();
    // Trial 0 is still discarded at this point, so one kept trial is enough to enable saving
    // again.
    EXPECT_FALSE(source_.trialAt(1)->isArchived);
    EXPECT_TRUE(page->buttonRow()->saveButton()->isEnabled());
    EXPECT_EQ(page->details()->graphicsEffect(), nullptr);
}

// A language switch on an open page, as the application makes it: the metrics table names
// the trial's metrics in the new language, and the page's own texts follow.
TEST_F(IsometricResultsPageTest, ALanguageSwitchRetranslatesTheWholePage) {
    const AssetLocator assets(VG_ASSET_DIR);
    LocaleProvider locales(preferences_.preferences(), assets,
                           [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    // Passes the provider's new locale on to the fixture's texts. The connection ends with the
    // provider, which is local to this test.
    QObject::connect(&locales, &LocaleProvider::changed, [&] { scope_.load(locales.locale()); });
    setTrials({trial(Stance::DUAL, true, 0), trial(Stance::DUAL, true, 1)});
    // A discarded trial brings up the overlay, so the text of its restore button can be checked
    // after each switch.
    source_.trialAt(0)->isArchived = true;
    favourites_.reorderIsometricMetrics({"force_peak", "rfd_max", "force_100ms"});
    settle();
    auto* page = openPage();
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        test::TaskResult<void> switched(locales.setLocale(Locale(language)));
        // Checked before settle(), so the switch must already be complete once the TaskResult is
        // built.
        ASSERT_TRUE(switched.isDone());
        settle();
        ASSERT_NE(page->details(), nullptr);
        // Built anew in each pass, after the switch, so that the expected names are taken in the
        // language just set.
        const IsometricMetricTable fresh(Stance::DUAL, false);
        int named = 0;
        for (auto* row : page->details()->metricsTable()->rows()) {
            const Metric* metric = fresh.getMetric(row->rowKey());
            auto* name = row->findChild<QLabel*>("metric_name");
            // Metrics with a laterality are left out, as are rows without a matching metric or a
            // name label. The others must show the plain metric name.
            if (metric == nullptr || name == nullptr || metric->laterality)
                continue;
            EXPECT_EQ(name->text().toStdString(), metric->name) << row->rowKey();
            ++named;
        }
        // With several reasons to skip a row, the loop could compare nothing and still pass; the
        // count rules that out.
        EXPECT_GT(named, 0);
        ASSERT_NE(page->discardedOverlay(), nullptr);
        EXPECT_EQ(page->discardedOverlay()->restoreButton()->text().toStdString(),
                  CloudModelsLocalizations::of()->restoreTrial());
        saveScreenshot(window_->grab().toImage(),
                       QStringLiteral("isometric_results_after_switch_to_") + language);
    }
}

TEST_F(IsometricResultsPageTest, AChosenIndexPastTheListShowsTheEmptyState) {
    setTrials({trial(Stance::DUAL)});
    // With a single trial the only valid index is 0.
    source_.setChosenTrialIndex(3);
    auto* page = openPage();
    ASSERT_NE(page->emptyText(), nullptr);
    EXPECT_EQ(page->emptyText()->text(), "No isometric trials found");
    EXPECT_EQ(page->emptyText()->width(), 400);
    // Only the details give way to the empty text; the button row stays.
    EXPECT_NE(page->buttonRow(), nullptr);
    EXPECT_EQ(page->details(), nullptr);
    source_.setChosenTrialIndex(0);
    settle();
    EXPECT_EQ(page->emptyText(), nullptr);
    EXPECT_NE(page->details(), nullptr);
    // Having no results at all must lead to the same empty state as an index out of range.
    source_.setResults(std::nullopt);
    settle();
    EXPECT_NE(page->emptyText(), nullptr);
}

TEST_F(IsometricResultsPageTest, NarrowWindowsGetTheSmallPadding) {
    setTrials({trial(Stance::DUAL)});
    // Narrowed before the page opens, so the small padding has to be right from the start and not
    // only after a resize.
    window_->resize(560, 800);
    auto* page = openPage();
    EXPECT_EQ(page->padding(), 9);
    window_->resize(1400, 800);
    page->resize(1400, 800);
    settle();
    EXPECT_EQ(page->padding(), 20);
    // At 1400 wide, padding of 20 on both sides would leave 1360, so here it is the limit of 1050
    // that holds the body's width.
    EXPECT_LE(page->body()->width(), 1050);
}

// The page of an administrator of two organisations, with the organisation provider and the
// tag library against vg-cloud's demo organisations.
class IsometricTagsAcrossOrganisationsTest : public IsometricResultsPageTest {
  protected:
    IsometricTagsAcrossOrganisationsTest() {
        account_.signIn("admin@vigrant.example", "admin-demo");
        // Waits so that an organisation is in place before a page is built on its tag library.
        account_.waitForOrganisation();
    }

    // The page over three trials, its choosers on the organisation's tag library.
    IsometricResultsPage* openTaggedPage() {
        setTrials({trial(Stance::DUAL, true, 0), trial(Stance::DUAL, true, 1),
                   trial(Stance::DUAL, true, 2)});
        const IsometricTrialViewServices views = viewServices();
        // Takes graphs, table and portal address from the fixture's view services and replaces
        // only the tag library, with the one of the signed-in account.
        const IsometricResultsServices services{
            source_, *settings_, favourites_, preferences_.preferences().getInstance(),
            IsometricTrialViewServices{
                views.graphs, views.table,
                TagChooserServices{account_.tags(), *host_, launcher_, views.tags.portalUrl}}};
        return place(new IsometricResultsPage(services, openers()));
    }

    // Describes the page to the shared tag check as a trial count and three callbacks. They hold
    // the page by reference, so the result must not be used after the page is deleted.
    test::TaggedTrials trialsOf(IsometricResultsPage& page) {
        return {3,
                [this, &page](int trial) -> TagTrialDropdown* {
                    QTest::mouseClick(page.picker()->cards()[trial], Qt::LeftButton);
                    settle();
                    // The details view serves one trial at a time, hence the click first. A null
                    // result means that the choice did not take or that no details are shown.
                    if (source_.chosenTrialIndex() != trial || !page.details())
                        return nullptr;
                    return page.details()->summary()->tagDropdown();
                },
                [this](int trial) { return source_.trialAt(trial)->tags; },
                [&page] { return page.buttonRow()->tagsForAllButton(); }};
    }

    test::AccountRig account_{clock_, QString::fromUtf8(VG_DEMO_SEED)};
};

TEST_F(IsometricTagsAcrossOrganisationsTest, ATagSetInAnotherOrganisationKeepsTheFirstOnesTags) {
    for (const auto& [name, way] : {std::pair{"one trial's chooser", test::TagWay::oneChooser},
                                    std::pair{"tags for all", test::TagWay::tagsForAll}}) {
        SCOPED_TRACE(name);
        // Both passes share one account, and the first may leave it in another organisation, so
        // each pass starts from the same one.
        if (account_.tags().organisationId() != "north-valley")
            ASSERT_TRUE(account_.switchOrganisation("north-valley"));
        IsometricResultsPage* page = openTaggedPage();
        // A fatal failure inside the helper only returns from the helper; the macro makes it end
        // this test as well.
        ASSERT_NO_FATAL_FAILURE(
            test::expectTagsKeptAcrossOrganisations(account_, trialsOf(*page), way));
        // Each pass opens its own page; without this the old one would stay on the same source
        // during the next pass.
        delete page;
    }
}

}  // namespace
}  // namespace vg
