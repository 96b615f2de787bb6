#include "manufacturing/firmware_update_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "calibration/calibration_tab.h"
#include "l10n/app_localizations.h"
#include "manufacturing/device_serial_programming_section.h"
#include "manufacturing/firmware_update_tab.h"
#include "manufacturing/label_printing_tab.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/stlink_bootloader_tab.h"
#include "platform/dialog_host.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/tab_bar_style.h"

namespace vg {

namespace {

QWidget* placeholder(const QString& text) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QLabel* note = LabelViewStyle::caption(text);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    layout->addWidget(note);
    return page;
}

// The serial-number section in a scrolling area with a margin of 16.
QWidget* serialNumberTab(const FirmwareUpdatePage::Services& services) {
    if (!services.scanner || !services.serials || !services.viewDialogs)
        return placeholder(QStringLiteral("Serial number programming is not part of this build."));
    auto* section = new DeviceSerialProgrammingSection({services.bootloader.tools,
                                                        *services.scanner,
                                                        services.ports,
                                                        *services.serials,
                                                        services.clock,
                                                        services.userEmail,
                                                        {}},
                                                       *services.viewDialogs);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(section);
    return scroll;
}

QWidget* firmwareTab(const FirmwareUpdatePage::Services& services) {
    if (!services.firmware || !services.viewDialogs)
        return placeholder(QStringLiteral("Firmware upload is not part of this build."));
    return new FirmwareUpdateTab(
        {*services.firmware, services.ports, *services.viewDialogs, services.clock});
}

}  // namespace

FirmwareUpdatePage::FirmwareUpdatePage(Services services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("firmware_update_page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("firmware_update_bar"));
    bar->setStyleSheet(QStringLiteral("QFrame#firmware_update_bar { background: %1; }")
                           .arg(LabelViewStyle::rgb(colors::panel)));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 16, 8);
    auto* back = new QPushButton;
    back->setObjectName(QStringLiteral("firmware_update_back"));
    back->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), 24, Qt::white));
    back->setIconSize(QSize(24, 24));
    back->setFlat(true);
    back->setToolTip(QStringLiteral("Back"));
    barLayout->addWidget(back);
    title_ = LabelViewStyle::text({}, 20, true, QStringLiteral("firmware_update_title"));
    barLayout->addWidget(title_, 1);
    layout->addWidget(bar);
    connect(back, &QPushButton::clicked, this, &FirmwareUpdatePage::closeRequested);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("firmware_update_tabs"));
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setDrawBase(false);
    tabs_->tabBar()->setStyleSheet(tabBarStyle());
    tabs_->addTab(new STLinkBootloaderTab(services.bootloader), QString::fromLatin1(tabLabels[0]));
    tabs_->addTab(serialNumberTab(services), QString::fromLatin1(tabLabels[1]));
    tabs_->addTab(firmwareTab(services), QString::fromLatin1(tabLabels[2]));
    tabs_->addTab(
        new CalibrationTab(services.ports, services.calibration, services.clock, std::nullopt),
        QString::fromLatin1(tabLabels[3]));
    tabs_->addTab(new LabelPrintingTab(services.labels), QString::fromLatin1(tabLabels[4]));
    tabs_->setCurrentIndex(0);
    layout->addWidget(tabs_, 1);
    retranslate();
}

void FirmwareUpdatePage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void FirmwareUpdatePage::retranslate() {
    title_->setText(QString::fromStdString(AppLocalizations::of()->firmwareUpdate()));
}

FirmwareUpdatePage* pushFirmwareUpdatePage(QStackedWidget& pages, bool isAdmin,
                                           FirmwareUpdatePage::Services services) {
    if (!isAdmin) {
        showErrorSnackbar(services.bootloader.dialogs,
                          QStringLiteral("The service page is for administrators only"));
        return nullptr;
    }
    QPointer<QWidget> previous = pages.currentWidget();
    auto* page = new FirmwareUpdatePage(std::move(services));
    pages.addWidget(page);
    pages.setCurrentWidget(page);
    QObject::connect(page, &FirmwareUpdatePage::closeRequested, page, [&pages, page, previous] {
        if (previous)
            pages.setCurrentWidget(previous);
        pages.removeWidget(page);
        page->deleteLater();
    });
    return page;
}

}  // namespace vg
