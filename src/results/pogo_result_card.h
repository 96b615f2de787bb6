#pragma once

#include <QWidget>
#include <optional>

#include "core/distance_unit.h"
#include "core/pogo_single_jump_result.h"
#include "core/shared_enums.h"

class QLabel;

namespace vg {

class Clock;
class WarningIcon;

// The compact card of one pogo hop in the live results row: a square of 90 × the text scale
// (clamped to 1.0..1.6) with 8 to its right, showing "#" and the hop's number, the stance of
// a single-leg hop, a warning when the hop has a large gap, its height and its RSI and mRSI.
class PogoResultCard : public QWidget {
    Q_OBJECT

  public:
    static constexpr double baseSize = 90;
    static constexpr int rightMargin = 8;
    static constexpr QRgb numberColor = 0xFF56CEF0;
    static constexpr double stanceLimit = 0.15;
    static constexpr const char* largeGapWarning =
        "This data has a large gap between jumps. Our algorithm is only intended for a single "
        "set of continuous jumps - We advise to retry";

    // `textScale`: none takes the system's.
    PogoResultCard(int number, const PogoSingleJumpResult& hop, DistanceUnit unit, Clock& clock,
                   double maxTextScale = 1.6, std::optional<double> textScale = std::nullopt,
                   QWidget* parent = nullptr);

    // RIGHT when the left share is missing or below 0.15, else DUAL when the right share is
    // 0.15 or more (or not a number), else LEFT.
    static Stance determineStance(const PogoSingleJumpResult& hop);

    double cardSize() const { return size_; }
    QString numberText() const;
    // The stance text, empty for a dual hop.
    QString stanceText() const;
    QString heightValueText() const;
    QString heightUnitText() const;
    QString rsiText() const;
    QString modifiedRsiText() const;
    WarningIcon* warning() const { return warning_; }

  private:
    double size_;
    QLabel* number_;
    QLabel* stance_ = nullptr;
    WarningIcon* warning_ = nullptr;
    QLabel* height_;
    QLabel* unit_;
    QLabel* rsi_;
    QLabel* modifiedRsi_;
};

}  // namespace vg
