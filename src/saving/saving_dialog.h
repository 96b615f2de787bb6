#pragma once

#include <QWidget>

#include "saving/saving_services.h"

class QStackedWidget;
class QTabBar;

namespace vg {

class CloudSavingTab;
class CsvSavingTab;
class ExcelSavingTab;

// The one place from which finished results leave the application: a panel with the cloud,
// workbook ("Excel") and CSV tabs. It opens on the workbook tab when the last successful save
// of the process went to a workbook, else on the cloud tab; the tabs keep their state while
// the dialog is open and close it themselves after a successful cloud or workbook save.
class SavingDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb background = 0xFF354150;
    static constexpr QRgb indicator = 0xFF56CEF0;

    explicit SavingDialog(SavingServices services, QWidget* parent = nullptr);

    // Registers the dialog under SavingFlow::dialogName, so that the results pages open it
    // through the dialog host.
    static void registerDialog(ViewDialogHost& host, SavingServices services);

    int currentTabIndex() const;
    QTabBar* tabBar() const { return tabBar_; }
    CloudSavingTab* cloudTab() const { return cloudTab_; }
    ExcelSavingTab* excelTab() const { return excelTab_; }
    CsvSavingTab* csvTab() const { return csvTab_; }

  private:
    void handleTabChange(int index);

    QTabBar* tabBar_;
    QStackedWidget* stack_;
    CloudSavingTab* cloudTab_;
    ExcelSavingTab* excelTab_;
    CsvSavingTab* csvTab_;
};

}  // namespace vg
