#include "saving/saving_dialog.h"

#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "saving/cloud_saving_tab.h"
#include "saving/csv_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/saving_flow.h"
#include "widgets/app_theme.h"
#include "widgets/tab_bar_style.h"
#include "widgets/view_dialog_host.h"

namespace vg {

SavingDialog::SavingDialog(SavingServices services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("saving_dialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#saving_dialog { background: %1; border-radius: 8px; }")
                      .arg(QColor::fromRgba(background).name()));
    const auto texts = AppLocalizations::of();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(16);
    tabBar_ = new QTabBar;
    tabBar_->setObjectName(QStringLiteral("saving_tab_bar"));
    tabBar_->setExpanding(true);
    tabBar_->setDrawBase(false);
    tabBar_->addTab(QString::fromStdString(texts->cloudTabLabel()));
    tabBar_->addTab(QString::fromStdString(texts->excelTabLabel()));
    tabBar_->addTab(QString::fromStdString(texts->csvTabLabel()));
    tabBar_->setStyleSheet(tabBarStyle(indicator));
    column->addWidget(tabBar_);

    stack_ = new QStackedWidget;
    cloudTab_ = new CloudSavingTab(services);
    excelTab_ = new ExcelSavingTab(services);
    csvTab_ = new CsvSavingTab(services);
    stack_->addWidget(cloudTab_);
    stack_->addWidget(excelTab_);
    stack_->addWidget(csvTab_);
    column->addWidget(stack_, 1);

    // The CSV tab is never the first one shown.
    const int initial = services.choices.lastSaveWasExcel() ? 1 : 0;
    tabBar_->setCurrentIndex(initial);
    stack_->setCurrentIndex(initial);
    connect(tabBar_, &QTabBar::currentChanged, this, &SavingDialog::handleTabChange);
}

int SavingDialog::currentTabIndex() const {
    return stack_->currentIndex();
}

void SavingDialog::handleTabChange(int index) {
    if (index != stack_->currentIndex())
        stack_->setCurrentIndex(index);
}

void SavingDialog::registerDialog(ViewDialogHost& host, SavingServices services) {
    host.registerDialog(
        QString::fromLatin1(SavingFlow::dialogName),
        {[services](const QVariantMap&) -> QWidget* {
             auto* dialog = new SavingDialog(services);
             // At most 90 % of the window's height.
             if (const QScreen* screen = dialog->screen())
                 dialog->setMaximumHeight(screen->availableGeometry().height() * 9 / 10);
             return dialog;
         },
         true});
    host.registerDialog(QString::fromLatin1(CloudSavingTab::successDialogName),
                        {[&host, services](const QVariantMap&) -> QWidget* {
                             return CloudSavingTab::cloudSaveSuccessDialog(host, services.launcher,
                                                                           services.cloudUrl);
                         },
                         true});
}

}  // namespace vg
