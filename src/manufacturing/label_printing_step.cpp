/*
 * Builds the scrolling page of the label step once and afterwards refills its changing widgets in
 * refresh(). The changed() signals of the state and of the workflow lead straight there, while the
 * device connection's signal goes through followConnection() into the state, whose own changed()
 * then brings the news back. Button presses take the opposite way: they call the state's actions,
 * and the page learns of the effect through the same signals. The widgets that refresh() writes to
 * are created in buildContent(), so the content must be built before the first refresh.
 */
#include "manufacturing/label_printing_step.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "manufacturing/label_action_buttons.h"
#include "manufacturing/label_icons.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/workflow_serial_wording.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "widgets/material_color.h"

namespace vg {

namespace {
constexpr int kLabelPrintingStepPadding = 24;
constexpr int kLabelPrintingStepGap = 16;
}  // namespace

// Plain display text: nothing derives these lines from planLabels(), so a change to the labels
// made for a device has to be repeated here by hand.
const QStringList LabelPrintingStep::informationLines = {
    QStringLiteral("• Label printing is optional but recommended"),
    QStringLiteral("• Requires DYMO LabelWriter 550 printer"),
    QStringLiteral("• Label size: 57mm x 32mm (11354 MultiPurpose on Windows)"),
    QStringLiteral("• Stadex devices will print 3-4 labels:"),
    QStringLiteral("  - Serial label (always)"),
    QStringLiteral("  - Max load label (always, 1000 kg)"),
    QStringLiteral("  - Logistics label (odd serials only, includes both SNs)"),
    QStringLiteral("  - Serial barcode label (always, for external scanning)"),
    QStringLiteral("• Adlox devices will print 3-4 labels:"),
    QStringLiteral("  - Serial label (always)"),
    QStringLiteral("  - Max load label (always, 200 kg)"),
    QStringLiteral("  - Logistics label (optional)"),
    QStringLiteral("  - Serial barcode label (always, for external scanning)"),
    QStringLiteral("• Other devices will print 2-3 labels:"),
    QStringLiteral("  - Serial label (always)"),
    QStringLiteral("  - Logistics label (optional)"),
    QStringLiteral("  - Serial barcode label (always, for external scanning)"),
    QStringLiteral("• Serial barcode label for shipping box tracking"),
    QStringLiteral("• Labels help with device identification and tracking"),
};

// The state is a child of this widget and goes away with it. The references in services must stay
// valid for as long as the step lives, since the state keeps them.
LabelPrintingStep::LabelPrintingStep(Services services, QWidget* parent)
    : QWidget(parent),
      state_(new LabelPrintingStepState(
          {services.workflow, services.connection, services.labels, services.dialogs}, this)) {
    setObjectName(QStringLiteral("label_printing_step"));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("label_step_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the content, which buildContent() returns without a
    // parent.
    scroll->setWidget(buildContent());
    // The page behind shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches the content's background filling on by itself.
    scroll->widget()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(state_, &LabelPrintingStepState::changed, this, &LabelPrintingStep::refresh);
    connect(&services.workflow, &DeviceManufacturingWorkflowProvider::changed, this,
            &LabelPrintingStep::refresh);
    // The source is known only as a QObject, so the connection is made by signal and slot name.
    // The names are checked at run time, not by the compiler, which is also why followConnection()
    // has to be declared as a slot.
    if (services.connectionChanges != nullptr) {
        connect(services.connectionChanges, SIGNAL(changed()), this, SLOT(followConnection()));
    }
    // The state took over a connected device in its own constructor, before its changed() was
    // connected here; without this call the page would stay unfilled until the next signal.
    refresh();
}

// Does not refresh by itself: the state compares the device with the one it holds and emits
// changed() if they differ, which leads to refresh().
void LabelPrintingStep::followConnection() {
    state_->followConnection();
}

QWidget* LabelPrintingStep::buildContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("label_step_content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kLabelPrintingStepPadding, kLabelPrintingStepPadding,
                               kLabelPrintingStepPadding, kLabelPrintingStepPadding);
    column->setSpacing(kLabelPrintingStepGap);
    column->addWidget(LabelViewStyle::text(QStringLiteral("Print Device Label"), 22, true,
                                           QStringLiteral("label_step_title")));
    column->addWidget(buildSerialCard());

    // The callbacks stand in the same order as the button texts: preview, save, print. Each
    // returns the state's task, so the button row gets the running action and not just a call.
    actions_ = new LabelActionButtons(
        QStringLiteral("label_step_"),
        {QStringLiteral("Preview"), QStringLiteral("Save as PDF"), QStringLiteral("Print Label")},
        {[this] { return state_->showPreview(); }, [this] { return state_->saveAsPdf(); },
         [this] { return state_->printLabel(); }},
        false);
    column->addWidget(actions_);
    column->addWidget(actions_->reasonLine());

    skip_ = new QPushButton(QString::fromStdString(AppLocalizations::of()->skipPrinting()));
    skip_->setObjectName(QStringLiteral("label_step_skip"));
    LabelViewStyle::styleText(skip_);
    // Skipping is an ordinary call that finishes at once, unlike the three actions above, so it
    // needs no task and no busy flag.
    connect(skip_, &QPushButton::clicked, this, [this] { state_->skipLabelPrinting(); });
    // The information below stays where it is once Skip goes after a print.
    LabelViewStyle::keepPlaceWhenHidden(skip_);
    column->addWidget(skip_, 0, Qt::AlignLeft);

    column->addWidget(buildInformation());
    column->addStretch(1);
    return content;
}

// The icon and the heading are fixed; serial_ and deviceName_ are kept as members because
// refresh() fills them. Until then they are empty.
QWidget* LabelPrintingStep::buildSerialCard() {
    QFrame* card = LabelViewStyle::panel(QStringLiteral("label_step_card"), colors::panel);
    auto* icon = new QLabel;
    icon->setPixmap(LabelIcons::qrCode(40, QColor::fromRgba(colors::accent)));
    icon->setFixedSize(40, 40);
    serial_ = new QLabel;
    serial_->setObjectName(QStringLiteral("label_step_serial"));
    // A serial may have been typed by hand, so it is shown literally; with automatic detection,
    // characters that look like markup would be interpreted.
    serial_->setTextFormat(Qt::PlainText);
    serial_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    deviceName_ = LabelViewStyle::text({}, 14, false, QStringLiteral("label_step_device_name"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(LabelViewStyle::text(QStringLiteral("Selected Serial Number"), 16, true,
                                          QStringLiteral("label_step_card_heading")));
    texts->addWidget(serial_);
    texts->addWidget(deviceName_);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(kLabelPrintingStepGap, kLabelPrintingStepGap, kLabelPrintingStepGap,
                            kLabelPrintingStepGap);
    row->setSpacing(kLabelPrintingStepGap);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    return card;
}

QWidget* LabelPrintingStep::buildInformation() {
    QFrame* box = LabelViewStyle::panel(QStringLiteral("label_step_info"), colors::dialog);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(kLabelPrintingStepGap, kLabelPrintingStepGap, kLabelPrintingStepGap,
                               kLabelPrintingStepGap);
    column->setSpacing(8);
    column->addWidget(LabelViewStyle::text(QStringLiteral("Label Printing Information"), 15, true,
                                           QStringLiteral("label_step_info_heading")));
    // All lines share one label, joined by line breaks, so word wrap and style apply to the block
    // as a whole.
    QLabel* lines = LabelViewStyle::text(informationLines.join(QLatin1Char('\n')), 13, false,
                                         QStringLiteral("label_step_info_lines"));
    lines->setWordWrap(true);
    column->addWidget(lines);
    return box;
}

// Reads everything anew from the state instead of tracking what changed, so it can be called at
// any time and in any order of signals. The serial line has three forms: a serial usable for
// labels in green, a proposed one in its own wording, or "Not selected", the last two in orange.
void LabelPrintingStep::refresh() {
    const std::optional<QString> serial = state_->currentSerialNumber();
    const std::optional<DeviceType> type = state_->currentDeviceType();
    const std::optional<QString> proposed = state_->proposedSerialNumber();
    serial_->setText(serial     ? *serial
                     : proposed ? WorkflowSerialWording::proposed(*proposed)
                                : QStringLiteral("Not selected"));
    // The style is rebuilt as a whole, because a usable serial also gets the fixed-width font. The
    // two-argument arg() fills both places in one pass, so a percent sign inside the font name is
    // not taken for a place marker.
    serial_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 18px; font-weight: bold; %2")
            .arg(LabelViewStyle::rgb(serial ? LabelViewStyle::green : LabelViewStyle::orange),
                 serial ? QStringLiteral("font-family: '%1';")
                              .arg(QFontDatabase::systemFont(QFontDatabase::FixedFont).family())
                        : QString()));
    // A type without a product family, such as the wireless module, still shows "Unknown Device";
    // the line is hidden only while there is no type at all.
    deviceName_->setText(type ? LabelPrintingStepState::getDeviceName(type) : QString());
    deviceName_->setVisible(type.has_value());

    // Also true after a PDF was saved, so "Print Again" does not prove that a printer was used.
    const bool printed = state_->labelPrinted();
    // canAct() is also false while a print or save runs, but refusal() does not look at that.
    // Buttons that are grey just because of a running action therefore get an empty reason.
    actions_->update(state_->canAct(), state_->isSaving(), state_->isPrinting());
    // The buttons stay grey while the step lacks what a label needs; under them, the reason.
    actions_->setDisabledReason(state_->refusal().value_or(QString()));
    actions_->setPrintLook(printed ? QStringLiteral("Print Again") : QStringLiteral("Print Label"),
                           printed ? LabelViewStyle::green : LabelViewStyle::orange);
    skip_->setVisible(!printed);
}

}  // namespace vg

#include "moc_label_printing_step.cpp"
