#include "results/r_squared_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/cloud_models_localizations.h"

namespace vg {

namespace {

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
    return QColor::fromRgb(0x92959C);
}

}  // namespace

RSquaredIndicator::RSquaredIndicator(std::optional<double> rSquared, QWidget* parent)
    : QWidget(parent), value_(rSquared) {
    setObjectName(QStringLiteral("r_squared_indicator"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 10, 12, 10);
    auto* row = new QHBoxLayout;
    valueLabel_ = new QLabel;
    valueLabel_->setObjectName(QStringLiteral("r_squared_value"));
    qualityLabel_ = new QLabel;
    qualityLabel_->setObjectName(QStringLiteral("r_squared_quality"));
    foldLabel_ = new QLabel;
    row->addWidget(valueLabel_);
    row->addSpacing(8);
    row->addWidget(qualityLabel_);
    row->addStretch();
    row->addWidget(foldLabel_);
    column->addLayout(row);

    const auto texts = CloudModelsLocalizations::of();
    details_ = new QWidget;
    auto* detailColumn = new QVBoxLayout(details_);
    detailColumn->setContentsMargins(0, 8, 0, 0);
    auto* title = new QLabel(QString::fromStdString(texts->rSquaredTitle()));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    title->setToolTip(QString::fromStdString(texts->rSquaredTooltip()));
    description_ = new QLabel;
    description_->setObjectName(QStringLiteral("r_squared_description"));
    description_->setWordWrap(true);
    description_->setStyleSheet(QStringLiteral("color: #F5F5F5;"));
    auto* hint =
        new QLabel(QStringLiteral("<b>%1</b><br>%2")
                       .arg(QString::fromStdString(texts->rSquaredWhatIsIt()).toHtmlEscaped(),
                            QString::fromStdString(texts->rSquaredExplanation()).toHtmlEscaped()));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral(
        "color: #C8CACF; background: rgba(255,255,255,13); border-radius: 6px; padding: 8px;"));
    detailColumn->addWidget(title);
    detailColumn->addWidget(description_);
    detailColumn->addWidget(hint);
    column->addWidget(details_);
    rebuild();
}

void RSquaredIndicator::setValue(std::optional<double> rSquared) {
    value_ = rSquared;
    rebuild();
}

void RSquaredIndicator::setExpanded(bool expanded) {
    expanded_ = expanded && value_.has_value();
    rebuild();
}

std::optional<RSquaredQuality> RSquaredIndicator::quality() const {
    if (!value_)
        return std::nullopt;
    return rSquaredQualityOf(*value_);
}

QString RSquaredIndicator::valueText() const {
    if (!value_)
        return QString::fromStdString(CloudModelsLocalizations::of()->rSquaredUnavailable());
    return QStringLiteral("r² = ") + QString::number(*value_, 'f', 3);
}

QString RSquaredIndicator::qualityLabel() const {
    const auto grade = quality();
    return grade ? rSquaredLabelOf(*grade, *CloudModelsLocalizations::of()) : QString();
}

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
    qualityLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(dimmed.name(QColor::HexArgb)));
    foldLabel_->setText(grade ? (expanded_ ? QStringLiteral("▲") : QStringLiteral("▼"))
                              : QStringLiteral("ⓘ"));
    foldLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    if (grade)
        description_->setText(rSquaredDescriptionOf(*grade, *CloudModelsLocalizations::of()));
    details_->setVisible(grade && expanded_);
    setCursor(grade ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void RSquaredIndicator::mouseReleaseEvent(QMouseEvent* event) {
    if (value_ && rect().contains(event->position().toPoint())) {
        expanded_ = !expanded_;
        rebuild();
    }
    QWidget::mouseReleaseEvent(event);
}

void RSquaredIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto grade = quality();
    const QColor color = grade ? rSquaredQualityColor(*grade) : rSquaredGrey();
    QColor border = color;
    border.setAlphaF(grade ? 0.4 : 0.3);
    QColor fill = grade ? QColor::fromRgb(0x252F39) : rSquaredGrey();
    if (!grade)
        fill.setAlphaF(0.15);
    painter.setPen(QPen(border, 1.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    // The dot with a soft glow in the grade's colour.
    const QPointF centre(16, valueLabel_->geometry().center().y());
    QColor glow = color;
    glow.setAlphaF(grade ? 0.35 : 0.2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, 9, 9);
    QColor dot = color;
    if (!grade)
        dot.setAlphaF(0.5);
    painter.setBrush(dot);
    painter.drawEllipse(centre, 6, 6);
}

}  // namespace vg
