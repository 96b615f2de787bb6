#pragma once

#include <QFont>
#include <QSizeF>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/distance_unit.h"
#include "core/single_jump_result.h"

namespace vg {

// The compact card of one analysed jump: its type (and stance, for single-leg jumps), its
// height with the method it was found by, and its RSI. The live results row shows one per
// detected jump, the jump picker of the results view one per jump with its choice and
// comparison states. The card shows the jump as it is; its owner handles taps and rebuilds it
// when the jump changes.
class JumpResultCard : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        DistanceUnit unit = DistanceUnit::meters;
        bool chosen = false;
        bool withShadow = false;
        bool comparisonMode = false;
        bool selectedForComparison = false;
        bool canBeSelected = true;
        std::optional<int> comparisonOrder{};
        double maxTextScale = 1.0;
        // The view's text scale; none takes the system's (AppTheme::systemTextScale).
        std::optional<double> textScale{};
    };

    static constexpr double baseWidth = 110;
    static constexpr double baseHeight = 88;
    static constexpr int rightMargin = 14;
    static constexpr int radius = 10;
    static constexpr QRgb fill = 0xFF354150;
    static constexpr QRgb grey = 0xFF92959C;
    static constexpr QRgb leftColor = 0xFF56CEF0;
    static constexpr QRgb rightColor = 0xFFF4743B;
    static constexpr QRgb orange = 0xFFFF9800;
    static constexpr double nearSjLimitPercent = 20;

    JumpResultCard(std::shared_ptr<const SingleJumpResult> jump, Options options,
                   QWidget* parent = nullptr);

    // The card without its right margin, in points (fractional at text scales).
    QSizeF cardSize() const { return cardSize_; }
    double scale() const { return scale_; }

    // The parts of the height line: "0.452", " m" (or a double quote for inches) and "ni".
    const QString& heightValueText() const { return heightValue_; }
    const QString& unitText() const { return unitText_; }
    const QString& methodText() const { return method_; }
    // "CMJ", "SJ - left", …
    QString titleText() const;
    QString rsiText() const;
    bool showsNearSjWarning() const { return nearSjWarning_.has_value(); }
    const std::optional<QString>& nearSjWarning() const { return nearSjWarning_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // A stretch of one line in one colour and weight.
    struct Run {
        QString text;
        QRgb color;
        QFont::Weight weight;
    };
    struct Line {
        std::vector<Run> runs;
        double pixels;
    };

    void buildTexts(const SingleJumpResult& jump);
    QRectF cardRect() const;
    bool isFaded() const;
    void paintBackground(QPainter& painter) const;
    void paintLines(QPainter& painter) const;
    void paintCorner(QPainter& painter) const;
    void paintShades(QPainter& painter) const;

    std::shared_ptr<const SingleJumpResult> jump_;
    Options options_;
    double scale_ = 1;
    QSizeF cardSize_;
    QString heightValue_;
    QString unitText_;
    QString method_;
    std::optional<QString> nearSjWarning_;
    std::vector<Line> lines_;
};

}  // namespace vg
