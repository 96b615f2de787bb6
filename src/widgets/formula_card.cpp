/*
 * Shows an asymmetry formula as a stacked fraction, with a header above and a description below.
 * The formula value becomes four strings, which are split into upright and italic runs for
 * measuring and painting alike, so that both agree. The view works out its size at full scale and
 * shrinks the drawing when the widget is too narrow. A new formula goes from the card to the view,
 * which then asks for layout and a repaint.
 */
#include "widgets/formula_card.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "widgets/typeface.h"

namespace vg {
namespace {

constexpr qreal fractionPadding = 4;  // the rule reaches this far past the longer part
constexpr qreal ruleGap = 3;          // between the rule and each part
constexpr int sideMargin = 12;

const QString minus = QString(QChar(0x2212));
const QString times = QString(QChar(0x00D7));

struct Run {
    QString text;
    bool italic;
};

// A lone L or R is a variable (italic); letters of a word ("LSI", "max") stay upright.
std::vector<Run> runsOf(const QString& text) {
    std::vector<Run> runs;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar letter = text[i];
        // Only the direct neighbours are looked at, and the ends of the text count as non-letters.
        // "max(L, R)" becomes the runs "max(", "L", ", ", "R" and ")", while the L of "LSI" has a
        // letter after it and stays upright.
        const bool lone = (letter == 'L' || letter == 'R') && (i == 0 || !text[i - 1].isLetter()) &&
                          (i + 1 == text.size() || !text[i + 1].isLetter());
        if (runs.empty() || runs.back().italic != lone)
            runs.push_back({QString(), lone});
        runs.back().text += letter;
    }
    return runs;
}

QFont runFont(bool italic) {
    return Typeface::font(Typeface::headlineMedium, QFont::Normal, italic);
}

// Adds up the runs, each in its own font, since italic letters differ in width. It has to split
// and measure just as drawRuns() does, or the centring would be off.
qreal widthOf(const QString& text) {
    qreal width = 0;
    for (const Run& run : runsOf(text))
        width += QFontMetricsF(runFont(run.italic)).horizontalAdvance(run.text);
    return width;
}

// Draws the text with its baseline at (x, baseline).
void drawRuns(QPainter& painter, qreal x, qreal baseline, const QString& text) {
    for (const Run& run : runsOf(text)) {
        const QFont font = runFont(run.italic);
        painter.setFont(font);
        painter.drawText(QPointF(x, baseline), run.text);
        x += QFontMetricsF(font).horizontalAdvance(run.text);
    }
}

}  // namespace

FractionFormula FractionFormula::of(AsymmetryFormula formula) {
    const QString hundred = QStringLiteral(" ") + times + QStringLiteral(" 100");
    switch (formula) {
        case AsymmetryFormula::signedSymmetryIndex:
            return {QStringLiteral("SI = "), QStringLiteral("L ") + minus + QStringLiteral(" R"),
                    QStringLiteral("L + R"), hundred};
        case AsymmetryFormula::limbSymmetryIndex:
            return {QStringLiteral("LSI = "), QStringLiteral("min(L, R)"),
                    QStringLiteral("max(L, R)"), hundred};
        case AsymmetryFormula::asymmetryIndex:
            return {QStringLiteral("AI = "), QStringLiteral("R ") + minus + QStringLiteral(" L"),
                    QStringLiteral("max(L, R)"), hundred};
    }
    // Reached only by a value outside the enumerators; the formula is then four empty strings.
    return {};
}

QString FractionFormula::plainText() const {
    // The brackets replace the rule of the fraction, as in "SI = (L − R) / (L + R) × 100".
    return before + QStringLiteral("(") + numerator + QStringLiteral(") / (") + denominator +
           QStringLiteral(")") + after;
}

FormulaView::FormulaView(FractionFormula formula, QWidget* parent)
    : QWidget(parent), formula_(std::move(formula)) {
    setObjectName(QStringLiteral("formula"));
    // The formula is painted, not held in a label, so assistive tools get it as this name.
    setAccessibleName(formula_.plainText());
}

void FormulaView::setFormula(FractionFormula formula) {
    formula_ = std::move(formula);
    setAccessibleName(formula_.plainText());
    // The size hint depends on the strings, so the layout must ask again; update() alone would
    // merely repaint.
    updateGeometry();
    update();
}

QSizeF FormulaView::naturalSize() const {
    const qreal line = QFontMetricsF(runFont(false)).height();
    const qreal fraction =
        std::max(widthOf(formula_.numerator), widthOf(formula_.denominator)) + 2 * fractionPadding;
    // Two lines, a gap on each side of the rule and 1 for the rule itself: a line height of 30
    // gives 67.
    return {widthOf(formula_.before) + fraction + widthOf(formula_.after),
            2 * line + 2 * ruleGap + 1};
}

double FormulaView::scale() const {
    // At a width of 300 there are 276 left, so a formula 345 wide is scaled by 0.8. The lower
    // bound of 1 keeps the factor positive in very narrow widgets, and the fraction's padding
    // keeps the divisor above zero.
    const qreal available = std::max(1, width() - 2 * sideMargin);
    return std::min<qreal>(1.0, available / naturalSize().width());
}

QSize FormulaView::sizeHint() const {
    const QSizeF natural = naturalSize();
    return {static_cast<int>(natural.width()) + 2 * sideMargin,
            static_cast<int>(natural.height()) + 8};
}

void FormulaView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF natural = naturalSize();
    const qreal factor = scale();
    // Moving comes before scaling, so the offset is in widget pixels and everything after it is
    // drawn in full-size coordinates.
    painter.translate((width() - natural.width() * factor) / 2,
                      (height() - natural.height() * factor) / 2);
    painter.scale(factor, factor);
    painter.setPen(palette().color(QPalette::WindowText));

    const QFontMetricsF metrics(runFont(false));
    // The rule is 1 thick, so its middle lies half a unit below the gap under the numerator.
    const qreal ruleY = metrics.height() + ruleGap + 0.5;
    // The text outside the fraction sits on the rule's axis, like TeX's math axis.
    const qreal axisBaseline = ruleY + metrics.xHeight() / 2;
    drawRuns(painter, 0, axisBaseline, formula_.before);

    const qreal left = widthOf(formula_.before);
    const qreal numerator = widthOf(formula_.numerator);
    const qreal denominator = widthOf(formula_.denominator);
    const qreal fraction = std::max(numerator, denominator) + 2 * fractionPadding;
    // The shorter part is centred over or under the longer one by half the difference in width.
    drawRuns(painter, left + (fraction - numerator) / 2, metrics.ascent(), formula_.numerator);
    painter.drawLine(QPointF(left, ruleY), QPointF(left + fraction, ruleY));
    drawRuns(painter, left + (fraction - denominator) / 2, ruleY + ruleGap + metrics.ascent(),
             formula_.denominator);
    drawRuns(painter, left + fraction, axisBaseline, formula_.after);
}

FormulaCard::FormulaCard(AsymmetryFormula formula, int width, QWidget* parent)
    : QWidget(parent), formula_(formula) {
    setObjectName(QStringLiteral("formula_card"));
    // A plain QWidget subclass needs this attribute for the style sheet's border to be drawn.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "#formula_card { border: 1px solid rgba(158,158,158,77); border-radius: 8px; }"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    header_ = new QLabel;
    header_->setObjectName(QStringLiteral("formula_header"));
    QFont headerFont = Typeface::font(11, QFont::Medium);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    header_->setFont(headerFont);
    header_->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
    view_ = new FormulaView(FractionFormula::of(formula));
    description_ = new QLabel;
    description_->setObjectName(QStringLiteral("formula_description"));
    description_->setFont(Typeface::font(12));
    description_->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
    description_->setAlignment(Qt::AlignCenter);
    description_->setWordWrap(true);
    column->addWidget(header_);
    column->addWidget(view_);
    column->addWidget(description_);
    // Fills the header and the description, so it has to run after all three children exist.
    setFormula(formula);
}

void FormulaCard::setFormula(AsymmetryFormula formula) {
    formula_ = formula;
    const auto texts = CloudModelsLocalizations::of();
    // Only the name of the formula is put in capitals; the leading text stays as the catalogue has
    // it.
    header_->setText(
        QString::fromStdString(texts->asymmetryFormulaCardHeader()) + QStringLiteral(" · ") +
        QString::fromStdString(AsymmetryFormulaPresentation::toLongString(formula, *texts))
            .toUpper());
    view_->setFormula(FractionFormula::of(formula));
    description_->setText(
        QString::fromStdString(AsymmetryFormulaPresentation::description(formula, *texts)));
}

QString FormulaCard::headerText() const {
    return header_->text();
}

QString FormulaCard::descriptionText() const {
    return description_->text();
}

}  // namespace vg

#include "moc_formula_card.cpp"
