// The connect dialog's frame: each opening starts on the USB tab with empty lists, the one
// reference closes exactly the dialog it opened, the tab bar's labels, the connect-device
// button of the live views.
#include <QPushButton>

#include "connect_dialog_fixture.h"
#include "core/debug_log.h"
#include "device/device_connection_provider.h"
#include "shell/connect_action_button.h"
#include "shell/connect_device_btn.h"
#include "shell/connect_device_dropdown.h"
#include "shell/connection_tab_ble.h"
#include "shell/connection_tab_sim.h"
#include "shell/connection_tab_usb.h"
#include "support/task_result.h"
#include "widgets/clock_animation.h"
#include "widgets/dialog_barrier.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::ConnectDialogTest;

// The dialog's name as a QString, so that it can be compared directly with the names the host
// lists.
const QString kConnectDialogName = QString::fromLatin1(ConnectDeviceDialog::dialogName);

TEST_F(ConnectDialogTest, EveryOpeningStartsOnTheUsbTabWithEmptyLists) {
    // A search before the opening found a port; the opening empties the list again.
    test::SimulatedSerialPortEnumerator& ports = rig_.ports;
    SerialPortInfo info;
    info.name = "/dev/ttyUSB0";
    info.usbSerial = "PL-R010124-0001";
    ports.addPort(info);
    // The provider is passed as a parameter and not captured: a coroutine's parameters live in its
    // own frame, while captures stay in the lambda object, a temporary that is gone after this
    // statement although the scan may still be suspended.
    test::TaskResult<bool> scan([](DeviceConnectionProvider& facade) -> QCoro::Task<bool> {
        co_await facade.scanForUsbPorts();
        co_return true;
    }(*rig_.facade));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan.isDone(); }, 10'000));
    // The list must really hold a port here, or the check for an empty list after the opening
    // would pass without anything having been cleared.
    ASSERT_EQ(rig_.facade->usbProvider().availablePorts().size(), 1u);

    // Two rounds: the first opens after a search, the second after a round that ended on the
    // simulated tab, so neither old results nor the old tab may carry over.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ConnectDeviceDialogView* view = open();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->width(), 360);
        EXPECT_EQ(host_->openDialogs(), QStringList{kConnectDialogName});
        EXPECT_TRUE(rig_.facade->usbProvider().availablePorts().empty());
        EXPECT_TRUE(rig_.facade->bleScanner().scanResults().empty());
        EXPECT_EQ(box()->currentIndex(), ConnectionBox::usbTab);
        ConnectionTabUsb* usb = tab<ConnectionTabUsb>();
        ASSERT_NE(usb, nullptr);
        EXPECT_EQ(usb->dropdown()->count(), 0);
        EXPECT_EQ(usb->dropdown()->hint(), "No devices found");
        EXPECT_FALSE(usb->connectBtn()->isEnabled());
        if (opening == 0)
            screenshot("connect_dialog_usb_empty");
        // Another tab chosen in this opening is not where the next one starts.
        selectTab(ConnectionBox::simTab);
        ASSERT_NE(tab<ConnectionTabSim>(), nullptr);
        // Connect later closes the dialog without a connection, so the next round starts with none
        // open.
        QTest::mouseClick(tab<ConnectionTabSim>()->connectLaterBtn(), Qt::LeftButton);
        settle();
        EXPECT_TRUE(host_->openDialogs().isEmpty());
    }
}

// The dialog comes in over 200 ms (the barrier fades in, the panel eases up in 100 ms on a
// decelerating curve) and a tab change slides the highlight for 300 ms, easing in and out.
TEST_F(ConnectDialogTest, TheDialogComesInAndTheTabsSwitchOnTheClock) {
    // Opened by the plain call and not through open(), which would advance the clock past the fade
    // and leave no running animation to look at.
    showConnectDeviceDialog(*host_);
    settle();
    ASSERT_NE(box(), nullptr);
    auto* barrier = qobject_cast<DialogBarrier*>(dialog_->openDialog()->parentWidget());
    ASSERT_NE(barrier, nullptr);
    // Holds a reference to the live animation, so isRunning() is read at the moment of the check
    // and not when the table was built.
    struct Motion {
        const char* what;
        const ClockAnimation& animation;
        std::chrono::milliseconds duration;
        QEasingCurve::Type curve;
    };
    const Motion opening[] = {
        {"barrier fade", barrier->fade(), 200ms, QEasingCurve::InOutQuad},
        {"panel inset", barrier->inset(), 100ms, QEasingCurve::OutCubic},
    };
    for (const Motion& m : opening) {
        SCOPED_TRACE(m.what);
        EXPECT_TRUE(m.animation.isRunning());
        EXPECT_EQ(m.animation.duration(), m.duration);
        EXPECT_EQ(m.animation.curve().type(), m.curve);
    }
    // 60 of the 200 ms have passed, so the barrier must still be lighter than its final alpha of
    // 0x8A.
    clock_.advance(60ms);
    EXPECT_LT(barrier->currentColor().alpha(), 0x8A);
    screenshot("connect_dialog_coming_in");
    // The last frame falls at the first frame time past the duration.
    clock_.advance(140ms + ClockAnimation::frame);
    EXPECT_FALSE(barrier->fade().isRunning());
    EXPECT_FALSE(barrier->inset().isRunning());
    // Black at alpha 0x8A in ARGB order; together with a rise of 0 this is the resting state of
    // the opening.
    EXPECT_EQ(barrier->currentColor().rgba(), 0x8A000000u);
    EXPECT_EQ(barrier->currentRise(), 0);

    // Another tab: the highlight slides from USB to Bluetooth, the new tab shows at once.
    QWidget* indicator = box()->tabIndicator();
    const QRect usbPlace = box()->tabButton(ConnectionBox::usbTab)->geometry();
    const QRect blePlace = box()->tabButton(ConnectionBox::bleTab)->geometry();
    EXPECT_EQ(indicator->geometry(), usbPlace);
    QTest::mouseClick(box()->tabButton(ConnectionBox::bleTab), Qt::LeftButton);
    settle();
    // The tab switch runs on the rig's clock, which run() advances, while the opening above ran on
    // the fixture's clock_. Advancing the wrong one would leave the highlight where it is.
    const Motion switching{"tab switch", box()->tabSwitch(), ConnectionBox::switchDuration,
                           QEasingCurve::InOutQuad};
    EXPECT_TRUE(switching.animation.isRunning());
    EXPECT_EQ(switching.animation.duration(), 300ms);
    EXPECT_EQ(switching.animation.curve().type(), switching.curve);
    ASSERT_NE(tab<ConnectionTabBle>(), nullptr);
    // The label sizes change places at the click and do not wait for the highlight to arrive.
    EXPECT_EQ(box()->tabButton(ConnectionBox::bleTab)->font().pixelSize(), 13);
    EXPECT_EQ(box()->tabButton(ConnectionBox::usbTab)->font().pixelSize(), 12);
    // Halfway through the 300 ms, the highlight must lie strictly between the two labels.
    run(150ms);
    EXPECT_GT(indicator->x(), usbPlace.x());
    EXPECT_LT(indicator->x(), blePlace.x());
    screenshot("connect_dialog_switching_tabs");
    // 150 + 150 ms is the full duration, and one frame more is needed because the motion ends on
    // the first frame after it.
    run(150ms + ClockAnimation::frame);
    EXPECT_FALSE(switching.animation.isRunning());
    EXPECT_EQ(indicator->geometry(), blePlace);
    screenshot("connect_dialog_ble_settled");
}

TEST_F(ConnectDialogTest, TheTabLabelsSizeByTabAndSelection) {
    open();
    const auto pixels = [&](int index) { return box()->tabButton(index)->font().pixelSize(); };
    EXPECT_EQ(box()->tabButton(ConnectionBox::usbTab)->text(), "USB");
    EXPECT_EQ(box()->tabButton(ConnectionBox::bleTab)->text(), "Bluetooth");
    EXPECT_EQ(box()->tabButton(ConnectionBox::simTab)->text(), "Simulated devices");
    EXPECT_EQ(pixels(ConnectionBox::usbTab), 13);
    EXPECT_EQ(pixels(ConnectionBox::bleTab), 12);
    // The label of the simulated devices stays at 10 pixels whether chosen or not; the other two
    // go from 12 to 13 when they are chosen.
    EXPECT_EQ(pixels(ConnectionBox::simTab), 10);
    EXPECT_TRUE(box()->tabButton(ConnectionBox::usbTab)->styleSheet().contains("#ffffff"));
    selectTab(ConnectionBox::bleTab);
    EXPECT_EQ(pixels(ConnectionBox::usbTab), 12);
    EXPECT_EQ(pixels(ConnectionBox::bleTab), 13);
    EXPECT_EQ(pixels(ConnectionBox::simTab), 10);
    EXPECT_TRUE(box()->tabButton(ConnectionBox::usbTab)->styleSheet().contains("rgba"));
    ASSERT_NE(tab<ConnectionTabBle>(), nullptr);
    selectTab(ConnectionBox::simTab);
    EXPECT_EQ(pixels(ConnectionBox::simTab), 10);
    ASSERT_NE(tab<ConnectionTabSim>(), nullptr);
    // Each tab has a choice of its own: the new simulated tab chose afresh.
    EXPECT_EQ(tab<ConnectionTabSim>()->picker().chosenSimDevice()->name(), "Stadex");
}

TEST_F(ConnectDialogTest, TheTabLabelsAndLinksFitInEveryLanguage) {
    const Locale locales[] = {Locale("cs"), Locale("de"), Locale("en"), Locale("es"),
                              Locale("fi"), Locale("fr"), Locale("it"), Locale("pl"),
                              Locale("th"), Locale("tr"), Locale("zh"), Locale("zh", {}, "TW")};
    for (const Locale& locale : locales) {
        SCOPED_TRACE(locale.toString());
        // The language is loaded before the dialog opens, so its labels are built and laid out
        // with these texts from the start.
        scope_.load(locale);
        open();
        // USB comes last on purpose: the checks after the loop need it as the current tab, since
        // tab() returns null for any other type.
        for (int index : {ConnectionBox::bleTab, ConnectionBox::simTab, ConnectionBox::usbTab}) {
            selectTab(index);
            for (int i = 0; i < ConnectionBox::tabCount; ++i) {
                QPushButton* button = box()->tabButton(i);
                // All labels are measured again after each selection, because the chosen one may
                // grow. The 8 pixels are kept free beside the text: a label 80 wide needs a button
                // of at least 88.
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8,
                          button->width())
                    << button->text().toStdString();
            }
        }
        ConnectionTabUsb* usb = tab<ConnectionTabUsb>();
        ASSERT_NE(usb, nullptr);
        // The two buttons are cast to their common base because a braced list in a range-for needs
        // one element type.
        for (QPushButton* button : {static_cast<QPushButton*>(usb->scanBtn()),
                                    static_cast<QPushButton*>(usb->connectBtn())}) {
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                << button->text().toStdString();
        }
        if (locale.toString() == "de")
            screenshot("connect_dialog_usb_de");
        host_->closeAllDialogs();
        settle();
    }
    // Leaves English loaded again after the last language of the list.
    scope_.load(Locale("en"));
}

TEST_F(ConnectDialogTest, ASecondOpeningReplacesTheReferenceAndACloseRemovesOnlyThatDialog) {
    ConnectDeviceDialogView* first = open();
    // The first dialog is still open, so the host now lists the same name twice; only the
    // reference tells the two apart.
    ConnectDeviceDialogView* second = open();
    ASSERT_NE(first, second);
    EXPECT_EQ(host_->openDialogs(), (QStringList{kConnectDialogName, kConnectDialogName}));
    EXPECT_EQ(dialog_->openDialog(), second);

    // Closes by the reference and not by the name, so the second dialog goes and the first, which
    // bears the same name, stays.
    dialog_->closeConnectDeviceDialog();
    settle();
    EXPECT_EQ(host_->openDialogs(), QStringList{kConnectDialogName});
    EXPECT_EQ(host_->topDialog(), first);
    EXPECT_FALSE(dialog_->holdsRoute());
    // The reference is gone: a second close leaves the first dialog open.
    dialog_->closeConnectDeviceDialog();
    EXPECT_EQ(host_->openDialogs(), QStringList{kConnectDialogName});
    // The first dialog can no longer be reached through the reference, so it is closed through the
    // host.
    host_->closeTopDialog();
}

TEST_F(ConnectDialogTest, AConnectionEndingAfterConnectLaterClosesNoOtherDialog) {
    open();
    selectTab(ConnectionBox::simTab);
    QTest::mouseClick(tab<ConnectionTabSim>()->connectBtn(), Qt::LeftButton);
    settle();
    // The rig's clock has not moved since the click, which holds the connection in its connecting
    // state for the steps that follow.
    ASSERT_TRUE(rig_.facade->isConnecting());
    EXPECT_TRUE(tab<ConnectionTabSim>()->connectBtn()->isBusy());
    EXPECT_FALSE(tab<ConnectionTabSim>()->connectBtn()->isEnabled());
    // The dialog goes away, but the attempt runs on without it; its end must then find nothing to
    // close.
    QTest::mouseClick(tab<ConnectionTabSim>()->connectLaterBtn(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(host_->openDialogs().isEmpty());
    // Something else opens meanwhile.
    test::TaskResult<bool> other([](DialogHost& host) -> QCoro::Task<bool> {
        QString message = QStringLiteral("Saved");
        co_await host.showSuccessDialog(std::move(message));
        co_return true;
    }(*host_));
    settle();
    ASSERT_EQ(host_->openDialogs(), QStringList{"success_dialog"});

    // The capture starts before the clock moves, so the message written when the connection
    // completes falls within it.
    DebugLog::Capture log;
    rig_.advance(1s);
    settle();
    EXPECT_TRUE(rig_.facade->isConnected());
    // The close was in fact requested once. The success dialog survives because the reference is
    // empty, not because nobody asked.
    EXPECT_EQ(rig_.connectDialog.closes, 1);
    EXPECT_EQ(host_->openDialogs(), QStringList{"success_dialog"});
    EXPECT_TRUE(log.contains("[ConnectDeviceDialog] The connect dialog is no longer open"));
    EXPECT_FALSE(dialog_->holdsRoute());
    host_->closeTopDialog();
}

TEST_F(ConnectDialogTest, TheConnectDeviceButtonFollowsTheConnectionAndOpensTheDialog) {
    // A local child of the fixture's window: it is destroyed at the end of the test body, before
    // the window, and takes itself off its parent.
    ConnectDeviceBtn button(*rig_.facade, *host_, window_.get());
    button.move(20, 20);
    button.show();
    settle();
    EXPECT_EQ(button.height(), 40);
    EXPECT_EQ(button.text(), "Connect device");
    EXPECT_TRUE(button.isEnabled());
    rig_.connectSimulated("Stadex");
    // While connected, the button only becomes disabled; its text stays the same.
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.text(), "Connect device");
    rig_.facade->disconnect();
    rig_.advance(1ms);
    EXPECT_FALSE(rig_.facade->isConnected());
    EXPECT_TRUE(button.isEnabled());
    // The grabbed corner of 260 by 80 holds the button, which sits at (20, 20) and is 40 high.
    saveScreenshot(window_->grab(QRect(0, 0, 260, 80)), "connect_device_btn");

    QTest::mouseClick(&button, Qt::LeftButton);
    settle();
    // The button opens the same registered dialog as showConnectDeviceDialog, again starting on
    // the USB tab.
    EXPECT_EQ(host_->openDialogs(), QStringList{kConnectDialogName});
    EXPECT_EQ(box()->currentIndex(), ConnectionBox::usbTab);
}

}  // namespace
}  // namespace vg
