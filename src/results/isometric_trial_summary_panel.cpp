/*
 * Builds the summary of one trial from its chosen metrics: peak force, RFD when there is one, a
 * symmetry row when both sides have a share, then tags, stance and discard button. The constructor
 * fills one column from top to bottom and gives the labels finished text, so another trial is
 * shown by building a new panel. Edits are reported through the callbacks rather than written to
 * the trial here. The symmetry bar works out its two widths from its current size at each paint.
 */
#include "results/isometric_trial_summary_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/isometric_trial.h"
#include "l10n/cloud_models_localizations.h"
#include "results/isometrics_stance_picker.h"
#include "widgets/app_theme.h"
#include "widgets/display_number.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"

namespace vg {

namespace {

// The same colours stand as text in the style sheets of the percent labels, #56CEF0 and #F4743B;
// change them together.
constexpr QRgb kSummaryLeft = 0xFF56CEF0;
constexpr QRgb kSummaryRight = 0xFFF4743B;

// Wraps the plain callback in a task, the form the tag dropdown's handler returns. Nothing is
// awaited, so the callback has run by the time the caller gets the task; an unset callback is
// skipped.
QCoro::Task<> applySummaryTags(std::function<void(std::vector<std::string>)> onTagsChanged,
                               TagIds ids) {
    std::vector<std::string> tags;
    for (const QString& id : ids)
        tags.push_back(id.toStdString());
    if (onTagsChanged)
        onTagsChanged(std::move(tags));
    co_return;
}

QLabel* summaryLabel(const QString& text, int pixels, int weight, const QString& name = {}) {
    auto* label = new QLabel(text);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setFont(AppTheme::font(pixels, weight));
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

// A dark rounded box 90 high: the caption over the value and its unit.
QFrame* summaryValueBox(const QString& name, QLabel* caption, QLabel* value, QLabel* unit) {
    auto* box = new QFrame;
    box->setObjectName(name);
    box->setFixedHeight(90);
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names this box alone, for example "#peak_box", so the labels inside do not take
    // on the fill and rounded corners.
    box->setStyleSheet(
        QStringLiteral("#%1 { background: #252F39; border-radius: 5px; }").arg(name));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    // No spacing, as the unit text brings its own leading space. The stretches on both sides keep
    // value and unit centred as a pair.
    row->setSpacing(0);
    row->addStretch();
    row->addWidget(value, 0, Qt::AlignBaseline);
    row->addWidget(unit, 0, Qt::AlignBaseline);
    row->addStretch();
    column->addLayout(row);
    return box;
}

}  // namespace

IsometricSymmetryBar::IsometricSymmetryBar(double leftPercent, double rightPercent, QWidget* parent)
    : QWidget(parent), left_(leftPercent), right_(rightPercent) {
    setObjectName(QStringLiteral("symmetry_bar"));
    setFixedHeight(18);
    setMinimumWidth(40);
}

// A share of 56 on a bar 200 wide gives 112; a negative share gives 0.
double IsometricSymmetryBar::leftWidth() const {
    return std::max(0.0, left_ / 100 * width());
}

double IsometricSymmetryBar::rightWidth() const {
    return std::max(0.0, right_ / 100 * width());
}

void IsometricSymmetryBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounds the outer corners of the whole bar and cuts off whatever the shares would paint past
    // its edge.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 2, 2);
    painter.setClipPath(clip);
    painter.setPen(Qt::NoPen);
    const double h = height();
    const double left = leftWidth();
    QPainterPath blue;
    // The rectangle added below overlaps the rounded one. Qt's default odd-even rule would leave
    // the overlap unpainted; winding fill joins the two.
    blue.setFillRule(Qt::WindingFill);
    blue.addRoundedRect(QRectF(0, 0, left, h), 5, 5);
    // With a left width of 112 this covers 56 to 112, so blue meets orange in a straight edge.
    blue.addRect(QRectF(left / 2, 0, left / 2, h));  // square right corners
    painter.fillPath(blue, QColor::fromRgba(kSummaryLeft));
    const double right = rightWidth();
    QPainterPath orange;
    orange.setFillRule(Qt::WindingFill);
    // Starts where blue ends: with widths of 112 and 88, orange spans 112 to 200 and its square
    // part 112 to 156.
    orange.addRoundedRect(QRectF(left, 0, right, h), 5, 5);
    orange.addRect(QRectF(left, 0, right / 2, h));  // square left corners
    painter.fillPath(orange, QColor::fromRgba(kSummaryRight));
}

// Gives the number only; the unit goes into a label of its own. The unit also decides the number
// of decimals.
QString IsometricTrialSummaryPanel::forceText(double value, ForceUnit unit) {
    return displayNumber(value, displayDecimals(unit));
}

IsometricTrialSummaryPanel::IsometricTrialSummaryPanel(ForceUnit unit, const IsometricTrial& trial,
                                                       TagChooserServices tags,
                                                       IsometricTrialCallbacks callbacks,
                                                       QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("isometric_trial_summary"));
    ovBoxDecoration().applyTo(*this);
    const auto texts = CloudModelsLocalizations::of();
    const QString symbol = QString::fromStdString(toString(unit));
    const IsometricMetricTable& table = trial.chosenMetrics();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 10);
    column->setSpacing(0);

    // Peak force (a groin device's squeeze or pull as a magnitude) and RFD.
    double peak = table.metric("force_peak").convertedValueForForceUnit(unit).value_or(0.0);
    // A missing peak has become 0 above, so its box is there even without data. For the groin
    // device a peak of -85 reads 85.
    if (trial.deviceType == DeviceType::groin)
        peak = std::fabs(peak);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(10);
    peak_ = summaryLabel(forceText(peak, unit), 24, 700, QStringLiteral("peak_value"));
    peakUnit_ = summaryLabel(QLatin1Char(' ') + symbol, 14, 400, QStringLiteral("peak_unit"));
    // Stretch 4 to 3: of 350 left after the spacing, peak gets about 200 and RFD 150. Without an
    // RFD value that box is left out and peak has the row to itself.
    boxes->addWidget(
        summaryValueBox(QStringLiteral("peak_box"),
                        summaryLabel(QString::fromStdString(texts->peakForce()), 16, 700), peak_,
                        peakUnit_),
        4);
    if (const auto rfd = table.metric("rfd_max").convertedValueForForceUnit(unit)) {
        rfd_ = summaryLabel(forceText(*rfd, unit), 20, 700, QStringLiteral("rfd_value"));
        rfdUnit_ = summaryLabel(QLatin1Char(' ') + symbol + QStringLiteral("/s"), 12, 400,
                                QStringLiteral("rfd_unit"));
        boxes->addWidget(
            summaryValueBox(QStringLiteral("rfd_box"),
                            summaryLabel(QString::fromStdString(texts->rfd()), 14, 700), rfd_,
                            rfdUnit_),
            3);
    }
    column->addLayout(boxes);

    // Symmetry.
    const auto left = trial.symmetryPercentageLeft();
    const auto right = trial.symmetryPercentageRight();
    // One share alone shows nothing, as the bar needs both.
    if (left && right) {
        column->addSpacing(16);
        symmetry_ = new QFrame;
        symmetry_->setObjectName(QStringLiteral("symmetry_box"));
        symmetry_->setAttribute(Qt::WA_StyledBackground);
        symmetry_->setStyleSheet(
            QStringLiteral("#symmetry_box { background: #252F39; border-radius: 5px; }"));
        auto* row = new QHBoxLayout(symmetry_);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(8);
        leftPercent_ =
            summaryLabel(QString::fromStdString(texts->leftAbbreviated()) + QStringLiteral("  ") +
                             displayNumber(*left, 0) + QStringLiteral(" %"),
                         13, 600, QStringLiteral("left_percent"));
        // Replaces the white set by summaryLabel.
        leftPercent_->setStyleSheet(QStringLiteral("color: #56CEF0;"));
        rightPercent_ = summaryLabel(displayNumber(*right, 0) + QStringLiteral(" %  ") +
                                         QString::fromStdString(texts->rightAbbreviated()),
                                     13, 600, QStringLiteral("right_percent"));
        rightPercent_->setStyleSheet(QStringLiteral("color: #F4743B;"));
        // The bar gets the shares as they are; the labels beside it show them without decimals.
        bar_ = new IsometricSymmetryBar(*left, *right);
        row->addWidget(leftPercent_);
        row->addWidget(bar_, 1);
        row->addWidget(rightPercent_);
        column->addWidget(symmetry_);
    }

    // Divider, tags, stance and discard.
    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("summary_divider"));
    divider->setFixedHeight(30);
    auto* dividerLayout = new QVBoxLayout(divider);
    dividerLayout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,31);"));
    dividerLayout->addWidget(line, 0, Qt::AlignVCenter);
    column->addWidget(divider);
    // Takes up spare height: when the panel is fixed at 300 and needs 260, the other 40 land here
    // and tags and stance stay at the bottom.
    column->addStretch();

    TagIds ids;
    for (const std::string& tag : trial.tags)
        ids << QString::fromStdString(tag);
    // Copied out because the lambda is called after the callbacks parameter is gone.
    auto onTags = callbacks.onTagsChanged;
    tags_ = new TagTrialDropdown(
        tags, ids, [onTags](TagIds chosen) { return applySummaryTags(onTags, chosen); });
    column->addWidget(tags_);

    // Handed to the stance picker below instead of being added to this column.
    discard_ = new QToolButton;
    discard_->setObjectName(QStringLiteral("discard_button"));
    QColor red = QColor::fromRgba(0xFFE57373);
    red.setAlphaF(0.8f);
    discard_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 28, red));
    discard_->setIconSize(QSize(28, 28));
    discard_->setAutoRaise(true);
    discard_->setCursor(Qt::PointingHandCursor);
    discard_->setToolTip(QString::fromStdString(texts->discardTrial()));
    auto onDiscard = callbacks.onDiscard;
    connect(discard_, &QToolButton::clicked, this, [onDiscard] { onDiscard(); });
    picker_ = new IsometricsStancePicker(trial, callbacks.onStanceChanged, discard_);
    column->addWidget(picker_);
    column->addSpacing(8);
}

QString IsometricTrialSummaryPanel::peakText() const {
    return peak_->text();
}

QString IsometricTrialSummaryPanel::peakUnitText() const {
    // The label's text starts with the space that sets it off from the value, so " Kg" is returned
    // as "Kg".
    return peakUnit_->text().trimmed();
}

}  // namespace vg

#include "moc_isometric_trial_summary_panel.cpp"
