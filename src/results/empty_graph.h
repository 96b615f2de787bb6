#pragma once

#include <QString>
#include <QWidget>

#include "core/force_unit.h"

namespace vg {

class CloudModelsLocalizations;
class ChartPanel;

// The frame of a chart without data, standing where a graph has nothing to show: empty time
// and force axes (0 to 1000 in the unit) drawn faintly under a box with the message.
class EmptyGraph : public QWidget {
    Q_OBJECT

  public:
    EmptyGraph(ForceUnit unit, const QString& message, const CloudModelsLocalizations& texts,
               QWidget* parent = nullptr);

    ChartPanel* chart() const { return chart_; }
    QString message() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    ChartPanel* chart_;
    QWidget* messageBox_;
};

}  // namespace vg
