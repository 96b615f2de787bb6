#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/distance_unit.h"
#include "core/pogo_metric_table.h"
#include "core/pogo_single_jump_metric_table.h"

class QLabel;
class QScrollArea;
class QWidget;

namespace vg {

class Clock;
class CloudModelsLocalizations;

// The nine metric columns the pogo average box and the individual-hops table share: their
// headers, the explanations behind the headers and the texts of their cells. Missing values
// count as 0; the peak force always reads in newtons.
namespace pogo_columns {

inline constexpr int count = 9;

// The height in the distance unit: 3 decimals in metres, 1 otherwise, without the unit.
QString heightNumber(double metres, DistanceUnit unit);
// The height with " " and the unit's short text.
QString heightText(double metres, DistanceUnit unit);

// "Jump Height", "RSI", "mRSI", "Power", "Power/BW", "Contact Time", "Flight Time",
// "L/R contribution", "Peak Force" in English.
QStringList headers(const CloudModelsLocalizations& texts);
// The explanations of the loaded pogo definitions, in column order ("fp1_contribution" and
// "fp2_contribution" joined by " / ").
QStringList explanations(const PogoSingleJumpMetricTable& table);

// The cells of one row (power per body weight as W per kilogram of body mass).
QStringList cells(const PogoMetricTable& table, DistanceUnit unit,
                  const CloudModelsLocalizations& texts);
QStringList cells(const PogoSingleJumpMetricTable& table, DistanceUnit unit,
                  const CloudModelsLocalizations& texts);

// A header label (0xFFCBD5E0, 13 px semi-bold) with the explanation as a tooltip of at most
// 300 wide.
QWidget* headerCell(const QString& text, const QString& explanation, Clock& clock,
                    const QString& objectName);
// A cell text of the tables: 13 px in white at the given opacity and weight.
QLabel* valueCell(const QString& text, double opacity, int weight, const QString& objectName);

// A scroll area and its table drawn on the card below them.
QString transparentAreaStyle();
// The tables' horizontal bar: thin, on a faint track, its thumb always drawn.
constexpr int scrollBarHeight = 3;
QString thinScrollBarStyle();
// Gives a table's scroll area both looks above.
void styleTableScroll(QScrollArea& scroll);
// A checkbox that shows on the dark cards: an outlined box, filled in the accent when checked.
QString checkBoxStyle();

}  // namespace pogo_columns

}  // namespace vg
