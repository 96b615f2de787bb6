#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLabel;

namespace vg {

class BuildSettingsRow;
class ChoiceProvider;
class CopConditionsManager;

// A small on/off switch, 20 high: on, thumb 0xFF56CEF0 on its track at 30 %; off, a
// light-grey thumb on a grey track at 50 %.
class ConditionSwitch : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr QRgb onColor = 0xFF56CEF0;

    explicit ConditionSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {34, 20}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The target time of the balance test: 5 to 60 s in steps of 5, saved at once.
class CopTargetTimeSlider : public QWidget {
    Q_OBJECT

  public:
    explicit CopTargetTimeSlider(CopConditionsManager& conditions, QWidget* parent = nullptr);

    BuildSettingsRow* row() const { return row_; }

  private:
    void follow();

    CopConditionsManager& conditions_;
    BuildSettingsRow* row_;
};

// The three test conditions as rows of icon, label and switch: eyes closed, unstable surface,
// secondary task. Usable during a recording.
class CopConditionsWidget : public QWidget {
    Q_OBJECT

  public:
    explicit CopConditionsWidget(CopConditionsManager& conditions, QWidget* parent = nullptr);

    ConditionSwitch* eyesClosedSwitch() const { return eyes_; }
    ConditionSwitch* unstableSurfaceSwitch() const { return surface_; }
    ConditionSwitch* secondaryTaskSwitch() const { return task_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void follow();
    void fitLabels();
    ConditionSwitch* addRow(const QString& name, const QString& icon, QLabel*& label);

    CopConditionsManager& conditions_;
    QLabel* eyesLabel_ = nullptr;
    QLabel* surfaceLabel_ = nullptr;
    QLabel* taskLabel_ = nullptr;
    ConditionSwitch* eyes_;
    ConditionSwitch* surface_;
    ConditionSwitch* task_;
};

// The balance settings of the settings column (target time and conditions in a standard
// panel); only on the balance tab.
class CopSettingsBox : public QWidget {
    Q_OBJECT

  public:
    CopSettingsBox(ChoiceProvider& choice, CopConditionsManager& conditions,
                   QWidget* parent = nullptr);

  private:
    ChoiceProvider& choice_;
};

// The conditions alone on 0xFF252F39 (radius 8, margin 12), for the saving views; only while
// the balance type is chosen.
class CopSettingsBoxSimple : public QWidget {
    Q_OBJECT

  public:
    CopSettingsBoxSimple(ChoiceProvider& choice, CopConditionsManager& conditions,
                         QWidget* parent = nullptr);

  private:
    ChoiceProvider& choice_;
};

}  // namespace vg
