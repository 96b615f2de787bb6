/*
 * Shows an r² value with its quality grade in a painted frame that unfolds on a click to explain
 * the figure. The optional value_ is the source of the state: the grade, texts, icon and target
 * colour are derived from it, and without a value the widget turns grey and cannot be opened. Two
 * animations run on the given clock, one for the height of the details and one for the colour of
 * the frame and dot. Changes to the value or to expanded_ pass through rebuild(), which refreshes
 * the labels at once, and then move the fold to match. The frame colour is blended anew at each
 * paint, so its animation only has to ask for a repaint.
 */
#include "results/r_squared_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "l10n/cloud_models_localizations.h"
#include "widgets/clock_animation.h"
#include "widgets/display_number.h"
#include "widgets/info_icon_button.h"
#include "widgets/material_icons.h"

namespace vg {

namespace {

// The invalid grade leaves the switch and shares the final return with values outside the enum, so
// a text is returned in each case. The description and icon helpers below work the same way.
QString rSquaredLabelOf(RSquaredQuality quality, const CloudModelsLocalizations& texts) {
    switch (quality) {
        case RSquaredQuality::valid:
            return QString::fromStdString(texts.rSquaredValid());
        case RSquaredQuality::borderline:
            return QString::fromStdString(texts.rSquaredBorderline());
        case RSquaredQuality::invalid:
            break;
    }
    return QString::fromStdString(texts.rSquaredInvalid());
}

QString rSquaredDescriptionOf(RSquaredQuality quality, const CloudModelsLocalizations& texts) {
    switch (quality) {
        case RSquaredQuality::valid:
            return QString::fromStdString(texts.rSquaredValidDescription());
        case RSquaredQuality::borderline:
            return QString::fromStdString(texts.rSquaredBorderlineDescription());
        case RSquaredQuality::invalid:
            break;
    }
    return QString::fromStdString(texts.rSquaredInvalidDescription());
}

QColor rSquaredGrey() {
    // QColor::fromRgb ignores the alpha bits, so this six-digit value is still fully opaque.
    return QColor::fromRgb(0x92959C);
}

QString rSquaredIconOf(RSquaredQuality quality) {
    switch (quality) {
        case RSquaredQuality::valid:
            return QStringLiteral("check_circle");
        case RSquaredQuality::borderline:
            return QStringLiteral("warning");
        case RSquaredQuality::invalid:
            break;
    }
    return QStringLiteral("cancel");
}

QLabel* rSquaredIcon(const QString& name, int size, const QColor& color) {
    auto* icon = new QLabel;
    icon->setPixmap(MaterialIcons::pixmap(name, size, color));
    icon->setFixedSize(size, size);
    return icon;
}

// Blends each channel linearly, alpha included: t = 0 gives `from`, t = 1 gives `to`, and a red of
// 0.2 going to 0.6 is 0.4 at t = 0.5. t has to stay within 0 to 1 to keep the channels between the
// two colours.
QColor mixed(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

}  // namespace

RSquaredIndicator::RSquaredIndicator(std::optional<double> rSquared, Clock& clock, QWidget* parent)
    : QWidget(parent), value_(rSquared) {
    setObjectName(QStringLiteral("r_squared_indicator"));
    auto* column = new QVBoxLayout(this);
    // The wide left margin of 28 leaves room for the dot, which paintEvent draws straight onto the
    // widget and which no layout knows about.
    column->setContentsMargins(28, 10, 12, 10);
    auto* row = new QHBoxLayout;
    valueLabel_ = new QLabel;
    valueLabel_->setObjectName(QStringLiteral("r_squared_value"));
    qualityLabel_ = new QLabel;
    qualityLabel_->setObjectName(QStringLiteral("r_squared_quality"));
    qualityIcon_ = new QLabel;
    qualityIcon_->setObjectName(QStringLiteral("r_squared_icon"));
    qualityIcon_->setFixedSize(20, 20);
    foldLabel_ = new QLabel;
    foldLabel_->setFixedSize(20, 20);
    row->addWidget(valueLabel_);
    row->addSpacing(8);
    row->addWidget(qualityLabel_);
    row->addStretch();
    row->addWidget(qualityIcon_);
    row->addWidget(foldLabel_);
    column->addLayout(row);

    const auto texts = CloudModelsLocalizations::of();
    details_ = new QWidget;
    details_->setObjectName(QStringLiteral("r_squared_details"));
    auto* detailColumn = new QVBoxLayout(details_);
    detailColumn->setContentsMargins(0, 8, 0, 0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(rSquaredIcon(QStringLiteral("analytics"), 18, Qt::white));
    auto* title = new QLabel(QString::fromStdString(texts->rSquaredTitle()));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    titleRow->addWidget(title);
    info_ = new InfoIconButton(QString::fromStdString(texts->rSquaredTooltip()), clock);
    info_->setObjectName(QStringLiteral("r_squared_info"));
    titleRow->addWidget(info_);
    titleRow->addStretch();
    description_ = new QLabel;
    description_->setObjectName(QStringLiteral("r_squared_description"));
    description_->setWordWrap(true);
    description_->setStyleSheet(QStringLiteral("color: #F5F5F5;"));
    auto* hintBox = new QWidget;
    hintBox->setObjectName(QStringLiteral("r_squared_hint"));
    hintBox->setAttribute(Qt::WA_StyledBackground);
    hintBox->setStyleSheet(QStringLiteral(
        "#r_squared_hint { background: rgba(255,255,255,13); border-radius: 6px; }"));
    auto* hintRow = new QHBoxLayout(hintBox);
    hintRow->setContentsMargins(8, 8, 8, 8);
    hintRow->setSpacing(8);
    hintRow->addWidget(
        rSquaredIcon(QStringLiteral("lightbulb_outline"), 18, QColor::fromRgb(0xFFC107)), 0,
        Qt::AlignTop);
    // The label shows rich text, so the translated strings are escaped to keep characters such as
    // "<" or "&" from being read as markup. Passing both to a single arg() call also keeps a "%2"
    // inside the first text from being replaced.
    auto* hint =
        new QLabel(QStringLiteral("<b>%1</b><br>%2")
                       .arg(QString::fromStdString(texts->rSquaredWhatIsIt()).toHtmlEscaped(),
                            QString::fromStdString(texts->rSquaredExplanation()).toHtmlEscaped()));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #C8CACF;"));
    hintRow->addWidget(hint, 1);
    detailColumn->addLayout(titleRow);
    detailColumn->addWidget(description_);
    detailColumn->addWidget(hintBox);
    column->addWidget(details_);

    // Created after the details widget and the labels, because the callback and rebuild() use
    // them.
    fold_ = new ClockAnimation(
        clock, [this](double shown) { applyFold(shown); }, this);
    frame_ = new ClockAnimation(
        clock, [this](double) { update(); }, this);
    // Both ends start at the same colour and the animation stands at its end, so the first paint
    // shows the grade's colour without a transition.
    frameFrom_ = frameTo_ = gradeColor();
    frame_->setValue(1);
    rebuild();
    fold_->setValue(0);
}

// A symmetric curve that starts and ends slowly. Its control points have heights of 0 and 1, so it
// does not overshoot and the blended colours and the fold height stay in range.
QEasingCurve RSquaredIndicator::easeInOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QColor RSquaredIndicator::gradeColor() const {
    const auto grade = quality();
    return grade ? rSquaredQualityColor(*grade) : rSquaredGrey();
}

QColor RSquaredIndicator::frameColor() const {
    return mixed(frameFrom_, frameTo_, frame_->value());
}

QString RSquaredIndicator::qualityIconName() const {
    const auto grade = quality();
    return grade ? rSquaredIconOf(*grade) : QStringLiteral("info_outline");
}

// `shown` is the open share of the details: with a full height of 120, 0.25 limits them to 30. At
// 1 the limit is lifted altogether, so the wrapped text can grow when the width changes. At 0 the
// details are hidden, so they take no room in the layout.
void RSquaredIndicator::applyFold(double shown) {
    // The content grows from nothing to its own height.
    const int full = details_->sizeHint().height();
    details_->setMaximumHeight(shown >= 1 ? QWIDGETSIZE_MAX
                                          : static_cast<int>(std::round(full * shown)));
    details_->setVisible(shown > 0);
    updateGeometry();
}

void RSquaredIndicator::setValue(std::optional<double> rSquared) {
    // Taken before the colours and the animation are reset, because frameColor() depends on them.
    // If a new value arrives in the middle of a transition, the next one starts from the colour on
    // screen instead of jumping.
    const QColor from = frameColor();
    value_ = rSquared;
    // Without a value there is nothing to explain, so open details fold away; with a new value
    // they stay as they were.
    if (!value_)
        expanded_ = false;
    frameFrom_ = from;
    frameTo_ = gradeColor();
    frame_->setValue(0);
    frame_->animateTo(1, animationTime, easeInOut());
    rebuild();
    fold_->animateTo(expanded_ ? 1 : 0, animationTime, easeInOut());
}

// Jumps to the state without animating. A request to open is dropped while there is no value.
// rebuild() comes first so that the fold measures the details with their current description.
void RSquaredIndicator::setExpanded(bool expanded) {
    expanded_ = expanded && value_.has_value();
    rebuild();
    fold_->setValue(expanded_ ? 1 : 0);
}

std::optional<RSquaredQuality> RSquaredIndicator::quality() const {
    if (!value_)
        return std::nullopt;
    return rSquaredQualityOf(*value_);
}

QString RSquaredIndicator::valueText() const {
    if (!value_)
        return QString::fromStdString(CloudModelsLocalizations::of()->rSquaredUnavailable());
    return QStringLiteral("r² = ") + displayNumber(*value_, 3);
}

QString RSquaredIndicator::qualityLabel() const {
    const auto grade = quality();
    return grade ? rSquaredLabelOf(*grade, *CloudModelsLocalizations::of()) : QString();
}

// Applies the current value and fold state to the labels. Text and icons take the grade's colour
// immediately; only the painted frame and dot fade towards it.
void RSquaredIndicator::rebuild() {
    const auto grade = quality();
    const QColor color = grade ? rSquaredQualityColor(*grade) : rSquaredGrey();
    valueLabel_->setText(valueText());
    valueLabel_->setStyleSheet(
        QStringLiteral("color: %1; font-weight: %2; font-size: 15px;")
            .arg(color.name(), grade ? QStringLiteral("bold") : QStringLiteral("normal")));
    qualityLabel_->setText(qualityLabel());
    QColor dimmed = color;
    dimmed.setAlphaF(0.8);
    // The default name() would drop the alpha, so the ARGB form is used: the grey #92959C at 0.8
    // becomes #CC92959C.
    qualityLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(dimmed.name(QColor::HexArgb)));
    // The grade's icon and the fold indicator at the right edge; the information icon alone
    // without a value.
    qualityIcon_->setPixmap(MaterialIcons::pixmap(qualityIconName(), 20, color));
    foldLabel_->setVisible(grade.has_value());
    foldLabel_->setPixmap(MaterialIcons::pixmap(
        expanded_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 20, color));
    // Without a grade the old description is left in place, so the text does not vanish while the
    // details are still folding away.
    if (grade)
        description_->setText(rSquaredDescriptionOf(*grade, *CloudModelsLocalizations::of()));
    setCursor(grade ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

// Toggles only when the release lands inside the widget, so dragging off it cancels the click. A
// reversal during the animation simply sends the fold towards its new end.
void RSquaredIndicator::mouseReleaseEvent(QMouseEvent* event) {
    if (value_ && rect().contains(event->position().toPoint())) {
        expanded_ = !expanded_;
        rebuild();
        fold_->animateTo(expanded_ ? 1 : 0, animationTime, easeInOut());
    }
    QWidget::mouseReleaseEvent(event);
}

void RSquaredIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto grade = quality();
    const QColor color = frameColor();
    QColor border = color;
    border.setAlphaF(grade ? 0.4 : 0.3);
    // With a grade the panel is opaque and dark; without one it is a faint grey that lets the
    // background through.
    QColor fill = grade ? QColor::fromRgb(0x252F39) : rSquaredGrey();
    if (!grade)
        fill.setAlphaF(0.15);
    painter.setPen(QPen(border, 1.5));
    painter.setBrush(fill);
    // The pen is centred on the outline, so moving the rectangle in by half its width of 1.5 keeps
    // the whole border inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    // The dot with a soft glow in the grade's colour.
    const QPointF centre(16, valueLabel_->geometry().center().y());
    QColor glow = color;
    glow.setAlphaF(grade ? 0.35 : 0.2);
    painter.setPen(Qt::NoPen);
    // The glow goes first so that the smaller dot lies on top. With its centre at x = 16 and a
    // radius of 9 it spans 7 to 25 and stays clear of the text, which starts at 28. Its height
    // follows the value label, so it stays on the header row when the details open.
    painter.setBrush(glow);
    painter.drawEllipse(centre, 9, 9);
    QColor dot = color;
    if (!grade)
        dot.setAlphaF(0.5);
    painter.setBrush(dot);
    painter.drawEllipse(centre, 6, 6);
}

}  // namespace vg

#include "moc_r_squared_indicator.cpp"
