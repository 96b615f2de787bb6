/*
 * Shows one line of selectable, wrapping text in a tinted box, where setMessage changes text and
 * colours together and message() reads the text back from the label, so there is no second copy to
 * keep in step.
 */
#include "calibration/status_message.h"

#include <QLabel>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"

namespace vg {

StatusMessage::StatusMessage(QWidget* parent) : QFrame(parent), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("status_message"));
    text_->setObjectName(QStringLiteral("status_text"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(text_);
    // Gives the box its neutral colours before the first real message arrives.
    setMessage({}, false);
}

void StatusMessage::setMessage(const QString& message, bool isConnected) {
    text_->setText(message);
    calibration_style::styleTintedBox(
        this,
        isConnected ? calibration_style::successBackground : calibration_style::neutralBackground,
        isConnected ? calibration_style::successText : calibration_style::neutralText);
}

QString StatusMessage::message() const {
    return text_->text();
}

}  // namespace vg
