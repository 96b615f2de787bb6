#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

#include "core/force_unit.h"
#include "core/isometric_trial.h"

class QSvgRenderer;

namespace vg {

class AssetLocator;

// How a trial card is shown: by the live row (the defaults) or by the results page's picker.
struct IsometricTrialCardOptions {
    int trialNumber = 1;  // shown as "#" + number
    bool isChosen = false;
    bool withShadow = false;
    bool isArchived = false;
    bool isComparisonMode = false;
    bool isSelectedForComparison = false;
    bool canBeSelected = true;
    std::optional<int> comparisonOrder{};  // 1-based place in the comparison selection
    double maxTextScale = 1.6;
    // The text scale to use in place of the system's (tests); clamped like it.
    std::optional<double> textScale{};
};

// The groin exercises the trial card tells apart by an icon.
enum class GroinExerciseType { abduction, adduction };
// "GroinExerciseType." + member name.
QString toString(GroinExerciseType type);

// A small card of one isometric trial: "#n" (with the abduction or adduction icon for the
// groin device), the peak force (and, in advanced mode, the maximum rate of force development)
// in the display unit, and the left/right line of two-channel trials. The card of the live
// isometric row and of the results page's trial picker; the picker's options add the chosen
// frame, the comparison badge and the dimming of trials that cannot be compared. The card
// copies what it shows from the trial, so it keeps no reference to the record.
//
// Clicks: clicked() unless the card is not interactive (the live row's cards react to none).
class IsometricTrialCardAdvanced : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb grey = 0xFF92959C;
    static constexpr QRgb valueColor = 0xFFF5F5F5;
    static constexpr QRgb chosenFill = 0xFF354150;
    static constexpr QRgb selectedBorder = 0xFFFF9800;
    static constexpr QRgb leftColor = 0xFF56CEF0;
    static constexpr QRgb rightColor = 0xFFF4743B;
    static constexpr int freeSpaceRight = 14;
    static constexpr const char* abductionIconKey =
        "submodules/vigrant_cloud_models/assets/icons/double_arrow_outwards.svg";

    // `assets` may be null: the abduction icon is then drawn without the picture.
    IsometricTrialCardAdvanced(const IsometricTrial& trial, ForceUnit unit,
                               IsometricTrialCardOptions options,
                               const AssetLocator* assets = nullptr, QWidget* parent = nullptr);
    ~IsometricTrialCardAdvanced() override;

    // The card's own area (the widget adds freeSpaceRight to its right): (136 × 94) × s for
    // trials with the 100 ms force, (100 × 80) × s for basic ones.
    static QSize cardSize(bool basic, double scale);
    // The text scale clamped to 1.0..maxTextScale.
    static double clampedScale(std::optional<double> textScale, double maxTextScale);

    double scale() const { return scale_; }
    QSize cardSize() const;
    const IsometricTrialCardOptions& options() const { return options_; }
    void setInteractive(bool interactive) { interactive_ = interactive; }

    // What the card shows, for tests and accessibility.
    QString titleText() const;
    std::optional<GroinExerciseType> groinExercise() const { return groinExercise_; }
    bool showsAdvancedTable() const { return !basic_; }
    QString peakText() const;  // value, space, unit: "10.2 Kg"
    // "rfd" value and unit ("1234 N/s"); none when the trial has no "rfd_max" value.
    std::optional<QString> rfdText() const;
    // The left/right line: "L/R 56/44 %", "Left", "Right"; none for one-channel trials.
    std::optional<QString> leftRightText() const;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void paintDecoration(QPainter& painter, const QRectF& card) const;
    void paintTitle(QPainter& painter, const QRectF& area) const;
    void paintForceTable(QPainter& painter, const QRectF& area) const;
    void paintLeftRight(QPainter& painter, const QRectF& area) const;
    void paintBadge(QPainter& painter, const QRectF& card) const;
    QFont font(double size, int weight) const;

    IsometricTrialCardOptions options_;
    ForceUnit unit_;
    const AssetLocator* assets_;
    double scale_;
    bool basic_;
    bool advancedHasRfd_;
    double peak_;
    double rfd_;
    Stance stance_;
    bool hasChannel2_;
    std::optional<double> leftShare_;
    std::optional<double> rightShare_;
    std::optional<GroinExerciseType> groinExercise_;
    bool interactive_ = true;
};

// The dashed placeholder after the trial cards: "Trial #" + (trial count + 1).
class NextTrialCard : public QWidget {
    Q_OBJECT

  public:
    NextTrialCard(int trialCount, bool basic, double maxTextScale = 1.6,
                  std::optional<double> textScale = std::nullopt, QWidget* parent = nullptr);

    QString text() const;
    double scale() const { return scale_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int trialCount_;
    double scale_;
};

}  // namespace vg
