/*
 * Puts the manufacturing tools behind five tabs on one page and opens that page for
 * administrators. The constructor moves the services into a shared object and wraps a build
 * function for each tool in a ShownTab. The tab widget's currentChanged signal then tells every
 * ShownTab whether it is the current one, and that call builds or drops the tool.
 * pushFirmwareUpdatePage() puts the page on the window's stack and handles closeRequested, since
 * the page does not remove itself.
 */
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
#include <functional>
#include <memory>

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
    // All four pointers are dereferenced below, so one missing service is enough for the
    // placeholder.
    if (!services.scanner || !services.serials || !services.serialRecords || !services.viewDialogs)
        return placeholder(QStringLiteral("Serial number programming is not part of this build."));
    auto* section = new DeviceSerialProgrammingSection({services.bootloader.tools,
                                                        *services.scanner,
                                                        services.ports,
                                                        *services.serials,
                                                        *services.serialRecords,
                                                        services.clock,
                                                        services.userEmail,
                                                        {}},
                                                       *services.viewDialogs);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the section, so dropping the tab's content deletes both.
    scroll->setWidget(section);
    return scroll;
}

QWidget* firmwareTab(const FirmwareUpdatePage::Services& services) {
    // Both pointers are dereferenced for the tab's services, so either one missing leads to the
    // placeholder.
    if (!services.firmware || !services.viewDialogs)
        return placeholder(QStringLiteral("Firmware upload is not part of this build."));
    return new FirmwareUpdateTab(
        {*services.firmware, services.ports, *services.viewDialogs, services.clock});
}

// A tab whose content is built when the tab is shown: each time it is shown, and dropped when
// it is left (the content's state lives for one visit), or once, on the first showing.
class ShownTab : public QWidget {
  public:
    // The choice matters when a tab is left: eachShowing deletes the content, firstShowing keeps
    // it and its state for the life of the page.
    enum class Lifetime { eachShowing, firstShowing };

    ShownTab(std::function<QWidget*()> build, Lifetime lifetime)
        : build_(std::move(build)), lifetime_(lifetime), layout_(new QVBoxLayout(this)) {
        layout_->setContentsMargins(0, 0, 0, 0);
    }

    // Repeated calls with the same value do nothing more: content is built only when there is
    // none, and dropped only when there is some. A firstShowing tab ignores being left.
    void setCurrent(bool current) {
        if (current && !content_) {
            content_ = build_();
            layout_->addWidget(content_);
        } else if (!current && content_ && lifetime_ == Lifetime::eachShowing) {
            layout_->removeWidget(content_);
            // Deletion waits for the event loop, so the pointer is cleared by hand below.
            // Otherwise a quick return to the tab would still find the old content and build none.
            content_->deleteLater();
            content_ = nullptr;
        }
    }

  private:
    std::function<QWidget*()> build_;
    Lifetime lifetime_;
    QVBoxLayout* layout_;
    // Becomes null by itself if the content is deleted elsewhere; the next showing then builds it
    // again.
    QPointer<QWidget> content_;
};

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
    // Each tab is built when it is first shown, so opening the page detects, scans and
    // fetches nothing for the tabs not looked at. The serial-number section detects the
    // programmer on each visit (a bridge plugged in later needs the tab opened again).
    using Lifetime = ShownTab::Lifetime;
    // The build functions run long after the constructor has returned, so they share ownership of
    // the services. The parameter is moved from here and must not be used below.
    const auto shared = std::make_shared<const Services>(std::move(services));
    // The order must match tabLabels, and there must be a label for each entry, because the loop
    // below pairs them by position: the third entry gets the third label, "Firmware".
    const std::pair<std::function<QWidget*()>, Lifetime> tabs[] = {
        {[shared] { return new STLinkBootloaderTab(shared->bootloader); }, Lifetime::firstShowing},
        {[shared] { return serialNumberTab(*shared); }, Lifetime::eachShowing},
        {[shared] { return firmwareTab(*shared); }, Lifetime::firstShowing},
        {[shared] {
             return new CalibrationTab(shared->ports, shared->calibration, shared->clock,
                                       std::nullopt);
         },
         Lifetime::firstShowing},
        {[shared] { return new LabelPrintingTab(shared->labels); }, Lifetime::firstShowing}};
    int index = 0;
    for (const auto& [build, lifetime] : tabs)
        tabs_->addTab(new ShownTab(build, lifetime), QString::fromLatin1(tabLabels[index++]));
    // Connected after the tabs are added, so adding them builds nothing. On a change from tab 1 to
    // tab 2, tab 1 is told false and drops the serial-number section, while tab 2 is told true and
    // builds its content if this is its first showing. The static cast relies on every page of
    // this widget being a ShownTab.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int current) {
        for (int i = 0; i < tabs_->count(); ++i)
            static_cast<ShownTab*>(tabs_->widget(i))->setCurrent(i == current);
    });
    tabs_->setCurrentIndex(0);
    // The first tab is already current, so no currentChanged arrives for it; without this call it
    // would stay empty until the user left it and came back.
    static_cast<ShownTab*>(tabs_->widget(0))->setCurrent(true);
    layout->addWidget(tabs_, 1);
    retranslate();
}

// A language change while the page is open renews the title. The event still goes on to QWidget.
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
    // Refused before anything is built, so the stack is untouched and the caller must be ready for
    // a null result.
    if (!isAdmin) {
        showErrorSnackbar(services.bootloader.dialogs,
                          QStringLiteral("The service page is for administrators only"));
        return nullptr;
    }
    // Taken before the new page becomes current. It is a guarded pointer because the earlier page
    // may be deleted while this one is open; closing then just removes this page. On an empty
    // stack it is null from the start.
    QPointer<QWidget> previous = pages.currentWidget();
    auto* page = new FirmwareUpdatePage(std::move(services));
    pages.addWidget(page);
    pages.setCurrentWidget(page);
    QObject::connect(page, &FirmwareUpdatePage::closeRequested, page, [&pages, page, previous] {
        if (previous)
            pages.setCurrentWidget(previous);
        // Removing a page from the stack does not delete it. Deletion is deferred because this
        // handler runs inside a signal that the page itself is still emitting.
        pages.removeWidget(page);
        page->deleteLater();
    });
    return page;
}

}  // namespace vg

#include "moc_firmware_update_page.cpp"
