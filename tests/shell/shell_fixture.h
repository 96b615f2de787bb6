#pragma once

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "account/locale_provider.h"
#include "device/force_data_container.h"
#include "live/cop_conditions_manager.h"
#include "platform/asset_locator.h"
#include "shell/shell_services.h"
#include "shell/update_status.h"
#include "support/account_rig.h"
#include "support/device_link_rig.h"
#include "widgets/shared_widgets_fixture.h"

namespace vg::test {

// An update status the test sets.
class SettableUpdateStatus final : public UpdateStatus {
  public:
    bool required = false;
    QString current = QStringLiteral("2.8.0");
    QString latest = QStringLiteral("2.8.0");
    int launches = 0;

    bool isUpdateRequired() const override { return required; }
    QString currentVersion() const override { return current; }
    QString currentVersionWithBuild() const override { return current + QStringLiteral(" (77)"); }
    QString latestRecommendedVersion() const override { return latest; }
    void launchAppOrPlayStore() override { ++launches; }
    void announce() { emit changed(); }
};

// The shell's views over the real providers: the device link of a simulated computer with the
// real analysis choice, the sign-in session and organisation against vg-cloud in-process, the
// user settings, the balance conditions and the window's dialog host.
class ShellTest : public SharedWidgetTest {
  protected:
    ShellTest()
        : account_(clock_),
          device_(DeviceLinkRig::Choice::real),
          cop_(device_.preferences),
          assets_(QStringLiteral(VG_ASSET_DIR)),
          locale_(device_.preferences, assets_, [](const QString&) {}) {
        // The catalogues follow the chosen language, as the application has them.
        QObject::connect(&locale_, &LocaleProvider::changed, &locale_,
                         [this] { scope_.load(locale_.locale()); });
    }

    ~ShellTest() override {
        // The views go before the providers they observe.
        host_.reset();
        const QList<QWidget*> views =
            window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(views);
    }

    ShellServices& services() {
        if (!services_) {
            services_ = std::make_unique<ShellServices>(ShellServices{
                .container = device_.container,
                .devices = *device_.facade,
                .choice = device_.choiceProvider,
                .userSettings = device_.settings,
                .locale = locale_,
                .auth = account_.auth(),
                .organisation = account_.organisation(),
                .copConditions = cop_,
                .updates = updates_,
                .dialogs = *host_,
                .crashReporter = account_.crashReporter,
                .clock = clock_,
                .assets = assets_,
                .jumpInstructions = std::nullopt,
                .supportEmail = QStringLiteral("support@vigrant.example"),
                .version = QStringLiteral("2.8.0"),
                .adminActions = {
                    .manufacturingWorkflow = [this] { adminPresses_ << "manufacturing"; },
                    .accessoryLabels = [this] { adminPresses_ << "accessory labels"; },
                    .firmwareUpdatePage = [this] { adminPresses_ << "firmware page"; },
                    .firmwareUpdateDialog = [this] { adminPresses_ << "firmware dialog"; },
                    .testLogisticsLabel = [this] { adminPresses_ << "test label"; },
                },
                .livePlotColumn = {},
                .csvSavingTab = {},
                .isometricMinForceSlider = {},
            });
        }
        return *services_;
    }

    // Puts the view into the window, laid out at the size.
    template <typename View>
    View* place(View* view, QSize size = {}) {
        view->setParent(window_.get());
        if (size.isValid())
            view->resize(size);
        else
            view->adjustSize();
        view->show();
        QApplication::processEvents();
        return view;
    }

    void signIn(const QString& email, const QString& password) {
        account_.signIn(email, password);
        account_.waitForOrganisation();
        AccountRig::settle();
    }

    // Starts a recording of the connected device.
    void startRecording() {
        device_.container.startLogging(device_.facade->connectedDevice());
        device_.advance(std::chrono::milliseconds(100));
    }

    // A plate of one or two channels that sends samples of its own, as the test gives them.
    std::shared_ptr<Device> handDevice(bool twoChannels = true) {
        auto device = std::make_shared<Device>();
        device->deviceType = DeviceType::plate;
        device->serialNumber = twoChannels ? "PL-HAND-0002" : "PL-HAND-0001";
        device->setLastSentSampleRate(
            SampleRate{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530});
        return device;
    }

    void stopRecording() {
        device_.container.stopLogging();
        device_.advance(std::chrono::milliseconds(100));
    }

    AccountRig account_;
    DeviceLinkRig device_;
    CopConditionsManager cop_;
    SettableUpdateStatus updates_;
    AssetLocator assets_;
    LocaleProvider locale_;
    std::unique_ptr<ShellServices> services_;
    // The service entries the menu ran, in order.
    QStringList adminPresses_;
};

}  // namespace vg::test
