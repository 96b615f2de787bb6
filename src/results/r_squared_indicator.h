#pragma once

#include <QWidget>
#include <optional>

#include "results/jump_comparison_rules.h"

class QLabel;

namespace vg {

// The waveform-similarity badge: r² of the two jumps with its grade (valid, borderline,
// invalid) in the grade's colour; a tap unfolds what the grade means. Without a value it shows
// "r² unavailable" and does not unfold. The fold state survives new values.
class RSquaredIndicator : public QWidget {
    Q_OBJECT

  public:
    explicit RSquaredIndicator(std::optional<double> rSquared, QWidget* parent = nullptr);

    void setValue(std::optional<double> rSquared);
    bool isExpanded() const { return expanded_; }
    // Unfolds only a badge with a value.
    void setExpanded(bool expanded);
    // "r² = 0.972", or the unavailable text.
    QString valueText() const;
    QString qualityLabel() const;
    std::optional<RSquaredQuality> quality() const;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();

    std::optional<double> value_;
    bool expanded_ = false;
    QLabel* valueLabel_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QLabel* foldLabel_ = nullptr;
    QWidget* details_ = nullptr;
    QLabel* description_ = nullptr;
};

}  // namespace vg
