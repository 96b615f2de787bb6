#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <string>

#include "core/shared_enums.h"

namespace vg {

class AppLocalizations;
class ChoiceProvider;
class ForceDataContainer;

// One analysis-type tab. Selected (its type is the picked one): white bold label over a
// 4-pixel 0xFF56CEF0 underline, and it cannot be pressed. Otherwise a grey (0xFF92959C)
// regular label; a press picks its type, except while a recording runs.
class AnalysisTypeButton : public QAbstractButton {
    Q_OBJECT

  public:
    using LabelText = std::function<std::string(const AppLocalizations&)>;

    static constexpr QRgb selectedUnderline = 0xFF56CEF0;
    static constexpr QRgb unselectedColor = 0xFF92959C;
    static constexpr int underlineHeight = 4;

    AnalysisTypeButton(LabelText label, AnalysisType type, ChoiceProvider& choice,
                       ForceDataContainer& container, QWidget* parent = nullptr);

    AnalysisType type() const { return type_; }
    bool isSelected() const;
    QString label() const;
    QColor labelColor() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void pick();
    void follow();

    LabelText label_;
    AnalysisType type_;
    ChoiceProvider& choice_;
    ForceDataContainer& container_;
    bool hovered_ = false;
};

// The row of the five analysis-type tabs under the app bar, indented 210 on 0xFF354150 at
// 50 %: Jump, Pogo jumps, Isometrics, Balance, Movement.
class AnalysisTypeHeader : public QWidget {
    Q_OBJECT

  public:
    static constexpr int indent = 210;

    AnalysisTypeHeader(ChoiceProvider& choice, ForceDataContainer& container,
                       QWidget* parent = nullptr);

    AnalysisTypeButton* button(AnalysisType type) const;
};

}  // namespace vg
