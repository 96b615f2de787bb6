#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "core/force_unit.h"
#include "results/pogo_results_services.h"

class QCheckBox;
class QGridLayout;
class QLabel;

namespace vg {

class PogoAnalysisResults;

// The armswing flag of a pogo result: a checkbox in a rounded area; a click on the area flips
// it too. It changes nothing itself: the callback gets the new value.
class PogoArmswingCheckbox : public QWidget {
    Q_OBJECT

  public:
    PogoArmswingCheckbox(const PogoAnalysisResults& results, std::function<void(bool)> onChanged,
                         QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return box_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    const PogoAnalysisResults& results_;
    std::function<void(bool)> onChanged_;
    QCheckBox* box_;
};

// The summary card of a pogo result: jumps found, leg stance, body weight (unless the user
// hides it) and armswing in a one-row table, and the result's tags under it.
class PogoResultSummaryBox : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb headingColor = 0xFFCBD5E0;
    static constexpr int headingRowHeight = 40;
    static constexpr int dataRowHeight = 36;
    static constexpr int columnSpacing = 16;
    static constexpr int tagsMaximumWidth = 250;

    PogoResultSummaryBox(std::shared_ptr<PogoAnalysisResults> results, ForceUnit unit,
                         bool hideBodyWeight, const PogoResultsServices& services,
                         std::function<void(bool)> onArmswingChanged, PogoTagsChanged onTagsChanged,
                         QWidget* parent = nullptr);

    // The body-weight text of the results in the unit: the averaged body weight, or "Not
    // detected" without averages.
    static QString bodyweightText(const PogoAnalysisResults& results, ForceUnit unit);

    int columnCount() const { return columns_; }
    // The heading and the cell text of a column, by position.
    QString heading(int column) const;
    QString cellText(int column) const;
    PogoArmswingCheckbox* armswing() const { return armswing_; }
    TagTrialDropdown* tags() const { return tags_; }

  private:
    std::shared_ptr<PogoAnalysisResults> results_;
    QGridLayout* table_;
    int columns_ = 0;
    PogoArmswingCheckbox* armswing_;
    TagTrialDropdown* tags_;
};

}  // namespace vg
