// The pogo results page: the analysing view, the results or the reason there are none, the
// save button's state, tags stored in the provider's record, Back and the margins.
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "account/cloud_database.h"
#include "account/tags_provider.h"
#include "core/metric_definitions.h"
#include "live_views/pogo_jump_results_page.h"
#include "platform/http_client.h"
#include "platform/urls.h"
#include "pogo_live_views_test.h"
#include "results/pogo_jump_analysis_view.h"
#include "results/pogo_result_summary_box.h"
#include "support/asset_files.h"
#include "support/recording_file_launcher.h"
#include "support/tag_choosing.h"
#include "support/task_result.h"

namespace vg {
namespace {

// Checks the pogo results page on top of the live pogo provider: a test records a pogo test, opens
// the page on the provider's results and reads the view, the message and the buttons. The page
// leaves through two openers, which here only count their calls. Tags chosen on the page travel
// through its summary's chooser into the provider's results. The first fixture works without a
// signed-in user, and the one derived from it signs in to compare tags across organisations.
QCoro::Task<QString> pogoPageNoToken() {
    co_return QString();
}

class PogoResultsPageTest : public test::PogoLiveViewTest {
  protected:
    // The metric definitions of both pogo tables are loaded from test documents before any page is
    // built, and the tag library starts without an organisation.
    PogoResultsPageTest()
        : database_(Urls(), HttpClient(rig_.clock)),
          tags_(database_, ListSession{[] { return pogoPageNoToken(); }, [] { return QString(); }},
                signIns_, rig_.clock) {
        for (const auto kind : {MetricDefinitionKind::pogoMetricTable,
                                MetricDefinitionKind::pogoSingleJumpMetricTable})
            MetricDefinitions::load(kind, test::definitionDocument(kind));
        tags_.clearOrganization();
    }

    // The page gets its dialogs through viewDialogs_, which is read at this call, so a fixture
    // that wants other dialogs has to set the pointer before opening the page.
    PogoJumpResultsPage* openPage() {
        PogoResultsServices services{
            rig_.settings, rig_.clock,
            TagChooserServices{tags_, *viewDialogs_, launcher_, QUrl("http://127.0.0.1/portal/")},
            *viewDialogs_, *viewDialogs_};
        PogoResultsOpeners openers{[this] { ++backs_; }, [this] { ++savings_; }};
        return show(new PogoJumpResultsPage(*pogo_, services, openers));
    }

    // The order of these members matters: tags_ is constructed from database_ and signIns_, and
    // members are initialised in the order of their declaration, so both have to stand above it.
    CloudDatabase database_;
    // Nobody signs in here.
    SignInSession signIns_;
    TagsProvider tags_;
    test::RecordingFileLauncher launcher_;
    int backs_ = 0;
    int savings_ = 0;
};

TEST_F(PogoResultsPageTest, OpenedWhileAnalysingItShowsTheResultsOnceTheyCome) {
    // The live analyses stay unanswered and the recording goes on, so the page opens before there
    // are results. The analysing state is then set by hand.
    recordPogo(6, false, false);
    pogo_->setAnalysing(true);
    auto* page = openPage();
    ASSERT_NE(page->analysingView(), nullptr);
    EXPECT_EQ(page->analysingView()->findChild<QLabel*>("analysing_text")->text(), "Analysing...");
    // There is no save button at all while analysing, rather than a disabled one, so the pointer
    // may only be used once the results are shown.
    EXPECT_EQ(page->saveButton(), nullptr);
    // The page is not opened again: the stop brings the results, and the same page swaps its
    // analysing view for them.
    stopRecording();
    settle();
    EXPECT_EQ(page->analysingView(), nullptr);
    ASSERT_NE(page->resultView(), nullptr);
    EXPECT_TRUE(page->saveButton()->isEnabled());
    EXPECT_EQ(page->saveButton()->height(), PogoJumpResultsPage::buttonHeight);
    EXPECT_EQ(page->margin(), 20);
    saveScreenshot(grabWindow(), QStringLiteral("pogo_results_page"));

    page->saveButton()->click();
    EXPECT_EQ(savings_, 1);
    page->backButton()->click();
    EXPECT_EQ(backs_, 1);
}

TEST_F(PogoResultsPageTest, AFailureOrNoHopsLeaveSaveDisabledWithTheReason) {
    // Nothing has been recorded yet, so this analysis fails, and the page quotes the provider's
    // reason in its message.
    pogo_->analyseData();
    auto* page = openPage();
    EXPECT_EQ(page->messageText(),
              "Error during analysis:\n\"No data to analyse\"\nPlease try again");
    EXPECT_FALSE(page->saveButton()->isEnabled());
    EXPECT_EQ(page->resultView(), nullptr);
    saveScreenshot(grabWindow(), QStringLiteral("pogo_results_page_error"));

    // The page stays open over this recording. An analysis that succeeds with no hops replaces the
    // error text, but it leaves saving disabled just as the failure did.
    recordPogo(0);
    settle();
    EXPECT_EQ(page->messageText(), "No jumps found");
    EXPECT_FALSE(page->saveButton()->isEnabled());
}

TEST_F(PogoResultsPageTest, TagsChosenOnThePageAreStoredInTheProvidersRecord) {
    recordPogo(4);
    auto* page = openPage();
    ASSERT_NE(page->resultView(), nullptr);
    int notified = 0;
    // Connected after the page is open, so only changes from here on are counted. The check below
    // asks for at least one, as the exact number is not part of the rule.
    QObject::connect(pogo_.get(), &LivePogoJumpAnalysisProvider::changed, [&] { ++notified; });
    const TagIds chosen{QStringLiteral("tag-a"), QStringLiteral("tag-b")};
    // Changing the selection is a task; done holds it while settle() lets it finish, and only then
    // are the provider's tags compared, in the order they were chosen.
    test::TaskResult<void> done(page->resultView()->summary()->tags()->changeSelection(chosen));
    settle();
    EXPECT_EQ(pogo_->pogoResults()->tags, (std::vector<std::string>{"tag-a", "tag-b"}));
    EXPECT_GE(notified, 1);
    // The page keeps the view: the record shown is the same one.
    EXPECT_NE(page->resultView(), nullptr);

    window_->resize(500, 800);
    // The page is given the window's new size directly. Its margin depends on the width: 20 in the
    // window's usual size, 9 at a width of 500.
    page->setGeometry(window_->rect());
    settle();
    EXPECT_EQ(page->margin(), 9);
}

// The page of an administrator of two organisations, with the organisation provider and the
// tag library against vg-cloud's demo organisations, and the window's own dialogs.
class PogoTagsAcrossOrganisationsTest : public PogoResultsPageTest {
  protected:
    // The dialogs are switched to the window's own host before a page can be opened, and the
    // organisation has to be there before tags are chosen.
    PogoTagsAcrossOrganisationsTest() {
        viewDialogs_ = host_.get();
        account_.signIn("admin@vigrant.example", "admin-demo");
        account_.waitForOrganisation();
    }

    // Differs from openPage() in the tag library: this one belongs to the signed-in account, not
    // to tags_ of the base fixture.
    PogoJumpResultsPage* openTaggedPage() {
        PogoResultsServices services{rig_.settings, rig_.clock,
                                     TagChooserServices{account_.tags(), *viewDialogs_, launcher_,
                                                        QUrl("http://127.0.0.1/portal/")},
                                     *viewDialogs_, *viewDialogs_};
        PogoResultsOpeners openers{[this] { ++backs_; }, [this] { ++savings_; }};
        return show(new PogoJumpResultsPage(*pogo_, services, openers));
    }

    test::AccountRig account_{rig_.clock, QString::fromUtf8(VG_DEMO_SEED)};
};

// The pogo results have one chooser, and no "Tags" for all.
TEST_F(PogoTagsAcrossOrganisationsTest, ATagSetInAnotherOrganisationKeepsTheFirstOnesTags) {
    recordPogo(4);
    PogoJumpResultsPage* page = openTaggedPage();
    ASSERT_NE(page->resultView(), nullptr);
    // One set of results, so both callbacks ignore the index. They look up the chooser and the
    // tags anew at each call, because the page may have replaced its view in between; without a
    // view the chooser is null.
    const test::TaggedTrials results{
        1,
        [page](int) -> TagTrialDropdown* {
            return page->resultView() ? page->resultView()->summary()->tags() : nullptr;
        },
        [this](int) { return pogo_->pogoResults()->tags; }};
    test::expectTagsKeptAcrossOrganisations(account_, results, test::TagWay::oneChooser);
}

}  // namespace
}  // namespace vg
