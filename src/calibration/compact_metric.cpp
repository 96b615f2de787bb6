/*
 * Stacks a fixed caption over a value that can be changed, with the value's label as the only
 * place the text is stored.
 */
#include "calibration/compact_metric.h"

#include <QLabel>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"
#include "widgets/scaled_font.h"

namespace vg {

CompactMetric::CompactMetric(const QString& label, QWidget* parent)
    : QWidget(parent), value_(new QLabel(this)) {
    auto* caption = new QLabel(label, this);
    calibration_style::styleCaption(caption);
    // Scaled from the label's own font, so the value is 1.2 times whatever size the label starts
    // with.
    QFont font = scaledFont(value_->font(), 1.2);
    font.setWeight(QFont::Medium);
    value_->setFont(font);
    value_->setObjectName(QStringLiteral("metric_value"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(caption);
    layout->addWidget(value_);
}

void CompactMetric::setValue(const QString& value) {
    value_->setText(value);
}

QString CompactMetric::value() const {
    return value_->text();
}

}  // namespace vg
