#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>

#include "saving/saving_services.h"

class QStackedLayout;
class QTabBar;

namespace vg {

class ClockAnimation;
class CloudSavingTab;
class CsvSavingTab;
class ExcelSavingTab;

// The one place from which finished results leave the application: a panel with the cloud,
// workbook ("Excel") and CSV tabs. It opens on the workbook tab when the last successful save
// of the process went to a workbook, else on the cloud tab; the tabs keep their state while
// the dialog is open and close it themselves after a successful cloud or workbook save. A tab
// change cross-fades the two views; the dialog is at most 90 % as high as the window it is
// shown in, following the window's resizes.
class SavingDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb background = 0xFF354150;
    static constexpr QRgb indicator = 0xFF56CEF0;
    static constexpr std::chrono::milliseconds fadeDuration{200};

    explicit SavingDialog(SavingServices services, QWidget* parent = nullptr);

    // Registers the dialog under SavingFlow::dialogName, so that the results pages open it
    // through the dialog host.
    static void registerDialog(ViewDialogHost& host, SavingServices services);

    int currentTabIndex() const;
    QTabBar* tabBar() const { return tabBar_; }
    CloudSavingTab* cloudTab() const { return cloudTab_; }
    ExcelSavingTab* excelTab() const { return excelTab_; }
    CsvSavingTab* csvTab() const { return csvTab_; }
    // The view of a tab (0 cloud, 1 workbook, 2 CSV).
    QWidget* tabView(int index) const;
    // The cross-fade of the last tab change.
    const ClockAnimation& fade() const { return *fade_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void handleTabChange(int index);
    void applyFade(double progress);
    void followWindow();
    void applyHeightCap();

    QTabBar* tabBar_;
    QStackedLayout* stack_;
    ClockAnimation* fade_;
    int current_ = 0;
    // The view fading out, while the fade runs.
    QPointer<QWidget> outgoing_;
    QPointer<QWidget> window_;
    CloudSavingTab* cloudTab_;
    ExcelSavingTab* excelTab_;
    CsvSavingTab* csvTab_;
};

}  // namespace vg
