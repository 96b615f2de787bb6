/*
 * Creates and colours the widgets of the label screens, mostly by writing Qt style sheets from
 * QRgb constants that rgb() and rgba() turn into text. Drop-downs are the exception and get a
 * palette. Setting a style sheet replaces the one before it, so a caller that wants to add to a
 * look has to append to styleSheet(). The widgets made here have no parent yet; the caller places
 * them in a layout or otherwise takes ownership.
 */
#include "manufacturing/label_view_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "manufacturing/busy_button.h"
#include "widgets/dialog_body.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

// Both texts go in with one arg() call, so a percent sign inside the first is not taken for a
// placeholder of the second. The disabled rule overrides just the properties it names: radius,
// padding and font size carry over from the normal rule.
QString buttonSheet(const QString& normal, const QString& disabled) {
    return QStringLiteral(
               "QPushButton { %1 border-radius: 8px; padding: 8px 16px; font-size: 14px; }"
               "QPushButton:disabled { %2 }")
        .arg(normal, disabled);
}

}  // namespace

// QColor::name() leaves the alpha out: 0x409E9E9E becomes "#9e9e9e". Use rgba() for a colour that
// has to let the background through.
QString LabelViewStyle::rgb(QRgb color) {
    return QColor::fromRgba(color).name();
}

// Alpha is written as 0 to 255, not as a fraction: 0x409E9E9E becomes "rgba(158, 158, 158, 64)".
QString LabelViewStyle::rgba(QRgb color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(color))
        .arg(qGreen(color))
        .arg(qBlue(color))
        .arg(qAlpha(color));
}

QLabel* LabelViewStyle::text(const QString& text, int pixels, bool bold,
                             const QString& objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    // Without this QLabel guesses the format, and a text that looks like HTML would be rendered as
    // markup instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                             .arg(rgb(colors::lightText))
                             .arg(pixels)
                             .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    return label;
}

QLabel* LabelViewStyle::caption(const QString& text, const QString& objectName) {
    QLabel* label = LabelViewStyle::text(text, 13, false, objectName);
    // Replaces the whole sheet that text() has set, not just its colour, so the font size has to
    // be stated again.
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(rgb(mutedText)));
    return label;
}

QFrame* LabelViewStyle::panel(const QString& objectName, QRgb fill) {
    auto* frame = new QFrame;
    frame->setObjectName(objectName);
    // The selector names this one frame. A bare "background" would reach the children too, and
    // QLabel is itself a QFrame. The object name becomes part of the sheet, so it must be
    // non-empty and valid as a selector, and renaming the panel later would leave the rule without
    // a match.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; }")
                             .arg(objectName, rgba(fill))
                             .arg(panelRadius));
    return frame;
}

// The screen must not have a layout yet, because Qt does not replace an existing one. The scroll
// area takes ownership of the content and the layout puts the scroll area under the screen.
void LabelViewStyle::scrollVertically(QWidget* screen, QWidget* content) {
    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the view. With the horizontal bar switched off, content
    // whose minimum width is larger than the view is cut off at the side.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void LabelViewStyle::styleOutlined(QPushButton* button) {
    button->setStyleSheet(
        buttonSheet(QStringLiteral("color: %1; background: transparent; border: 1px solid %1;")
                        .arg(rgb(colors::accent)),
                    QStringLiteral("color: %1; border-color: %1;").arg(rgb(colors::grey))));
    // A plain QPushButton gives null here and is left alone. A BusyButton gets its spinner in the
    // same grey as the disabled text, which the style sheet does not set for it.
    if (auto* busy = qobject_cast<BusyButton*>(button)) {
        busy->setSpinnerColor(QColor::fromRgba(colors::grey));
    }
}

void LabelViewStyle::styleFilled(QPushButton* button, QRgb fill) {
    button->setStyleSheet(buttonSheet(
        QStringLiteral("color: white; background: %1; border: none; font-weight: bold;")
            .arg(rgb(fill)),
        QStringLiteral("color: %1; background: %2;").arg(rgb(colors::grey), rgba(disabledFill))));
    if (auto* busy = qobject_cast<BusyButton*>(button)) {
        busy->setSpinnerColor(QColor::fromRgba(colors::grey));
    }
}

void LabelViewStyle::styleText(QPushButton* button) {
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; "
                                         "border: none; padding: 4px 8px; font-size: 14px; }")
                              .arg(rgb(colors::accent)));
}

BusyButton* LabelViewStyle::outlinedBusyButton(const QString& text, const QString& busyText,
                                               const QString& objectName) {
    auto* button = new BusyButton(text, busyText);
    button->setObjectName(objectName);
    styleOutlined(button);
    return button;
}

void LabelViewStyle::styleDropDown(QComboBox* box) {
    // Starts from the box's own palette, so roles not named below keep their colours. setColor
    // without a colour group sets the active, inactive and disabled groups alike, so a disabled
    // box has the same colours as an enabled one.
    QPalette dark = box->palette();
    for (const auto role : {QPalette::Button, QPalette::Base, QPalette::Window}) {
        dark.setColor(role, QColor::fromRgba(colors::dialog));
    }
    for (const auto role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText}) {
        dark.setColor(role, QColor::fromRgba(colors::lightText));
    }
    dark.setColor(QPalette::PlaceholderText, QColor::fromRgba(mutedText));
    dark.setColor(QPalette::Highlight, QColor::fromRgba(colors::panel));
    dark.setColor(QPalette::HighlightedText, QColor::fromRgba(colors::lightText));
    box->setPalette(dark);
    // The list is a separate widget, so it is given the palette explicitly.
    box->view()->setPalette(dark);
    box->setMinimumHeight(36);
}

void LabelViewStyle::keepPlaceWhenHidden(QWidget* widget) {
    // sizePolicy() returns a copy. Changing that copy and setting it back keeps the stretch and
    // the horizontal and vertical policies as they were.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void LabelViewStyle::paintDialog(QWidget& dialog) {
    DialogBody::paintRounded(dialog, QColor::fromRgba(colors::dialog), panelRadius);
}

QFrame* LabelViewStyle::divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(rgb(colors::panel)));
    return line;
}

// Sets the same flag as keepPlaceWhenHidden, with the same effect on the layout.
void LabelViewStyle::keepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

}  // namespace vg
