// The compact card of one jump: its height by method and unit, title with stance, the near-SJ
// warning, its states in comparison mode and its size at large text scales.
#include "results/jump_result_card.h"

#include <QLabel>

#include "platform/asset_locator.h"
#include "support/jump_test_records.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// A jump as the analysis gives it (heights in metres).
std::shared_ptr<SingleJumpResult> jump(Json metrics = Json::object(),
                                       const std::string& type = "CMJ",
                                       const std::string& stance = "dual_leg",
                                       Json annotations = Json::object()) {
    // Set after the caller's annotations, so these three win over entries of the same name, while
    // others such as the countermovement depth pass through.
    annotations["jump_type"] = type;
    annotations["leg_stance"] = stance;
    annotations["takeoff_time"] = 3.0;
    const Json map = {{"plot_start_index", 1920},
                      {"plot_last_index", 3840},
                      {"plot_annotations", annotations},
                      {"metric_table", metrics}};
    return std::make_shared<SingleJumpResult>(SingleJumpResult::fromJson(
        map, 0, false, "PL-1", "test", 960, Date(std::chrono::seconds(1'700'000'000))));
}

// Cards measure and draw text, so fonts and theme are in place before a test body builds one.
class JumpResultCardTest : public test::WidgetTest {
  protected:
    JumpResultCardTest() {
        // A fixture is constructed for each test; the static variable makes the fonts load once
        // per process, and the cast to void keeps the unused value from raising a warning.
        static const int fonts = AppTheme::loadFonts(AssetLocator(QString::fromUtf8(VG_ASSET_DIR)));
        (void)fonts;
        AppTheme::apply(*qApp, 1.0);
        test::loadJumpDefinitions();
    }

    JumpResultCard* card(std::shared_ptr<SingleJumpResult> result,
                         JumpResultCard::Options options) {
        auto* shown = new JumpResultCard(std::move(result), options, window_.get());
        shown->move(20, 20 + 100 * static_cast<int>(window_->children().size() % 5));
        shown->show();
        return shown;
    }
};

TEST_F(JumpResultCardTest, TheHeightComesByNetImpulseElseByFlightTimeInTheUnitChosen) {
    struct Case {
        Json metrics;
        DistanceUnit unit;
        const char* value;
        const char* unitText;
        const char* method;
    };
    // With both heights given, net impulse wins. Values are in metres: 0.4523 is 45.23 cm and
    // shows as 45.2, and 0.30 / 0.0254 is 11.81 inches and shows as 11.8. With neither, the card
    // shows zero and names flight time.
    const Case cases[] = {
        {Json{{"jump_height_ni", 0.4523}, {"jump_height_ft", 0.47}}, DistanceUnit::meters, "0.452",
         " m", "ni"},
        {Json{{"jump_height_ni", 0.4523}}, DistanceUnit::cm, "45.2", " cm", "ni"},
        {Json{{"jump_height_ft", 0.30}}, DistanceUnit::inches, "11.8", "\"", "ft"},
        {Json::object(), DistanceUnit::meters, "0.000", " m", "ft"},
        {Json::object(), DistanceUnit::cm, "0.0", " cm", "ft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Without a parent and not shown: the texts are ready once the constructor is done.
        JumpResultCard shown(jump(c.metrics), {.unit = c.unit});
        EXPECT_EQ(shown.heightValueText(), c.value);
        EXPECT_EQ(shown.unitText(), c.unitText);
        EXPECT_EQ(shown.methodText(), c.method);
    }
}

TEST_F(JumpResultCardTest, TitleNamesTheTypeAndASingleLegStance) {
    JumpResultCard dual(jump(Json{{"rsi", 0.52}}), {});
    EXPECT_EQ(dual.titleText(), "CMJ");
    EXPECT_EQ(dual.rsiText(), "0.52 RSI");
    JumpResultCard left(jump(Json::object(), "SJ", "left_leg"), {});
    EXPECT_EQ(left.titleText(), "SJ - left");
    JumpResultCard right(jump(Json::object(), "DJ", "right_leg"), {});
    EXPECT_EQ(right.titleText(), "DJ - right");
}

TEST_F(JumpResultCardTest, AShallowCountermovementWarnsOfTheSquatJumpThreshold) {
    struct Case {
        double depth;
        const char* type;
        bool warns;
    };
    // With a threshold of 10, a depth of 12 is close enough to warn, 20 is well clear and 9 is
    // below it. An SJ at 12 does not warn, so the type counts too.
    for (const Case& c : {Case{12.0, "CMJ", true}, Case{20.0, "CMJ", false},
                          Case{9.0, "CMJ", false}, Case{12.0, "SJ", false}}) {
        SCOPED_TRACE(c.depth);
        JumpResultCard shown(
            jump(Json::object(), c.type, "dual_leg",
                 {{"countermovement_depth_percent", c.depth}, {"sj_threshold_used", 10.0}}),
            {});
        EXPECT_EQ(shown.showsNearSjWarning(), c.warns);
        if (c.warns) {
            // Read just when a warning is due, as the result is dereferenced. The depth keeps one
            // decimal and the threshold has none.
            EXPECT_EQ(*shown.nearSjWarning(),
                      "Near SJ threshold: 12.0% dip\n(10% threshold for CMJ classification)");
        }
    }
    // Not in comparison mode's cards.
    JumpResultCard comparing(
        jump(Json::object(), "CMJ", "dual_leg",
             {{"countermovement_depth_percent", 12.0}, {"sj_threshold_used", 10.0}}),
        {.comparisonMode = true});
    // The same values warned above, so the mode alone hides the text.
    EXPECT_FALSE(comparing.showsNearSjWarning());
}

TEST_F(JumpResultCardTest, TheCardGrowsWithTheTextScaleUpToItsLimit) {
    JumpResultCard live(jump(), {.maxTextScale = 1.6, .textScale = 2.0});
    // The scale used is the smaller of the two, 1.6: 110 × 1.6 is 176 and 88 × 1.6 is 140.8.
    EXPECT_EQ(live.cardSize(), QSizeF(176, 140.8));
    // The widget is 14 px wider than the card it draws, and its height is the card's rounded to
    // whole pixels, 140.8 to 141.
    EXPECT_EQ(live.width(), 176 + 14);
    EXPECT_EQ(live.height(), 141);
    JumpResultCard picker(jump(), {.maxTextScale = 1.0, .textScale = 2.0});
    EXPECT_EQ(picker.cardSize(), QSizeF(110, 88));
    // A text scale below 1 does not shrink the card, which stays at 110 × 88.
    JumpResultCard small(jump(), {.maxTextScale = 1.6, .textScale = 0.8});
    EXPECT_EQ(small.cardSize(), QSizeF(110, 88));
}

TEST_F(JumpResultCardTest, StatesAreDrawnAsThePickerAndTheLiveRowShowThem) {
    window_->resize(700, 300);
    const Json metrics = {{"jump_height_ni", 0.4523}, {"rsi", 0.52}};
    int x = 10;
    // Sets the cards in one row, 6 px apart, by moving the shared x on past each card's width; a
    // wider card therefore cannot cover the next.
    const auto place = [&](JumpResultCard* shown) {
        shown->move(x, 20);
        shown->show();
        x += shown->width() + 6;
        return shown;
    };
    JumpResultCard* plain = place(new JumpResultCard(jump(metrics), {}, window_.get()));
    JumpResultCard* chosen = place(
        new JumpResultCard(jump(metrics), {.chosen = true, .withShadow = true}, window_.get()));
    JumpResultCard* selected = place(new JumpResultCard(
        jump(metrics),
        {.comparisonMode = true, .selectedForComparison = true, .comparisonOrder = 1},
        window_.get()));
    JumpResultCard* blocked =
        place(new JumpResultCard(jump(metrics, "SJ", "left_leg"),
                                 {.comparisonMode = true, .canBeSelected = false}, window_.get()));
    auto archived = jump(metrics);
    archived->isArchived = true;
    JumpResultCard* dark = place(new JumpResultCard(archived, {}, window_.get()));
    // The samples below come from this one picture, where window positions are pixel positions as
    // long as the device pixel ratio is 1.
    const QImage picture = window_->grab().toImage();
    saveScreenshot(QPixmap::fromImage(picture), QStringLiteral("jump_result_cards"));

    // Panel fill inside the plain card; the orange border of a selected one; darkened cards.
    const auto at = [&](JumpResultCard* shown, int dx, int dy) {
        return picture.pixelColor(shown->x() + dx, shown->y() + dy);
    };
    EXPECT_TRUE(test::near(at(plain, 6, 80), QColor(0x35, 0x41, 0x50)));
    EXPECT_TRUE(test::near(at(chosen, 6, 80), QColor(0x35, 0x41, 0x50)));
    // 55 is half the 110 px card width, and 1 lands on the border along the top edge.
    EXPECT_TRUE(test::near(at(selected, 55, 1), QColor(0xFF, 0x98, 0x00)));
    const QColor faded = at(blocked, 6, 80);
    // Just darker than the panel fill is asked for, not an exact shade.
    EXPECT_LT(faded.lightness(), QColor(0x35, 0x41, 0x50).lightness());
    const QColor darkened = at(dark, 6, 80);
    EXPECT_LT(darkened.lightness(), QColor(0x35, 0x41, 0x50).lightness());
}

}  // namespace
}  // namespace vg
