// The administrator menu's service page as the root view wires it: built over the registry's
// services, refused to anyone who is not an administrator.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "account/organisation_provider.h"
#include "app/service_page_opener.h"
#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "device/firmware/firmware_update_provider.h"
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

    // The started application's service page, over a stack that holds a home page.
    std::unique_ptr<FirmwareUpdatePage> openPage() {
        startApp(options());
        pages_.addWidget(new QLabel(QStringLiteral("home")));
        opener_ = opener(pages_);
        return std::make_unique<FirmwareUpdatePage>(opener_->services());
    }

    QStackedWidget pages_;
    std::unique_ptr<ServicePageOpener> opener_;
};

TEST_F(ServicePageWiringTest, EveryTabGetsItsScreenFromTheRegistry) {
    const std::unique_ptr<FirmwareUpdatePage> shown = openPage();
    FirmwareUpdatePage& page = *shown;
    // Each tab is built when it is shown.
    EXPECT_NE(page.findChild<STLinkBootloaderTab*>(), nullptr);
    EXPECT_EQ(page.findChild<DeviceSerialProgrammingSection*>(), nullptr);
    page.tabs()->setCurrentIndex(1);
    EXPECT_NE(page.findChild<DeviceSerialProgrammingSection*>(), nullptr);
    page.tabs()->setCurrentIndex(2);
    EXPECT_NE(page.findChild<FirmwareUpdateTab*>(), nullptr);
}

// With the installation's defaults (no images beside the executable) and nothing connected, the
// Firmware tab says both where the choice is made and disables what cannot work; every tab is
// pictured.
TEST_F(ServicePageWiringTest, TheFirmwareTabSaysWhatIsMissingWhereTheChoiceIsMade) {
    const std::unique_ptr<FirmwareUpdatePage> shown = openPage();
    FirmwareUpdatePage& page = *shown;
    page.resize(1200, 900);
    page.show();
    const QStringList names{"bootloader", "serial_number", "firmware", "calibration", "label"};
    for (int index = 0; index < page.tabs()->count(); ++index) {
        page.tabs()->setCurrentIndex(index);
        QCoreApplication::processEvents();
        saveScreenshot(page.grab(), QStringLiteral("service_page_") + names[index]);
    }
    page.tabs()->setCurrentIndex(2);
    auto* tab = page.findChild<FirmwareUpdateTab*>();
    ASSERT_NE(tab, nullptr);
    const FirmwareUpdateProvider& firmware = app_->registry().get<FirmwareUpdateProvider>();
    auto* note = tab->findChild<QLabel*>(QStringLiteral("firmware_tab_note"));
    EXPECT_EQ(note->text(), firmware.images().noImagesText());
    EXPECT_TRUE(note->text().contains(
        QDir::toNativeSeparators(QDir(preferences_.path()).filePath(QStringLiteral("firmware")))))
        << note->text().toStdString();
    EXPECT_FALSE(tab->findChild<QPushButton*>(QStringLiteral("firmware_tab_start"))->isEnabled());
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("firmware_tab_update_hint"))->text(),
              QStringLiteral("No device connected"));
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
