/*
 * Drives the overlay messages with a clock the tests advance by hand, and checks how long each one
 * lives, where it sits, how it wraps, its colours and what happens when its window is destroyed
 * first. A message is made either by the error helper, which takes the dialog host, or by the
 * widget's own show call, which takes window, text, kind and clock. Both end up under the
 * fixture's window, where the tests find them again among its children. The colour swatch test at
 * the end needs neither window nor clock.
 */
#include "widgets/overlay_snackbar.h"

#include <QLabel>

#include "platform/dialog_host.h"
#include "widget_test_fixture.h"
#include "widgets/material_color.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class OverlaySnackbarTest : public test::WidgetTest {
  protected:
    // Searches the window's object tree and skips hidden messages. Matches come back in the order
    // of the window's child list, which the first test relies on when it takes index 0 as the
    // older message.
    std::vector<OverlaySnackbar*> visibleMessages() const {
        std::vector<OverlaySnackbar*> visible;
        for (auto* message : window_->findChildren<OverlaySnackbar*>()) {
            if (message->isVisible()) {
                visible.push_back(message);
            }
        }
        return visible;
    }
};

TEST_F(OverlaySnackbarTest, EachMessageLivesThreeSecondsFromItsOwnCall) {
    showErrorSnackbar(*host_, "first");
    clock_.advance(1s);
    showErrorSnackbar(*host_, "second");

    // The first message started at 0 s and the second at 1 s, so they are due to go at 3 s and 4
    // s.
    auto visible = visibleMessages();
    ASSERT_EQ(visible.size(), 2u);
    // Same place, the newest uppermost.
    EXPECT_EQ(visible[0]->geometry().topLeft(), visible[1]->geometry().topLeft());
    // Qt paints sibling widgets in child-list order, so the one with the higher index lies on top.
    const QObjectList& stacking = window_->children();
    EXPECT_LT(stacking.indexOf(visible[0]), stacking.indexOf(visible[1]));
    EXPECT_EQ(visible[1]->message(), "second");

    clock_.advance(1999ms);  // 2.999 s after the first call
    EXPECT_EQ(visibleMessages().size(), 2u);
    clock_.advance(1ms);  // 3 s
    visible = visibleMessages();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]->message(), "second");
    // The clock now stands at 3.999 s, which makes the second message 2.999 s old and still due to
    // show.
    clock_.advance(999ms);
    EXPECT_EQ(visibleMessages().size(), 1u);
    clock_.advance(1ms);  // 4 s after the first call
    EXPECT_TRUE(visibleMessages().empty());
}

TEST_F(OverlaySnackbarTest, SitsCentredNearTheTopAndFollowsTheWindowWidth) {
    const QPointer<OverlaySnackbar> message =
        OverlaySnackbar::show(window_.get(), "Saved", SnackbarType::success, clock_);
    // Half of the 350 px width is 175, so the left edge is 400 - 175 = 225, and 500 - 175 = 325
    // once the window is 1000 wide. No events are processed after the resize, so the message has
    // to move during the resize itself.
    EXPECT_EQ(message->geometry().left(), 800 / 2 - 175);
    EXPECT_EQ(message->geometry().top(), 25);
    EXPECT_EQ(message->width(), 350);
    window_->resize(1000, 600);
    EXPECT_EQ(message->geometry().left(), 1000 / 2 - 175);
    EXPECT_EQ(message->width(), 350);
}

TEST_F(OverlaySnackbarTest, LongMessageWrapsWithinTheBoxWhichGrowsDownwards) {
    // Serves as the yardstick for the height of a message that needs no wrapping.
    const QPointer<OverlaySnackbar> shortMessage =
        OverlaySnackbar::show(window_.get(), "Short", SnackbarType::info, clock_);
    const QString text = QStringLiteral(
        "Firmware update failed: the device stopped answering while the new image was being "
        "written, so please reconnect it and start the update once more.");
    const QPointer<OverlaySnackbar> longMessage =
        OverlaySnackbar::show(window_.get(), text, SnackbarType::error, clock_);
    EXPECT_EQ(longMessage->width(), 350);
    EXPECT_EQ(longMessage->geometry().top(), 25);
    EXPECT_GT(longMessage->height(), shortMessage->height() + 30);
    const QLabel* label = longMessage->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->geometry().right(), longMessage->width());
    // The label keeps the whole text, so the message is wrapped and not shortened.
    EXPECT_EQ(label->text(), text);
    test::WidgetTest::saveScreenshot(window_->grab(), "overlay_long_message");
}

TEST_F(OverlaySnackbarTest, KindsTakeTheirColours) {
    struct Case {
        SnackbarType type;
        QRgb background;
        const char* name;
    };
    for (const Case& c : {Case{SnackbarType::success, 0xFF388E3C, "overlay_success"},
                          Case{SnackbarType::error, 0xFFD32F2F, "overlay_error"},
                          Case{SnackbarType::info, 0xFF354150, "overlay_info"}}) {
        const QPointer<OverlaySnackbar> message =
            OverlaySnackbar::show(window_.get(), "Saved successfully", c.type, clock_);
        EXPECT_EQ(message->type(), c.type);
        const QImage picture = message->grab().toImage();
        // Samples 8 px in from the right edge at mid-height, where the background has to show and
        // not the text.
        const QColor inside = picture.pixelColor(picture.width() - 8, picture.height() / 2);
        EXPECT_TRUE(test::near(inside, QColor::fromRgba(c.background)))
            << c.name << ": " << inside.name().toStdString();
        test::WidgetTest::saveScreenshot(window_->grab(), c.name);
        // Lets this message run out, so that the next kind's screenshot shows only its own.
        clock_.advance(3s);
    }
}

TEST_F(OverlaySnackbarTest, TakesNeitherFocusNorClicks) {
    const QPointer<OverlaySnackbar> message =
        OverlaySnackbar::show(window_.get(), "Hello", SnackbarType::info, clock_);
    // With this attribute Qt hands mouse events to whatever lies beneath the message.
    EXPECT_TRUE(message->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(message->focusPolicy(), Qt::NoFocus);
}

TEST_F(OverlaySnackbarTest, GoesQuietlyWhenTheWindowCloses) {
    OverlaySnackbar::show(window_.get(), "Hello", SnackbarType::info, clock_);
    host_.reset();
    // Destroying the window deletes the message as its child while its removal is still waiting on
    // the clock.
    window_.reset();
    clock_.advance(3s);  // the removal of a destroyed message is dropped
    EXPECT_EQ(clock_.pendingCount(), 0u);
}

TEST(MaterialColorTest, ShadesAreThePrimaryAtReducedOpacity) {
    const ColorSwatch& swatch = materialColor();
    EXPECT_EQ(swatch.primary.rgba(), 0xFF56CEF0u);
    EXPECT_NEAR(swatch.shade(50).alphaF(), 0.1, 0.01);
    EXPECT_NEAR(swatch.shade(500).alphaF(), 0.6, 0.01);
    EXPECT_NEAR(swatch.shade(800).alphaF(), 0.9, 0.01);
    EXPECT_NEAR(swatch.shade(900).alphaF(), 0.9, 0.01);
    // rgb() ignores the alpha channel, so this compares the colour alone.
    EXPECT_EQ(swatch.shade(700).rgb(), swatch.primary.rgb());
}

}  // namespace
}  // namespace vg
