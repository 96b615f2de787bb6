#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QCoreApplication>
#include <QMouseEvent>
#include <memory>
#include <vector>

#include "live/live_jump_analysis_provider.h"
#include "live_views/live_view_services.h"
#include "live_views/results_navigation.h"
#include "platform/asset_locator.h"
#include "support/device_link_rig.h"
#include "support/jump_test_records.h"
#include "support/manual_jump_analysis_executor.h"
#include "support/recording_feed.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_panel.h"

namespace vg::test {

// A live page in a shown window over the device link of one computer (simulated devices, the
// real choice provider) on a manual clock, with the live jump analysis answered by the test,
// the results navigation recording what it pushes, and the dialog host recording what the
// views ask for.
class LiveViewTest : public WidgetTest {
  protected:
    LiveViewTest() {
        static const int fonts = AppTheme::loadFonts(AssetLocator(QString::fromUtf8(VG_ASSET_DIR)));
        (void)fonts;
        AppTheme::apply(*qApp, 1.0);
        loadJumpDefinitions();
        window_->resize(1200, 800);
        auto executor = std::make_unique<ManualJumpAnalysisExecutor>();
        worker_ = executor.get();
        liveJump_ = std::make_unique<LiveJumpAnalysisProvider>(
            rig_.container, rig_.choiceProvider, rig_.clock, nullptr, std::move(executor));
    }

    ~LiveViewTest() override {
        // The views go before the providers they observe.
        page_.reset();
        qDeleteAll(pushedPages_);
        QCoreApplication::sendPostedEvents();
    }

    LiveViewServices services() {
        return LiveViewServices{.devices = *rig_.facade,
                                .container = rig_.container,
                                .choice = rig_.choiceProvider,
                                .settings = rig_.settings,
                                .dialogs = *viewDialogs_,
                                .liveJump = *liveJump_,
                                .navigation = navigation_,
                                .clock = rig_.clock,
                                .crashReporter = &rig_.crashReporter,
                                .showConnectDeviceDialog = [this] { ++connectDialogs_; }};
    }

    // Shows the widget in the window, filling it.
    template <typename View>
    View* show(View* view) {
        page_.reset(view);
        view->setParent(window_.get());
        view->setGeometry(window_->rect());
        view->show();
        settle();
        return view;
    }

    // Shows the widget inside a holder that fills the window, so that a widget that hides
    // itself stays hidden.
    template <typename View>
    View* showInside(View* view) {
        auto* holder = new QWidget;
        view->setParent(holder);
        show(holder);
        view->move(10, 10);
        return view;
    }

    // Delivers the container's queued events and lays the window out.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    // Starts a recording of `device` straight in the container.
    void startRecording(const std::shared_ptr<const Device>& device) {
        rig_.container.startLogging(device);
        settle();
    }
    void stopRecording() {
        rig_.container.stopLogging();
        settle();
    }

    // The connected simulated device as the container's recording device.
    std::shared_ptr<const Device> connectedPlate() {
        rig_.connectSimulated("Stadex");
        settle();
        return rig_.facade->connectedDevice();
    }

    QPixmap grabWindow() { return window_->grab(); }

    // Moves the pointer over the middle of the chart's plot, taps there and lets the pointer
    // leave: whether the trackball showed after the move alone, and after the leave.
    struct TrackballAfterTap {
        bool afterHover = false;
        bool afterLeave = false;
    };
    static TrackballAfterTap tapChartThenLeave(ChartPanel& chart) {
        QWidget* viewport = chart.chartView()->viewport();
        const QPoint at = viewport->mapFrom(&chart, chart.plotArea().center().toPoint());
        const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, {});
            QApplication::sendEvent(viewport, &event);
        };
        TrackballAfterTap result;
        send(QEvent::MouseMove, Qt::NoButton, {});
        result.afterHover = chart.isTrackballShown();
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton, {});
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(viewport, &leave);
        result.afterLeave = chart.isTrackballShown();
        return result;
    }

    DeviceLinkRig rig_{DeviceLinkRig::Choice::real};
    ManualJumpAnalysisExecutor* worker_ = nullptr;
    std::unique_ptr<LiveJumpAnalysisProvider> liveJump_;
    std::vector<QWidget*> pushedPages_;
    ResultsNavigation navigation_{rig_.clock, rig_.container,
                                  [this](QWidget* page) { pushedPages_.push_back(page); }};
    int connectDialogs_ = 0;
    // The views' dialog host: the recording one, or the window's (host_) for real dialogs.
    ViewDialogHost* viewDialogs_ = &rig_.dialogs;
    std::unique_ptr<QWidget> page_;
};

}  // namespace vg::test
