// The administrator menu's service page as the root view wires it: built over the registry's
// services, refused to anyone who is not an administrator.
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

#include "account/organisation_provider.h"
#include "app/service_page_opener.h"
#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "manufacturing/device_serial_programming_section.h"
#include "manufacturing/firmware_update_tab.h"
#include "manufacturing/stlink_bootloader_tab.h"

namespace vg {
namespace {

class ServicePageWiringTest : public test::AppTest {
  protected:
    std::unique_ptr<ServicePageOpener> opener(QStackedWidget& pages) {
        return std::make_unique<ServicePageOpener>(pages, app_->dialogHost(), app_->registry(),
                                                   app_->registry().get<OrganisationProvider>(),
                                                   app_->clock());
    }
};

TEST_F(ServicePageWiringTest, EveryTabGetsItsScreenFromTheRegistry) {
    startApp(options());
    QStackedWidget pages;
    pages.addWidget(new QLabel(QStringLiteral("home")));
    auto open = opener(pages);
    FirmwareUpdatePage page(open->services());
    // Each tab is built when it is shown.
    EXPECT_NE(page.findChild<STLinkBootloaderTab*>(), nullptr);
    EXPECT_EQ(page.findChild<DeviceSerialProgrammingSection*>(), nullptr);
    page.tabs()->setCurrentIndex(1);
    EXPECT_NE(page.findChild<DeviceSerialProgrammingSection*>(), nullptr);
    page.tabs()->setCurrentIndex(2);
    EXPECT_NE(page.findChild<FirmwareUpdateTab*>(), nullptr);
}

TEST_F(ServicePageWiringTest, SomeoneWhoIsNoAdministratorIsRefused) {
    startApp(options());
    ASSERT_FALSE(app_->registry().get<OrganisationProvider>().isAdmin());
    QStackedWidget pages;
    pages.addWidget(new QLabel(QStringLiteral("home")));
    opener(pages)->open();
    EXPECT_EQ(pages.count(), 1);
}

}  // namespace
}  // namespace vg
