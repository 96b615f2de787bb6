#pragma once

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>

#include "manual_tick_worker.h"
#include "platform/asset_locator.h"
#include "shell/connect_device_dialog.h"
#include "shell/connect_later_btn.h"
#include "shell/connection_box.h"
#include "support/device_link_rig.h"
#include "support/simulated_device_peer.h"
#include "widgets/app_theme.h"
#include "widgets/widget_test_fixture.h"

namespace vg::test {

// The connect dialog over the device link rig: the window's dialog host, the dialog registered
// with it (the rig's connect-dialog double passes the device link's closes on to it), the USB
// poll loop ticked by hand and the Bluetooth scanner over the simulated central.
class ConnectDialogTest : public WidgetTest {
  protected:
    ConnectDialogTest() : rig_(DeviceLinkRig::Choice::recorded, ticks_.factory()) {
        static const int fonts = AppTheme::loadFonts(AssetLocator(QString::fromUtf8(VG_ASSET_DIR)));
        EXPECT_GT(fonts, 0);
        AppTheme::apply(*qApp, 1.0);
        dialog_ = std::make_unique<ConnectDeviceDialog>(*host_, *rig_.facade, rig_.clock);
        rig_.connectDialog.forwardTo = dialog_.get();
    }

    ~ConnectDialogTest() override {
        rig_.connectDialog.forwardTo = nullptr;
        rig_.facade->disconnect();
        host_->closeAllDialogs();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void settle() {
        QCoreApplication::sendPostedEvents();
        for (int level = 0; level < 4; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // Opens the dialog as a control does and returns its frame, once it has come in.
    ConnectDeviceDialogView* open() {
        showConnectDeviceDialog(*host_);
        settle();
        clock_.advance(ConnectDeviceDialog::entrance.barrierFade);
        settle();
        return dialog_->openDialog();
    }
    ConnectionBox* box() const {
        return dialog_->openDialog() != nullptr ? dialog_->openDialog()->box() : nullptr;
    }
    template <typename Tab>
    Tab* tab() const {
        return box() != nullptr ? qobject_cast<Tab*>(box()->currentTab()) : nullptr;
    }
    // Presses the tab's label and lets the switch run out.
    void selectTab(int index) {
        QTest::mouseClick(box()->tabButton(index), Qt::LeftButton);
        settle();
        run(ConnectionBox::switchDuration);
    }

    // One millisecond of the rig's clock; every tenth ends with a tick of the USB poll loop.
    void step() {
        rig_.clock.advance(std::chrono::milliseconds(1));
        if (++elapsedMs_ % 10 == 0)
            ticks_.tick();
        QCoreApplication::sendPostedEvents();
    }
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        for (auto i = limit.count(); i > 0 && !done(); --i)
            step();
        settle();
        return done();
    }
    void run(std::chrono::milliseconds duration) {
        for (auto i = duration.count(); i > 0; --i)
            step();
        settle();
    }

    // A recording of the connected device (or of a device of none) starts in the container.
    void startRecording() {
        const auto connected = rig_.facade->connectedDevice();
        auto device = connected ? std::make_shared<Device>(*connected) : std::make_shared<Device>();
        device->setLastSentSampleRate(
            SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, device->adcType()));
        rig_.container.startLogging(device);
        settle();
    }
    void stopRecording() {
        rig_.container.stopLogging();
        settle();
    }

    void screenshot(const QString& name) {
        settle();
        saveScreenshot(window_->grab(), name);
    }

    static QString text(const QLabel* label) {
        return label != nullptr ? label->text() : QString();
    }
    // Whether the widget is shown within its window.
    static bool shown(const QWidget* widget) {
        return widget != nullptr && widget->isVisibleTo(widget->window());
    }

    ManualTicks ticks_;
    DeviceLinkRig rig_;
    std::unique_ptr<ConnectDeviceDialog> dialog_;
    std::int64_t elapsedMs_ = 0;
};

}  // namespace vg::test
