#pragma once

#include <QWidget>

#include "platform/clock.h"

class QLabel;
class QGraphicsOpacityEffect;

namespace vg {

class ForceDataContainer;
class InfoIconButton;
class JumpReadinessGauge;
class OvBox;

// The readiness row of a live page's button row: a panel with the instruction over the
// readiness gauge, and to its right an explanation icon. Drawn at full opacity while recording
// and at half opacity otherwise. Subclasses observe their readiness provider and hand its state
// to showFeedback() in refresh().
class LiveFeedbackRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int labelWidth = 200;
    static constexpr int labelPixels = 16;
    static constexpr QRgb labelColor = 0xFFF5F5F5;
    // The information icon beside the panel: white at 38 %, a little stronger than the
    // shared default.
    static constexpr QRgb infoColor = 0x61FFFFFF;
    static constexpr int infoSize = 18;

    QString instruction() const;
    double rowOpacity() const;
    JumpReadinessGauge* gauge() const { return gauge_; }
    OvBox* panel() const { return panel_; }
    InfoIconButton* info() const { return info_; }

  protected:
    // `namePrefix` names the panel (<prefix>_panel) and the label (<prefix>_label). The row
    // follows the recording and the language; subclasses call refresh() once they are built.
    LiveFeedbackRow(ForceDataContainer& container, Clock& clock, const QString& namePrefix,
                    QWidget* parent);

    // Puts the provider's state into the row.
    virtual void refresh() = 0;
    void showFeedback(const QString& instruction, const QString& tooltip, double percentage);
    const ForceDataContainer& container() const { return container_; }

  private:
    void fitLabel();

    ForceDataContainer& container_;
    OvBox* panel_;
    QLabel* label_;
    JumpReadinessGauge* gauge_;
    InfoIconButton* info_;
    QGraphicsOpacityEffect* opacity_;
};

}  // namespace vg
