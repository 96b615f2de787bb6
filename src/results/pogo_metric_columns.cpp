/*
 * Supplies the texts, cells and styles for the nine pogo metric columns, so that the tables using
 * them look and read alike. Headers, explanations and row cells come as three separate lists that
 * are matched by position alone. A new, removed or moved column therefore has to be changed in all
 * three and in the count constant together. The widget helpers turn those texts into labels, and
 * the style helpers return sheets for the scroll areas and checkboxes on the dark cards.
 */
#include "results/pogo_metric_columns.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "l10n/cloud_models_localizations.h"
#include "platform/clock.h"
#include "widgets/app_theme.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/display_number.h"

namespace vg::pogo_columns {

namespace {

QString pogoColumnText(const std::string& text) {
    return QString::fromStdString(text);
}

// One template serves both table types, which only need valueOrZero() and
// powerRelativeToBodyweight(). The list must keep nine entries in header order, because callers
// index it up to count.
template <class Table>
QStringList pogoRowCells(const Table& table, DistanceUnit unit,
                         const CloudModelsLocalizations& texts) {
    const auto value = [&table](PogoMetricKey key) { return table.valueOrZero(key); };
    const QString seconds = QLatin1Char(' ') + pogoColumnText(texts.unitSecondsShortest());
    // Power per body weight is the one column computed by the table's own method instead of being
    // looked up by key. The two plate contributions are stored as fractions and share one cell:
    // 0.52 and 0.48 become "52/48" followed by the percent text. The "W" and "N" are fixed, and
    // the peak force is not converted to another unit.
    return {
        heightText(value(PogoMetricKey::jumpHeight), unit),
        displayNumber(value(PogoMetricKey::rsi), 2),
        displayNumber(value(PogoMetricKey::modifiedRsi), 2),
        displayNumber(value(PogoMetricKey::power), 0) + QStringLiteral(" W"),
        displayNumber(table.powerRelativeToBodyweight(), 2) + QLatin1Char(' ') +
            pogoColumnText(texts.wattPerKg()),
        displayNumber(value(PogoMetricKey::contactTime), 3) + seconds,
        displayNumber(value(PogoMetricKey::flightTime), 3) + seconds,
        displayNumber(value(PogoMetricKey::fp1Contribution) * 100, 0) + QLatin1Char('/') +
            displayNumber(value(PogoMetricKey::fp2Contribution) * 100, 0) + QLatin1Char(' ') +
            pogoColumnText(texts.unitPercentage()),
        displayNumber(value(PogoMetricKey::peakForce), 0) + QStringLiteral(" N"),
    };
}

}  // namespace

// Converts before rounding, so the decimals apply to the displayed unit. A height of 0.253 m keeps
// three decimals in metres; in a unit with a factor of 100 it becomes 25.3 with one decimal.
QString heightNumber(double metres, DistanceUnit unit) {
    return displayNumber(metres * factorFromMeters(unit), unit == DistanceUnit::meters ? 3 : 1);
}

QString heightText(double metres, DistanceUnit unit) {
    return heightNumber(metres, unit) + QLatin1Char(' ') + pogoColumnText(toString(unit));
}

// "mRSI" is a literal and stays the same in each language; the other headers come from the
// localised texts.
QStringList headers(const CloudModelsLocalizations& texts) {
    return {pogoColumnText(texts.jumpHeight()),
            pogoColumnText(texts.rsi()),
            QStringLiteral("mRSI"),
            pogoColumnText(texts.power()),
            pogoColumnText(texts.powerPerBodyweight()),
            pogoColumnText(texts.contactTime()),
            pogoColumnText(texts.flightTime()),
            pogoColumnText(texts.pogoJumpLeftRightContribution()),
            pogoColumnText(texts.peakForce())};
}

// The eighth entry joins two explanations, matching the cell that shows both plates. Power per
// body weight has a key of its own here, although its cell value is not read through that key.
QStringList explanations(const PogoSingleJumpMetricTable& table) {
    const auto explanation = [&table](PogoMetricKey key) {
        return pogoColumnText(table.metric(key).explanation);
    };
    return {explanation(PogoMetricKey::jumpHeight),
            explanation(PogoMetricKey::rsi),
            explanation(PogoMetricKey::modifiedRsi),
            explanation(PogoMetricKey::power),
            explanation(PogoMetricKey::powerPerBodyweight),
            explanation(PogoMetricKey::contactTime),
            explanation(PogoMetricKey::flightTime),
            explanation(PogoMetricKey::fp1Contribution) + QStringLiteral(" / ") +
                explanation(PogoMetricKey::fp2Contribution),
            explanation(PogoMetricKey::peakForce)};
}

// This overload and the next forward to the same template, so the column order and formats cannot
// differ between the two kinds of table.
QStringList cells(const PogoMetricTable& table, DistanceUnit unit,
                  const CloudModelsLocalizations& texts) {
    return pogoRowCells(table, unit, texts);
}

QStringList cells(const PogoSingleJumpMetricTable& table, DistanceUnit unit,
                  const CloudModelsLocalizations& texts) {
    return pogoRowCells(table, unit, texts);
}

// The label is wrapped by the tooltip widget, so the returned wrapper, not the label, is what
// belongs in the layout. The object name sits on the inner label.
QWidget* headerCell(const QString& text, const QString& explanation, Clock& clock,
                    const QString& objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setFont(AppTheme::font(13, 600));
    label->setStyleSheet(QStringLiteral("color: #CBD5E0;"));
    ConstrainedTooltip::Options options;
    options.maxWidth = 300;
    return new ConstrainedTooltip(label, explanation, clock, options);
}

// The style sheet takes alpha as a whole number from 0 to 255, so opacity should lie between 0 and
// 1. Adding 0.5 makes the truncating cast round: 0.85 * 255 + 0.5 = 217.25 gives 217.
QLabel* valueCell(const QString& text, double opacity, int weight, const QString& objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setFont(AppTheme::font(13, weight));
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1);")
                             .arg(static_cast<int>(opacity * 255 + 0.5)));
    return label;
}

// The second selector reaches the widget inside the viewport, which is the table itself. Labels
// within the table lie deeper and are not matched by it.
QString transparentAreaStyle() {
    return QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
}

// The add-line and sub-line rules shrink the arrow buttons to nothing, so the thumb can use the
// full width; the page rules leave the faint track visible on both sides of it. The height fills
// the single placeholder.
QString thinScrollBarStyle() {
    return QStringLiteral(
               "QScrollBar:horizontal { height: %1px; background: rgba(255, 255, 255, 20); border: "
               "none;"
               " margin: 0; }"
               "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 110); min-width: "
               "24px;"
               " border-radius: 1px; }"
               "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; "
               "border: none;"
               " background: none; }"
               "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: "
               "none; }")
        .arg(scrollBarHeight);
}

// Both sheets are joined into one call because setStyleSheet() replaces the previous sheet; two
// calls would leave only the second look. The bar's widget height is fixed as well, to match the
// height in the sheet.
void styleTableScroll(QScrollArea& scroll) {
    scroll.setStyleSheet(transparentAreaStyle() + thinScrollBarStyle());
    scroll.horizontalScrollBar()->setFixedHeight(scrollBarHeight);
}

// Styling the indicator replaces the native drawing, and no tick image is given, so the fill
// colour alone shows the checked state.
QString checkBoxStyle() {
    return QStringLiteral(
        "QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid #CBD5E0; "
        "border-radius: 3px; background: transparent; } "
        "QCheckBox::indicator:checked { background: #56CEF0; border-color: #56CEF0; }");
}

}  // namespace vg::pogo_columns
