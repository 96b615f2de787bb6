// The isometric trial card and the next-trial placeholder offscreen: sizes by mode and text
// scale, the force texts by unit, the left/right line by stance, the groin icons and the
// looks of the comparison options. Each case writes its picture for review.
#include "results/isometric_trial_card_advanced.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include "platform/asset_locator.h"
#include "support/isometric_test_trials.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"

namespace vg::test {
namespace {

// Puts the cards of a case side by side in one window, so that one picture shows them together.
// The window owns the cards once they are in its layout, so the cases keep plain pointers and
// delete nothing.
class IsometricTrialCardTest : public WidgetTest {
  protected:
    IsometricTrialCardTest() {
        // The local static loads the fonts once per process, however many cases construct the
        // fixture. assets_ is ready here because members are initialised before the constructor's
        // body runs.
        static const int fonts = AppTheme::loadFonts(assets_);
        (void)fonts;
        loadIsometricDefinitions();
        row_ = new QHBoxLayout(window_.get());
        row_->setContentsMargins(20, 20, 20, 20);
        row_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    IsometricTrialCardAdvanced* card(const TrialShape& shape, ForceUnit unit = ForceUnit::newton,
                                     IsometricTrialCardOptions options = {}) {
        // Pins the scale when a case gives none, so that texts and probed pixel positions rest on
        // a known size.
        if (!options.textScale)
            options.textScale = 1.0;
        auto* made = new IsometricTrialCardAdvanced(isometricTrial(shape), unit, options, &assets_);
        row_->addWidget(made);
        return made;
    }

    void shoot(const QString& name) {
        window_->resize(800, 160);
        // Lets pending resize and layout events run, so the cards have their places before the
        // picture is taken.
        QCoreApplication::processEvents();
        saveScreenshot(window_->grab(), name);
    }

    AssetLocator assets_{QString::fromUtf8(VG_ASSET_DIR)};
    QHBoxLayout* row_ = nullptr;
};

TEST_F(IsometricTrialCardTest, SizesFollowTheModeAndTheClampedTextScale) {
    // The expected size is that of the card alone, without the extra width of the widget around
    // it.
    struct Case {
        bool advanced;
        std::optional<double> scale;
        double maxScale;
        QSize card;
    };
    // The scale is held between 1 and the bound: 2.0 under a bound of 1.6 counts as 1.6, and 0.8
    // counts as 1. Sizes round to the nearest pixel, so 217.6 becomes 218 and 150.4 becomes 150.
    const Case cases[] = {
        {true, 1.0, 1.6, {136, 94}},   {false, 1.0, 1.6, {100, 80}},
        {true, 2.0, 1.6, {218, 150}},                                // 136 × 1.6, 94 × 1.6
        {false, 2.0, 1.6, {160, 128}}, {true, 2.0, 1.0, {136, 94}},  // the results page's bound
        {true, 0.8, 1.6, {136, 94}},                                 // never below 1
    };
    for (const Case& c : cases) {
        IsometricTrialCardOptions options;
        options.textScale = c.scale;
        options.maxTextScale = c.maxScale;
        // Made outside the layout, so no layout can affect the size that is checked.
        IsometricTrialCardAdvanced made(isometricTrial({.advanced = c.advanced}), ForceUnit::newton,
                                        options);
        EXPECT_EQ(made.cardSize(), c.card);
        // The extra 14 does not grow with the scale: 136 becomes 150 and 218 becomes 232.
        EXPECT_EQ(made.size(), QSize(c.card.width() + 14, c.card.height()));
        // The second argument is the reverse of advanced, and the bound comes before the scale.
        // The placeholder has no extra width.
        NextTrialCard next(0, !c.advanced, c.maxScale, c.scale);
        EXPECT_EQ(next.size(), c.card);
    }
}

TEST_F(IsometricTrialCardTest, ForceTextsInTheDisplayUnit) {
    // 100 N divided by 9.80665 is 10.197, shown with one decimal as 10.2.
    auto* kilos = card({.peakN = 100, .advanced = false, .channels = 1}, ForceUnit::kilogram);
    EXPECT_EQ(kilos->peakText(), "10.2 Kg");
    EXPECT_FALSE(kilos->showsAdvancedTable());
    EXPECT_FALSE(kilos->rfdText());
    auto* newtons = card({.peakN = 100, .advanced = false, .channels = 1});
    EXPECT_EQ(newtons->peakText(), "100 N");
    auto* advanced = card({.peakN = 1234.4, .rfdNs = 8765.4});
    EXPECT_TRUE(advanced->showsAdvancedTable());
    EXPECT_EQ(advanced->peakText(), "1234 N");
    EXPECT_EQ(advanced->rfdText(), "8765 N/s");
    // 224.8 lbs is about 1000 N, so this text relies on the default peak of the test shape. A
    // missing rate gives no text at all, unlike a rate of zero.
    auto* noRfd = card({.rfdNs = std::nullopt}, ForceUnit::lbs);
    EXPECT_EQ(noRfd->peakText(), "224.8 lbs");
    EXPECT_FALSE(noRfd->rfdText());
    // A rate that rounds to zero reads without a sign.
    auto* flat = card({.rfdNs = -0.4});
    EXPECT_EQ(flat->rfdText(), "0 N/s");
    shoot("isometric_trial_cards_units");
}

TEST_F(IsometricTrialCardTest, TheLeftRightLineByStance) {
    // The shares are taken of the sum: 562.5 of 1000 is 56.25 % and 437.5 is 43.75 %, which round
    // to 56 and 44.
    auto* dual = card({.leftN = 562.5, .rightN = 437.5});
    EXPECT_EQ(dual->leftRightText(), "L/R 56/44 %");
    // Without side values the label stands alone, with no made-up percentages.
    auto* noShares = card({});
    EXPECT_EQ(noShares->leftRightText(), "L/R");
    auto* left = card({.stance = Stance::LEFT});
    EXPECT_EQ(left->leftRightText(), "Left");
    auto* right = card({.stance = Stance::RIGHT});
    EXPECT_EQ(right->leftRightText(), "Right");
    // A single channel drops the whole line, label included.
    auto* single = card({.channels = 1});
    EXPECT_FALSE(single->leftRightText());
    shoot("isometric_trial_cards_sides");
}

TEST_F(IsometricTrialCardTest, GroinTrialsShowMagnitudesAndTheirExerciseIcon) {
    // The sign of the peak picks the exercise, negative for abduction and positive for adduction,
    // while the text shows only the magnitude.
    auto* abduction =
        card({.peakN = -250, .advanced = false, .channels = 1, .device = DeviceType::groin});
    EXPECT_EQ(abduction->peakText(), "250 N");
    EXPECT_EQ(abduction->groinExercise(), GroinExerciseType::abduction);
    auto* adduction =
        card({.peakN = 300, .advanced = false, .channels = 1, .device = DeviceType::groin});
    EXPECT_EQ(adduction->groinExercise(), GroinExerciseType::adduction);
    EXPECT_FALSE(card({})->groinExercise());
    EXPECT_EQ(toString(GroinExerciseType::abduction), "GroinExerciseType.abduction");
    shoot("isometric_trial_cards_groin");

    // The outward arrows are the grey picture asset: grey pixels right of the number.
    const QImage picture = abduction->grab().toImage();
    // Counts matches over an area of 60 by 20 pixels, so the check does not hang on one exact
    // pixel of the icon.
    int grey = 0;
    for (int x = 40; x < 100; ++x)
        for (int y = 6; y < 26; ++y)
            grey += near(picture.pixelColor(x, y), QColor::fromRgba(0xFF92959C)) ? 1 : 0;
    EXPECT_GT(grey, 10);
}

TEST_F(IsometricTrialCardTest, ComparisonLooksAndClicks) {
    IsometricTrialCardOptions chosen{.trialNumber = 1, .isChosen = true, .withShadow = true};
    // Only for the picture; no check below reads this card.
    card({}, ForceUnit::newton, chosen);
    IsometricTrialCardOptions selected{.trialNumber = 2,
                                       .isComparisonMode = true,
                                       .isSelectedForComparison = true,
                                       .comparisonOrder = 1};
    auto* first = card({}, ForceUnit::newton, selected);
    IsometricTrialCardOptions open{.trialNumber = 3, .isComparisonMode = true};
    auto* selectable = card({}, ForceUnit::newton, open);
    IsometricTrialCardOptions refused{
        .trialNumber = 4, .isComparisonMode = true, .canBeSelected = false};
    card({.stance = Stance::LEFT}, ForceUnit::newton, refused);
    IsometricTrialCardOptions archived{.trialNumber = 5, .isArchived = true};
    auto* discarded = card({}, ForceUnit::newton, archived);
    shoot("isometric_trial_cards_comparison");

    // The selected card's orange border; the badge's orange fill near the top right.
    const QImage selectedPicture = first->grab().toImage();
    // x = 68 is the middle of a card 136 wide, and y = 1 lies just inside its top edge.
    EXPECT_TRUE(near(selectedPicture.pixelColor(68, 1), QColor::fromRgba(0xFFFF9800)));
    // 150 is the widget's width, 136 + 14, so the probed point is (119, 23).
    EXPECT_TRUE(
        near(selectedPicture.pixelColor(150 - 18 - 13, 4 + 13 + 6), QColor::fromRgba(0xFFFF9800)));
    // The discarded card is darker than a plain one.
    const QColor plainFill = selectable->grab().toImage().pixelColor(20, 60);
    const QColor darkFill = discarded->grab().toImage().pixelColor(20, 60);
    EXPECT_LT(darkFill.lightness(), plainFill.lightness());

    QSignalSpy clicks(selectable, &IsometricTrialCardAdvanced::clicked);
    QTest::mouseClick(selectable, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(clicks.count(), 1);
    // The same click at the same point must now emit nothing, so the count stays at 1.
    selectable->setInteractive(false);
    QTest::mouseClick(selectable, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(IsometricTrialCardTest, TheNextCardCountsOnFromTheTrials) {
    // The argument is the number of trials already there, so 3 leads to "Trial #4" and 0 to "Trial
    // #1".
    auto* next = new NextTrialCard(3, false, 1.6, 1.0);
    row_->addWidget(next);
    EXPECT_EQ(next->text(), "Trial #4");
    EXPECT_EQ(NextTrialCard(0, true, 1.6, 1.0).text(), "Trial #1");
    shoot("isometric_next_trial_card");
}

}  // namespace
}  // namespace vg::test
