/*
 * Builds a filled box with a label and a line edit, and below it a row for the error and the
 * length counter. Each text change passes through the formatters, updates the counter and is then
 * announced by the field's own signal. Validation is separate: it runs when validate() is called,
 * and its message stays until the next call.
 */
#include "widgets/ov_form_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/typeface.h"

namespace vg {

OvFormField::OvFormField(const QString& label, KeyboardType keyboardType, Options options,
                         QWidget* parent)
    : QWidget(parent), keyboardType_(keyboardType), options_(std::move(options)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* box = new QWidget;
    // The style rule selects this name, so the fill and corners do not spread to the label and the
    // edit inside the box.
    box->setObjectName(QStringLiteral("field_box"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#field_box { background: %1; border-radius: 4px; }")
                           .arg(QColor::fromRgba(fill).name()));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(12, 6, 12, 6);
    inner->setSpacing(2);
    label_ = new QLabel(label);
    label_->setObjectName(QStringLiteral("field_label"));
    label_->setFont(Typeface::font(12));
    label_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,178); background: transparent;"));
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("field_edit"));
    edit_->setFont(Typeface::font(textPixels));
    edit_->setFrame(false);
    edit_->setEchoMode(QLineEdit::Normal);
    edit_->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: transparent; }"));
    inner->addWidget(label_);
    inner->addWidget(edit_);
    column->addWidget(box);

    auto* below = new QHBoxLayout;
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("field_error"));
    error_->setFont(Typeface::font(12));
    error_->setStyleSheet(QStringLiteral("color: #FF5252;"));
    // Stays hidden until validate() finds a fault, so a new form does not open with errors.
    error_->hide();
    counter_ = new QLabel;
    counter_->setObjectName(QStringLiteral("field_counter"));
    counter_->setFont(Typeface::font(12));
    counter_->setStyleSheet(QStringLiteral("color: white;"));
    below->addWidget(error_);
    below->addStretch();
    below->addWidget(counter_);
    column->addLayout(below);

    // With a limit set, the line edit itself cuts off longer input; the counter merely reports the
    // length.
    if (options_.maxLength)
        edit_->setMaxLength(*options_.maxLength);
    counter_->setVisible(options_.maxLength.has_value());
    connect(edit_, &QLineEdit::textChanged, this, &OvFormField::applyFormatters);
    // No text change has happened yet, so this first call puts up the initial count, such as 0/20
    // for a limit of 20.
    updateCounter();
}

QString OvFormField::text() const {
    return edit_->text();
}

void OvFormField::setText(const QString& text) {
    // The edit's change signal leads to applyFormatters(), so text set by code is formatted like
    // typed text. Setting the text it already holds raises no signal.
    edit_->setText(text);
}

void OvFormField::applyFormatters(const QString& text) {
    if (formatting_)
        return;
    QString formatted = text;
    // Each formatter receives the result of the one before it, so their order in the options
    // matters.
    for (const InputFormatter& format : options_.inputFormatters)
        formatted = format(formatted);
    // Unchanged text is not written back, because setText() moves the cursor to the end and would
    // disturb typing in the middle.
    if (formatted != text) {
        // Setting the text raises textChanged again; that round must not format twice.
        formatting_ = true;
        edit_->setText(formatted);
        formatting_ = false;
    }
    // Comes after the rewrite because the counter reads the edit. With an upper-casing formatter,
    // typing "ab" rewrites the edit to "AB", the nested round returns early, and "AB" is announced
    // once.
    updateCounter();
    emit textChanged(formatted);
}

void OvFormField::updateCounter() {
    if (options_.maxLength)
        counter_->setText(
            QStringLiteral("%1/%2").arg(edit_->text().size()).arg(*options_.maxLength));
}

bool OvFormField::validate() {
    // A field without a validator counts as valid.
    const std::optional<QString> message =
        options_.validator ? options_.validator(edit_->text()) : std::nullopt;
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
    return !message.has_value();
}

QString OvFormField::errorText() const {
    // Asks about visibility relative to this field, so the message is reported even while the form
    // itself is not on screen.
    return error_->isVisibleTo(this) ? error_->text() : QString();
}

QString OvFormField::counterText() const {
    return counter_->text();
}

OvFormField* ovFormField(const QString& label, KeyboardType keyboardType,
                         OvFormField::Options options, QWidget* parent) {
    return new OvFormField(label, keyboardType, std::move(options), parent);
}

}  // namespace vg

#include "moc_ov_form_field.cpp"
