#pragma once

#include <QWidget>
#include <array>

#include "mfg_services/manufacturing_step.h"

class QFrame;
class QLabel;

namespace vg {

class DeviceManufacturingWorkflowProvider;

// One entry of the workflow's sidebar: a circle with the step's number (a check mark once the
// step is completed), the label, and "Completed" under it for a completed step. The current
// entry is framed in the accent colour. A click asks for its step.
class StepItem : public QWidget {
    Q_OBJECT

  public:
    StepItem(ManufacturingStep step, int number, QWidget* parent = nullptr);

    void setState(bool current, bool completed);
    ManufacturingStep step() const { return step_; }
    bool isCurrent() const { return current_; }
    bool isCompleted() const { return completed_; }
    QString label() const;
    // What the circle shows: the number, or a check mark.
    QString circleText() const;

    // The sidebar labels in step order.
    static const std::array<const char*, 8> labels;

  signals:
    void tapped(ManufacturingStep step);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    ManufacturingStep step_;
    int number_;
    bool current_ = false;
    bool completed_ = false;
    QLabel* circle_;
    QLabel* label_;
    QLabel* note_;
};

// The column of the eight step entries, 220 wide, scrolling vertically; a short line joins
// two entries, green when the upper one is completed. Any entry opens its step at any time.
class StepperSidebar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int sidebarWidth = 220;

    explicit StepperSidebar(DeviceManufacturingWorkflowProvider& workflow,
                            QWidget* parent = nullptr);

    StepItem* item(ManufacturingStep step) const;

  private:
    void refresh();

    DeviceManufacturingWorkflowProvider& workflow_;
    std::array<StepItem*, 8> items_{};
    std::array<QFrame*, 7> connectors_{};
};

}  // namespace vg
