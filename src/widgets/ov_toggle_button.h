#pragma once

#include <QAbstractButton>
#include <functional>

namespace vg {

// One segment of a toggle group: radius 8; selected: white with a black bold label; not
// selected: transparent with the label white at 70 %, normal weight. The owner decides the
// selection; a tap calls the action, also when already selected.
class OvToggleButton : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int radius = 8;

    OvToggleButton(const QString& label, bool selected, std::function<void()> onTap,
                   QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QColor labelColor() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont labelFont() const;

    bool selected_;
    std::function<void()> onTap_;
};

// A row of toggle segments, as narrow as its content, on 0xFF252F39 with radius 8.
class OvToggleButtonGroup : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb background = 0xFF252F39;

    explicit OvToggleButtonGroup(const std::vector<OvToggleButton*>& buttons,
                                 QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vg
