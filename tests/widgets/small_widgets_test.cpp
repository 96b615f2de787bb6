/*
 * Checks the small shared widgets one by one: icons and typefaces, buttons, labels, decorations,
 * selectors, tooltips, overlays and form fields. Each test builds its widget in the fixture's
 * window or a panel of its own, sends it input, and compares texts, sizes, colours and callback
 * results; many also save a picture. Time in the tooltip tests comes from the fixture's clock,
 * which moves when a test advances it, so delays are checked to the millisecond without waiting.
 * The selectors report a tap through a callback and leave the selection to their owner. The last
 * fixture adds a favourites store on its own preferences folder for the button that clears a list.
 */
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "account/favorite_metrics_provider_local.h"
#include "core/errors.h"
#include "shared_widgets_fixture.h"
#include "support/preferences_folder.h"
#include "support/task_result.h"
#include "support/user_click.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/discarded_overlay.h"
#include "widgets/elided_label.h"
#include "widgets/gender_selector.h"
#include "widgets/info_icon_button.h"
#include "widgets/input_decoration.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/ov_button.h"
#include "widgets/ov_form_field.h"
#include "widgets/ov_toggle_button.h"
#include "widgets/stance_picker.h"
#include "widgets/typeface.h"
#include "widgets/untoggle_all_btn.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::near;

// Adds nothing to the shared fixture but a suite name, and serves as the base of the favourites
// fixture below.
class SmallWidgetsTest : public test::SharedWidgetTest {};

TEST_F(SmallWidgetsTest, MaterialIconCodePointsAgreeWithThePackage) {
    // The reference is the file the installed font package puts at this absolute path, so the test
    // fails at once on a machine without the package.
    QFile variables("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
    ASSERT_TRUE(variables.open(QIODevice::ReadOnly))
        << "fonts-material-design-icons-iconfont is missing: run scripts/setup";
    const QString text = QString::fromUtf8(variables.readAll());
    for (const auto& [name, code] : MaterialIcons::codePoints()) {
        // The quotes on both sides of the name keep a short name from matching the end or the
        // beginning of a longer one. The group catches the hexadecimal digits after the colon.
        const QRegularExpression entry("\"" + QRegularExpression::escape(name) +
                                       "\":\\s*([0-9a-f]+)");
        const auto match = entry.match(text);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString();
        // The captured digits have no prefix, so the base 16 must be given for the comparison with
        // the number in the table.
        EXPECT_EQ(match.captured(1).toUInt(nullptr, 16), code) << name.toStdString();
    }
    // These names are used by widgets, and a code of 0 would mean that the table does not know
    // them.
    for (const char* needed : {"info_outline", "help_outline", "warning_amber"})
        EXPECT_NE(MaterialIcons::codePoint(needed), 0u) << needed;
    // The font the build ships draws them.
    const QRawFont icons = QRawFont::fromFont(MaterialIcons::font(24));
    // Qt quietly takes another family when the one asked for is not there. The raw font names the
    // family really in use, so a font that failed to load shows up here.
    EXPECT_EQ(icons.familyName(), MaterialIcons::fontFamily);
    for (const auto& [name, code] : MaterialIcons::codePoints())
        EXPECT_TRUE(icons.supportsCharacter(code)) << name.toStdString();
}

TEST_F(SmallWidgetsTest, MontserratStylesHaveEveryWeightAndThaiAndChineseGlyphs) {
    // The style names come from the font database, so this sees the weights that are really
    // loaded, not ones Qt would imitate.
    const QStringList styles = QFontDatabase::styles("Montserrat");
    for (const char* style :
         {"Thin", "Light", "Regular", "Italic", "Medium", "SemiBold", "Bold", "ExtraBold"})
        EXPECT_TRUE(styles.contains(style)) << style;
    const QString thai = QString::fromUtf8("ผลการกระโดด");
    const QString chinese = QString::fromUtf8("跳跃结果");
    // The helper accepts a glyph from the family or from one of its substitutes, so Montserrat
    // need not contain these scripts itself.
    EXPECT_TRUE(test::everyLetterHasAGlyph(Typeface::font(16, QFont::DemiBold), thai));
    EXPECT_TRUE(test::everyLetterHasAGlyph(Typeface::font(16, QFont::DemiBold), chinese));

    // The panel lives on the stack and the layout makes each label its child, so all of them go
    // when the test ends.
    QWidget panel;
    auto* column = new QVBoxLayout(&panel);
    for (const QString& text : {thai, chinese, QStringLiteral("Montserrat Bold 700")}) {
        auto* label = new QLabel(text);
        label->setFont(Typeface::font(16, QFont::Bold));
        column->addWidget(label);
    }
    auto* italic = new QLabel("Select tags...");
    italic->setFont(Typeface::font(13, QFont::Normal, true));
    column->addWidget(italic);
    panel.setPalette(AppTheme::palette());
    panel.setAutoFillBackground(true);
    panel.resize(300, 160);
    grabbed(panel, "typeface_thai_chinese");
}

TEST_F(SmallWidgetsTest, OvButtonSizesColoursAndDisabledPresses) {
    // What one of the two button sizes must measure, in pixels except for the weight.
    struct Case {
        bool small;
        int width, height, radius, pixels;
        QFont::Weight weight;
    };
    int presses = 0;
    for (const Case c : {Case{false, 150, 55, 15, 15, QFont::Bold},
                         Case{true, 110, 35, 10, 13, QFont::DemiBold}}) {
        // The button is destroyed at the end of each pass and leaves its parent window then, so
        // the two sizes never lie over each other.
        OvButton button(
            "Apply to all", [&] { ++presses; }, c.small, window_.get());
        button.show();
        EXPECT_EQ(button.size(), QSize(c.width, c.height));
        EXPECT_EQ(button.radius(), c.radius);
        EXPECT_EQ(button.font().pixelSize(), c.pixels);
        EXPECT_EQ(button.font().weight(), c.weight);
        EXPECT_EQ(button.elevation(), 5);
        const QImage picture = grabbed(button, c.small ? "ov_button_small" : "ov_button");
        // Three pixels below the top edge, at half the width, there is neither text nor rounded
        // corner. In the large button, 55 high with 15 pixel letters, the text starts about 20
        // pixels down, so the pixel shows the plain fill.
        EXPECT_TRUE(near(picture.pixelColor(c.width / 2, 3), QColor(0xF4, 0x74, 0x3B)));
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    // One press for each of the two sizes.
    EXPECT_EQ(presses, 2);

    // Giving no callback is what disables the button; there is no separate switch for it.
    OvButton disabled("Save", nullptr, false, window_.get());
    disabled.show();
    EXPECT_FALSE(disabled.isEnabled());
    EXPECT_EQ(disabled.elevation(), 1);
    const QImage grey = grabbed(disabled, "ov_button_disabled");
    EXPECT_TRUE(near(grey.pixelColor(75, 3), QColor(0x9E, 0x9E, 0x9E)));
    QTest::mouseClick(&disabled, Qt::LeftButton);
    EXPECT_EQ(presses, 2);
}

TEST_F(SmallWidgetsTest, ElidedLabelShowsItsCutTextWholeAsTheTooltip) {
    const QString text = QStringLiteral("Nie znaleziono urządzeń w pobliżu");
    ElidedLabel label(text, window_.get());
    // 80 pixels are too few for this text, while the height is taken from the label's own hint.
    label.setGeometry(10, 10, 80, label.sizeHint().height());
    label.show();
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
    EXPECT_EQ(label.toolTip(), text);

    // Given its whole width it shows the whole text, and the tooltip goes.
    label.resize(label.sizeHint());
    // This holds only if sizeHint measures the full text. A hint for the cut text would keep the
    // label at its cut width for good.
    EXPECT_EQ(label.text(), text);
    EXPECT_TRUE(label.toolTip().isEmpty());

    // A tooltip of the owner's own stays whether the text is cut or not.
    label.setToolTip(QStringLiteral("Devices in reach"));
    // Back at 80 pixels the text is cut again, which would set the tooltip to the full text if the
    // owner had not given one.
    label.resize(80, label.height());
    EXPECT_EQ(label.toolTip(), QStringLiteral("Devices in reach"));
    // A new text is cut afresh as well, and that path must leave the owner's tooltip alone too.
    label.setFullText(QStringLiteral("Keine Geräte in der Nähe gefunden"));
    EXPECT_EQ(label.toolTip(), QStringLiteral("Devices in reach"));
    grabbed(*window_, QStringLiteral("elided_label_cut"));
}

TEST_F(SmallWidgetsTest, BoxDecorationShadowIsOptional) {
    const OvBoxDecoration standard = ovBoxDecoration();
    EXPECT_EQ(standard.borderRadius, 10);
    EXPECT_EQ(standard.color, QColor(0x35, 0x41, 0x50));
    QWidget panel(window_.get());
    panel.setObjectName("panel");
    standard.applyTo(panel);
    // The cast gives null both for no effect and for an effect of another kind, so the assertion
    // must come before the pointer is used.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(panel.graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0, 0x45));
    EXPECT_EQ(shadow->offset(), QPointF(0, 3));
    EXPECT_EQ(shadow->blurRadius(), 6);
    // Applied to the same panel, a decoration without shadow must also remove the earlier one. Qt
    // deletes an effect that is taken off its widget, so the shadow pointer must not be used from
    // here on.
    ovBoxDecoration({.borderRadius = 24, .withShadow = false}).applyTo(panel);
    EXPECT_EQ(panel.graphicsEffect(), nullptr);
    EXPECT_TRUE(panel.styleSheet().contains("border-radius: 24px"));
}

TEST_F(SmallWidgetsTest, GenderSelectorShowsTheGivenGenderAndReportsTaps) {
    // Shared by both selectors through their callbacks and declared before them, so it outlives
    // them.
    std::vector<Gender> chosen;
    GenderSelector none(
        std::nullopt, [&](Gender g) { chosen.push_back(g); }, window_.get());
    none.show();
    for (Gender g : {Gender::male, Gender::female, Gender::other})
        EXPECT_FALSE(none.button(g)->isSelected());
    EXPECT_EQ(none.button(Gender::female)->text(), "Female");
    grabbed(none, "gender_selector_none");
    QTest::mouseClick(none.button(Gender::other), Qt::LeftButton);
    EXPECT_EQ(chosen, std::vector<Gender>{Gender::other});
    // The owner decides: a tap alone selects nothing.
    EXPECT_FALSE(none.button(Gender::other)->isSelected());

    GenderSelector female(
        Gender::female, [&](Gender g) { chosen.push_back(g); }, window_.get());
    female.show();
    EXPECT_TRUE(female.button(Gender::female)->isSelected());
    EXPECT_EQ(female.button(Gender::female)->labelColor(), QColor(Qt::black));
    EXPECT_FALSE(female.button(Gender::male)->isSelected());
    // An alpha of 8 bits cannot hold 0.7 exactly: 178 / 255 is 0.698 and 179 / 255 is 0.702, hence
    // the margin.
    EXPECT_NEAR(female.button(Gender::male)->labelColor().alphaF(), 0.7, 0.01);
    // Tapping the gender already selected is reported like any other tap.
    QTest::mouseClick(female.button(Gender::female), Qt::LeftButton);
    EXPECT_EQ(chosen.back(), Gender::female);
    grabbed(female, "gender_selector_female");
}

// An explanation icon takes its presses like a button: a press on its box, by a user or sent to
// the box itself, explains at once and never reaches the card or row around the icon, and the
// explanation stays while the pointer rests on the icon.
TEST_F(SmallWidgetsTest, AnExplanationIconsPressIsItsOwn) {
    // A card that acts on every press that reaches it.
    class Card : public QWidget {
      public:
        using QWidget::QWidget;
        // Counts presses and releases alike, so one whole click that got through would add two.
        int presses = 0;

      protected:
        // Qt passes a mouse event that a child ignores on to its parent, which is how a press not
        // taken by the icon would end up here.
        void mousePressEvent(QMouseEvent*) override { ++presses; }
        void mouseReleaseEvent(QMouseEvent*) override { ++presses; }
    };
    auto* card = new Card(window_.get());
    card->setGeometry(0, 0, 400, 300);
    // The icons are children of the card, so an event they let through would reach it, and they
    // take the fixture's clock for their delays.
    auto* info = new InfoIconButton("Peak force reached during the concentric phase.", clock_,
                                    "info_outline", 16, InfoIconButton::defaultColor(), 24, card);
    auto* warning = new WarningIcon("Take-off detected late.", 18, clock_, card);
    info->move(40, 40);
    warning->move(200, 200);
    card->show();
    // The list type is written out because the two pointers have different classes, from which no
    // common type could be deduced.
    for (ExplanationIcon* icon : std::initializer_list<ExplanationIcon*>{info, warning}) {
        SCOPED_TRACE(icon->metaObject()->className());
        EXPECT_EQ(icon->cursor().shape(), Qt::PointingHandCursor);
        // Puts the pointer in a corner away from both icons, so that no hovering keeps the
        // explanation open during the first half.
        QTest::mouseMove(window_->windowHandle(), QPoint(390, 10));
        // Sent to the icon itself while the pointer stays away: the explanation opens at once and
        // closes when the time for a tap has run out.
        QTest::mouseClick(icon, Qt::LeftButton);
        EXPECT_TRUE(icon->tooltip()->isTooltipVisible());
        clock_.advance(ConstrainedTooltip::tapShowTime);
        EXPECT_FALSE(icon->tooltip()->isTooltipVisible());

        // This click brings the pointer onto the icon. The explanation then outlasts 2000 ms, far
        // more than a tap alone allows, and goes once the pointer has left and the exit delay has
        // passed.
        ASSERT_TRUE(test::clickAsUser(*icon));
        EXPECT_TRUE(icon->tooltip()->isTooltipVisible());
        clock_.advance(2000ms);
        EXPECT_TRUE(icon->tooltip()->isTooltipVisible());
        QTest::mouseMove(window_->windowHandle(), QPoint(390, 10));
        clock_.advance(ConstrainedTooltip::exitDelay);
        EXPECT_FALSE(icon->tooltip()->isTooltipVisible());
        // Checked after both kinds of click, so neither may have reached the card.
        EXPECT_EQ(card->presses, 0);
    }
}

TEST_F(SmallWidgetsTest, TooltipWaitsOnTheClockStaysAfterATapAndHidesAfterLeaving) {
    InfoIconButton info("Peak force reached during the concentric phase.", clock_, "info_outline",
                        16, InfoIconButton::defaultColor(), 24, window_.get());
    WarningIcon warning("Take-off detected late.", 18, clock_, window_.get());
    info.move(40, 40);
    warning.move(200, 200);
    info.show();
    warning.show();
    // A tooltip with the time the pointer must rest before it opens; the two icons differ in this.
    struct Case {
        ConstrainedTooltip* tip;
        std::chrono::milliseconds wait;
    };
    for (const Case c : {Case{info.tooltip(), 500ms}, Case{warning.tooltip(), 300ms}}) {
        // The hover and press events go to the icon label inside, as the tooltip follows its
        // child's events.
        QWidget* child = c.tip->findChild<QLabel*>("icon");
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(child, &enter);
        // Stops one millisecond short and then takes the last one: for the first icon the tooltip
        // is closed at 499 ms and open at 500 ms.
        clock_.advance(c.wait - 1ms);
        EXPECT_FALSE(c.tip->isTooltipVisible());
        clock_.advance(1ms);
        EXPECT_TRUE(c.tip->isTooltipVisible());
        EXPECT_LE(c.tip->tooltipLabel()->width(), 300);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(child, &leave);
        // Leaving works the same way, open at 99 ms and closed at 100 ms.
        clock_.advance(99ms);
        EXPECT_TRUE(c.tip->isTooltipVisible());
        clock_.advance(1ms);
        EXPECT_FALSE(c.tip->isTooltipVisible());

        // A press opens the tooltip without the hover wait and keeps it for 700 ms. The button is
        // still held when it closes, so the time runs from the press and not from the release.
        QTest::mousePress(child, Qt::LeftButton);
        EXPECT_TRUE(c.tip->isTooltipVisible());
        clock_.advance(699ms);
        EXPECT_TRUE(c.tip->isTooltipVisible());
        clock_.advance(1ms);
        EXPECT_FALSE(c.tip->isTooltipVisible());
        QTest::mouseRelease(child, Qt::LeftButton);
    }
    // The doubled negation asks for preferBelow to be true: the info icon opens its tooltip below,
    // the warning icon above.
    EXPECT_FALSE(info.tooltip()->options().preferBelow == false);
    EXPECT_FALSE(warning.tooltip()->options().preferBelow);

    // A long message wraps at the maximum width.
    ConstrainedTooltip wide(new QLabel("?"), QString(40, 'w') + " " + QString(60, 'x'), clock_,
                            {.maxWidth = 250}, window_.get());
    wide.show();
    // A press saves advancing the clock through the hover wait. The message can break at its one
    // space, between 40 and 60 letters.
    QTest::mousePress(wide.findChild<QLabel*>(), Qt::LeftButton);
    EXPECT_EQ(wide.tooltipLabel()->width(), 250);
    grabbed(*wide.tooltipLabel(), "constrained_tooltip");
}

TEST_F(SmallWidgetsTest, DiscardedOverlayTakesNoSpaceUntilDiscarded) {
    QWidget stack(window_.get());
    stack.resize(600, 400);
    stack.setPalette(AppTheme::palette());
    stack.setAutoFillBackground(true);
    int restores = 0;
    DiscardedOverlay withOffset(
        &stack, false, [&] { ++restores; }, "Jump discarded", "Restore trial", 75);
    stack.show();
    EXPECT_FALSE(withOffset.isVisible());
    // Without a discarded trial the overlay is not just hidden but has no size, so it cannot cover
    // or push anything.
    EXPECT_EQ(withOffset.size(), QSize(0, 0));

    withOffset.setDiscarded(true);
    EXPECT_TRUE(withOffset.isVisible());
    // The offset, the last constructor argument, is the distance from the top, while the width
    // follows the 600 pixels of the stack.
    EXPECT_EQ(withOffset.geometry().top(), 75);
    EXPECT_EQ(withOffset.width(), 600);
    const QRect card = withOffset.card()->geometry();
    // QRect::center rounds down: a card 300 wide at 150 covers 150 to 449 and gives 299, so one
    // pixel is allowed.
    EXPECT_NEAR(card.center().x(), 300, 1);
    QTest::mouseClick(withOffset.restoreButton(), Qt::LeftButton);
    // The button calls the owner back; the test hides the overlay itself further down.
    EXPECT_EQ(restores, 1);
    grabbed(stack, "discarded_overlay_offset");
    // Takes the first overlay away before the second is placed and photographed on the same stack.
    withOffset.setDiscarded(false);

    DiscardedOverlay centred(&stack, true, nullptr, "Swing discarded", "Restore swing");
    // The card's geometry is relative to its overlay, so the overlay's position is added to
    // compare it with the stack.
    const QRect placed = centred.card()->geometry().translated(centred.pos());
    // The expected centre is (400 - 80) / 2 = 160, which is 40 pixels above the middle of the
    // stack at 200.
    EXPECT_NEAR(placed.center().y(), (400 - 80) / 2, 1);
    EXPECT_NEAR(placed.center().x(), 300, 1);
    grabbed(stack, "discarded_overlay_centred");
}

TEST_F(SmallWidgetsTest, StancePickerListsTheStancesAndReportsAChoice) {
    std::vector<Stance> chosen;
    StancePicker picker(
        Stance::LEFT, [&](Stance s) { chosen.push_back(s); }, window_.get());
    picker.show();
    QComboBox* combo = picker.comboBox();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Dual");
    // The stances are listed as dual, left, right, so the given left stance is index 1 and the 2
    // sent below means right.
    EXPECT_EQ(combo->currentIndex(), 1);
    // Emitting the signal runs what is connected to it without opening the list, and does not
    // itself move the current index.
    emit combo->activated(2);
    EXPECT_EQ(chosen, std::vector<Stance>{Stance::RIGHT});
    // The picker shows what it is given.
    EXPECT_EQ(combo->currentIndex(), 1);
    grabbed(picker, "stance_picker");
}

TEST_F(SmallWidgetsTest, OvFormFieldFiltersCountsAndValidates) {
    OvFormField* field =
        ovFormField("Athlete name (required)", KeyboardType::name,
                    {.maxLength = 50,
                     .validator = [](const QString& text) -> std::optional<QString> {
                         // A text of spaces alone counts as empty. No value returned means that
                         // the text is valid.
                         if (text.trimmed().isEmpty())
                             return QString("Required");
                         return std::nullopt;
                     }},
                    window_.get());
    field->resize(320, 80);
    field->show();
    EXPECT_EQ(field->edit()->font().pixelSize(), 10);
    EXPECT_EQ(field->counterText(), "0/50");
    // The message is read after validate() has run, and a later successful run must leave it empty
    // again.
    EXPECT_FALSE(field->validate());
    EXPECT_EQ(field->errorText(), "Required");
    QTest::keyClicks(field->edit(), "Ada");
    EXPECT_EQ(field->counterText(), "3/50");
    EXPECT_TRUE(field->validate());
    EXPECT_EQ(field->errorText(), "");
    grabbed(*field, "ov_form_field");
    // Deleting a child before its parent is fine in Qt, as it takes itself out of the parent's
    // list and is not deleted twice.
    delete field;
}

TEST_F(SmallWidgetsTest, InputDecorationOutlinesAndGreysItsLabelOnRequest) {
    const InputDecoration plain = inputDecorationForFields("Device", "Select a device");
    const InputDecoration grey = inputDecorationForFields("Device", "Select a device", true);
    EXPECT_EQ(plain.label, "Device");
    EXPECT_EQ(plain.hint, "Select a device");
    // The third argument changes the colour of the label.
    EXPECT_NE(plain.labelColor, grey.labelColor);
    EXPECT_EQ(plain.hintColor, QColor(0x9E, 0x9E, 0x9E));
    // Compared as one exact string, so even a change of order or spacing in the style sheet fails
    // here.
    EXPECT_EQ(plain.fieldStyleSheet(),
              "border: 1px solid #000000; border-radius: 4px; padding: 12px 10px;");
}

class UntoggleAllTest : public SmallWidgetsTest {
  protected:
    UntoggleAllTest() {
        // Starts the loading of the favourites and runs the pending events, so that the lists are
        // filled before a test body reads them.
        test::TaskResult<void> ready(favourites_.ensureInitialized());
        QCoreApplication::processEvents();
    }
    // Must stay declared before the favourites: members are built in this order, and the provider
    // takes its preferences from the folder. In reverse, the provider is destroyed first, while
    // the folder still exists.
    test::PreferencesFolder folder_;
    FavoriteMetricsProviderLocal favourites_{folder_.preferences()};
};

TEST_F(UntoggleAllTest, ClearsTheListOfTheJumpOrIsometricAndRefusesOtherTypes) {
    // An empty list at the start would make the check after the click pass without anything having
    // been cleared.
    ASSERT_FALSE(favourites_.jumpMetrics(JumpType::cmj, Stance::DUAL).empty());
    // Kept for comparison: the button names one jump type and one stance, and this list of another
    // pair must survive the click.
    const MetricKeyList sjSingle = favourites_.jumpMetrics(JumpType::sj, Stance::LEFT);
    UntoggleAllBtn cmj(AnalysisType::jump, JumpType::cmj, Stance::DUAL, favourites_, window_.get());
    cmj.show();
    EXPECT_EQ(cmj.text(), "Untoggle All");
    grabbed(cmj, "untoggle_all");
    QTest::mouseClick(&cmj, Qt::LeftButton);
    EXPECT_TRUE(favourites_.jumpMetrics(JumpType::cmj, Stance::DUAL).empty());
    EXPECT_EQ(favourites_.jumpMetrics(JumpType::sj, Stance::LEFT), sjSingle);

    // CMRJ has no list: nothing of any other list changes.
    const SelectedJumpMetrics before = favourites_.selectedJumpMetrics();
    // No parent is given and nothing is shown, as clearFavourites is called directly instead of
    // through a click.
    UntoggleAllBtn cmrj(AnalysisType::jump, JumpType::cmrj, Stance::DUAL, favourites_);
    cmrj.clearFavourites();
    EXPECT_EQ(favourites_.selectedJumpMetrics(), before);

    favourites_.toggleSelectedIsometricMetric("peak_force");
    // The jump type and stance must be passed here too, although it is the isometric list that is
    // emptied.
    UntoggleAllBtn isometric(AnalysisType::isometric, JumpType::cmj, Stance::DUAL, favourites_);
    isometric.clearFavourites();
    EXPECT_TRUE(favourites_.selectedIsometricMetrics().selectedIsometricMetrics.empty());

    for (AnalysisType other : {AnalysisType::pogo, AnalysisType::golf})
        try {
            UntoggleAllBtn refused(other, JumpType::cmj, Stance::DUAL, favourites_);
            // Reached when the constructor returns instead of throwing, so a missing exception
            // counts as a failure.
            ADD_FAILURE() << "built for another analysis type";
        } catch (const ArgumentError& error) {
            EXPECT_STREQ(error.what(),
                         "UntoggleAllBtn can only be used with isometric or jump analysis types.");
        }
}

}  // namespace
}  // namespace vg
