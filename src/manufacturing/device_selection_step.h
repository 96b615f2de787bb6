#pragma once

#include <QWidget>
#include <array>

#include "core/device_type.h"

class QLabel;

namespace vg {

class DeviceManufacturingWorkflowProvider;

// One device tile of the selection step, 140 × 140: icon, name in bold and a grey description
// of at most two lines. A chosen tile is framed and tinted in the accent colour and shows a
// small green check mark.
class DeviceTypeCard : public QWidget {
    Q_OBJECT

  public:
    static constexpr int side = 140;

    DeviceTypeCard(const QString& name, const QString& description, char32_t icon,
                   QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QString name() const { return name_; }

  signals:
    void tapped();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    bool selected_ = false;
    QLabel* icon_;
    QLabel* title_;
    QLabel* check_;
};

// The workflow's first step: "Select Device Type" and the five device tiles in wrapping rows.
// A tile is chosen while the workflow's device type is its type; a click sets that type.
class DeviceSelectionStep : public QWidget {
    Q_OBJECT

  public:
    struct Card {
        const char* name;
        const char* description;
        char32_t icon;
        DeviceType type;
    };
    static const std::array<Card, 5> cards;

    explicit DeviceSelectionStep(DeviceManufacturingWorkflowProvider& workflow,
                                 QWidget* parent = nullptr);

    DeviceTypeCard* card(const QString& name) const;

  private:
    void refresh();

    DeviceManufacturingWorkflowProvider& workflow_;
    std::array<DeviceTypeCard*, 5> cards_{};
};

}  // namespace vg
