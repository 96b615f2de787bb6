#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace vg {

class Clock;
class DeviceManufacturingWorkflowProvider;
class ViewDialogHost;

// The workflow's navigation bar: Back ("Previous"), the error banner, a spinner while the
// calibration check runs, Skip Calibration on the calibration step, and Next ("Complete" on the
// summary, which closes the workflow). On the calibration step Next first asks the cloud
// whether the device is calibrated; while it waits, Next and Skip are disabled and Back stays
// usable.
class NavigationButtons : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* skipDialogName = "workflow_skip_calibration";
    static constexpr std::chrono::milliseconds spinnerFrame{50};

    NavigationButtons(DeviceManufacturingWorkflowProvider& workflow, ViewDialogHost& dialogs,
                      Clock& clock, std::function<void()> complete, QWidget* parent = nullptr);

    bool isProcessing() const { return processing_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* skipButton() const { return skip_; }
    QWidget* errorBanner() const { return banner_; }
    QString errorText() const;
    QWidget* spinner() const { return spinner_; }

    void handleNextButton();
    void skipCalibration();

    // The skip confirmation's content; closes with true for "Skip Calibration".
    static QWidget* skipConfirmation(ViewDialogHost& dialogs);

  private:
    void refresh();
    void setProcessing(bool processing);
    void turnSpinner();
    static QCoro::Task<> checkThenMoveOn(QPointer<NavigationButtons> bar,
                                         QPointer<DeviceManufacturingWorkflowProvider> workflow);
    static QCoro::Task<> confirmSkip(QPointer<NavigationButtons> bar,
                                     QPointer<DeviceManufacturingWorkflowProvider> workflow,
                                     ViewDialogHost& dialogs);

    DeviceManufacturingWorkflowProvider& workflow_;
    ViewDialogHost& dialogs_;
    Clock& clock_;
    std::function<void()> complete_;
    bool processing_ = false;
    double spinnerTurn_ = 0.0;
    QPushButton* back_;
    QWidget* banner_;
    QLabel* bannerText_;
    QLabel* spinner_;
    QPushButton* skip_;
    QPushButton* next_;
};

}  // namespace vg
