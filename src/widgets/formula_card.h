#pragma once

#include <QWidget>

#include "core/shared_enums.h"

class QLabel;

namespace vg {

// A formula as it is typeset: the text before the fraction, the numerator over a rule over the
// denominator, the text after.
struct FractionFormula {
    QString before;
    QString numerator;
    QString denominator;
    QString after;

    static FractionFormula of(AsymmetryFormula formula);
    // One line of text, for logs and accessibility: "SI = (L − R) / (L + R) × 100".
    QString plainText() const;
};

// Draws a fraction formula centred in the medium headline style, scaled down to fit its width.
// The variables L and R are italic, everything else upright.
class FormulaView : public QWidget {
    Q_OBJECT

  public:
    explicit FormulaView(FractionFormula formula, QWidget* parent = nullptr);

    void setFormula(FractionFormula formula);
    const FractionFormula& formula() const { return formula_; }
    // The scale applied to fit the width (1 when it fits as it is).
    double scale() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSizeF naturalSize() const;

    FractionFormula formula_;
};

// The card under the unit picker's rows: "FORMULA · <NAME>", the formula and its explanation,
// in a box of the given width with a thin grey border and radius 8.
class FormulaCard : public QWidget {
    Q_OBJECT

  public:
    FormulaCard(AsymmetryFormula formula, int width, QWidget* parent = nullptr);

    void setFormula(AsymmetryFormula formula);
    AsymmetryFormula formula() const { return formula_; }
    QString headerText() const;
    QString descriptionText() const;
    FormulaView* formulaView() const { return view_; }

  private:
    AsymmetryFormula formula_;
    QLabel* header_;
    FormulaView* view_;
    QLabel* description_;
};

}  // namespace vg
