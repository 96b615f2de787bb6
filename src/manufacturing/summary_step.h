#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/device_type.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vg {

class Clock;
class DeviceManufacturingWorkflowProvider;

// One line of the summary's configuration card: icon, label, value and, when ok, a green
// check mark at its end.
class SummaryRow : public QWidget {
  public:
    SummaryRow(char32_t icon, const QString& label, const QString& value, bool ok,
               QWidget* parent = nullptr);

    QString label() const { return label_; }
    QString value() const { return value_; }
    bool isOk() const { return ok_; }

  private:
    QString label_;
    QString value_;
    bool ok_;
};

// The workflow's last step. A finished device (every required step done) gets "Manufacturing
// Complete", the green ring, the time it was completed and the next steps; any other gets
// "Manufacturing Incomplete" and the list of the required steps that are missing or failed, so
// a device is never reported ready that is not. Both show the lines of what the run achieved
// (the firmware test's outcome among them), "Configure Another Device" (the run starts over)
// and a close button that ends the workflow without asking.
class SummaryStep : public QWidget {
    Q_OBJECT

  public:
    SummaryStep(DeviceManufacturingWorkflowProvider& workflow, Clock& clock,
                std::function<void()> closeWorkflow, QWidget* parent = nullptr);

    // "Stadex", …; "Not selected" without a type.
    static QString getDeviceName(const std::optional<DeviceType>& type);
    // "2024-03-05 09:07".
    static QString formatDateTime(const QDateTime& time);

    // "Installed", "Not verified", "Not uploaded" or "Not required" for the firmware of the
    // device now in the workflow.
    static QString firmwareText(const DeviceManufacturingWorkflowProvider& workflow);
    // "Not run", "Passed", "Failed", "Cancelled", "Could not run" or "Not required" for the
    // firmware integration test of the device now in the workflow.
    static QString firmwareTestText(const DeviceManufacturingWorkflowProvider& workflow);
    // "Serial Number: not programmed", … for each unfinished required step.
    static QStringList unfinishedLines(const DeviceManufacturingWorkflowProvider& workflow);

    QList<SummaryRow*> rows() const;
    QString completedAtText() const;
    QString headingText() const;
    QString subtitleText() const;
    // The lines of the missing and failed steps; empty for a finished device.
    QStringList unfinishedTexts() const;
    bool showsNextSteps() const;
    QPushButton* configureAnotherButton() const { return another_; }
    QPushButton* closeButton() const { return close_; }

  private:
    void rebuild();
    QWidget* buildConfiguration();
    QWidget* buildCompletedAt();
    QWidget* buildNextSteps();
    QWidget* buildUnfinished();

    DeviceManufacturingWorkflowProvider& workflow_;
    Clock& clock_;
    std::function<void()> closeWorkflow_;
    QVBoxLayout* rowsLayout_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* ring_ = nullptr;
    QWidget* unfinished_ = nullptr;
    QLabel* unfinishedList_ = nullptr;
    QWidget* completedAtBox_ = nullptr;
    QWidget* nextSteps_ = nullptr;
    QLabel* completedAt_ = nullptr;
    QPushButton* another_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace vg
