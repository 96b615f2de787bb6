/*
 * Shows label printing as one scrolling card and passes the operator's input on to a state object.
 * The constructor creates that state, then the build functions create the widgets and connect the
 * controls to its setters and actions. A setter emits changed(), which runs refresh(), and
 * refresh() copies the state back into the widgets, so the state decides what is shown. refresh()
 * dereferences pointers that buildCard() and its helpers fill, so the card must be complete before
 * the first refresh. A control that refresh() sets must not signal on a programmatic change, or
 * must settle after one round, or the two would call each other without end.
 */
#include "manufacturing/label_printing_tab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "manufacturing/accessory_drop_down.h"
#include "manufacturing/label_action_buttons.h"
#include "manufacturing/label_screen_support.h"
#include "manufacturing/label_view_style.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

// Used twice, around the card inside the scrolled content and again inside the card's own frame,
// so a change moves both.
constexpr int kLabelPrintingTabPadding = 24;
constexpr int kLabelPrintingTabGap = 16;

// The four colours go in through a single arg() call, which fills %1 to %4 in one pass. The sheet
// ends with a closed rule, so a caller may append further rules, as buildSerialRow() does.
QString fieldSheet() {
    return QStringLiteral(
               "QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; "
               "padding: 6px 10px; }"
               "QLineEdit:focus { border-color: %4; }")
        .arg(LabelViewStyle::rgb(colors::lightText), LabelViewStyle::rgb(colors::dialog),
             LabelViewStyle::rgb(colors::grey), LabelViewStyle::rgb(colors::accent));
}

}  // namespace

// The state is a child of the tab and dies with it, so the objects behind the services have to
// outlive the tab as well.
LabelPrintingTab::LabelPrintingTab(LabelPrintingTabState::Services services, QWidget* parent)
    : QWidget(parent), state_(new LabelPrintingTabState(services, this)) {
    setObjectName(QStringLiteral("label_printing_tab"));
    auto* content = new QWidget;
    auto* centred = new QHBoxLayout(content);
    centred->setContentsMargins(kLabelPrintingTabPadding, kLabelPrintingTabPadding,
                                kLabelPrintingTabPadding, kLabelPrintingTabPadding);
    centred->addStretch(1);
    // Stretch 100 against 1 on either side gives the card nearly all the width until it reaches
    // maxCardWidth; what is left over then goes to the two sides and centres it. In a content
    // widget 1000 wide, 952 remain inside the margins, the card takes 600 and each side gets about
    // 176.
    centred->addWidget(buildCard(), 100, Qt::AlignTop);
    centred->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("label_tab_scroll"));
    // The content follows the viewport's width. This matters because the horizontal scroll bar is
    // off: content wider than the viewport could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The page behind shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), because QScrollArea turns autoFillBackground on for the
    // widget it is given.
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Connected before the first refresh(), because that call already changes the state once: the
    // logistics box starts unticked while the state starts with the label included. Ticking it
    // emits toggled, the setter emits changed(), and a nested refresh() runs, which finds the box
    // already ticked and ends the round.
    connect(state_, &LabelPrintingTabState::changed, this, &LabelPrintingTab::refresh);
    refresh();
}

// Adds the rows from top to bottom and fills the member pointers that refresh() uses. The device
// rows and the accessory row are both built here; refresh() decides which of them are visible.
QWidget* LabelPrintingTab::buildCard() {
    QFrame* card = LabelViewStyle::panel(QStringLiteral("label_tab_card"), colors::panel);
    card->setMaximumWidth(maxCardWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kLabelPrintingTabPadding, kLabelPrintingTabPadding,
                               kLabelPrintingTabPadding, kLabelPrintingTabPadding);
    column->setSpacing(12);
    column->addWidget(LabelViewStyle::text(QStringLiteral("Serial Number Label Printing"), 20, true,
                                           QStringLiteral("label_tab_title")));
    column->addWidget(
        LabelViewStyle::caption(QString::fromUtf8("For DYMO 550 Label Printer - Labels (57×32mm)"),
                                QStringLiteral("label_tab_subtitle")));
    plateNote_ = new QLabel(QString::fromUtf8("✓ Includes max load label for Stadex"));
    plateNote_->setObjectName(QStringLiteral("label_tab_plate_note"));
    plateNote_->setTextFormat(Qt::PlainText);
    plateNote_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-style: italic;")
                                  .arg(LabelViewStyle::rgb(LabelViewStyle::green)));
    // The note comes and goes with the detected device; its room stays, so nothing below moves.
    LabelViewStyle::keepRoomWhenHidden(plateNote_);
    column->addWidget(plateNote_);
    column->addSpacing(4);
    column->addWidget(buildModeSwitch(), 0, Qt::AlignLeft);
    column->addWidget(buildAccessoryChoice());
    column->addWidget(buildSerialRow());
    column->addWidget(buildLogisticsPanel());
    column->addSpacing(4);
    column->addWidget(LabelViewStyle::divider());
    // The captions and the callbacks are in the same order: preview, save, print. Reordering one
    // list means reordering the other. The callbacks return the state's tasks instead of awaiting
    // them here.
    actions_ = new LabelActionButtons(
        QStringLiteral("label_tab_"),
        {QString::fromStdString(AppLocalizations::of()->preview()), QStringLiteral("Save as PDF"),
         QStringLiteral("Print")},
        {[this] { return state_->showPreview(); }, [this] { return state_->saveAsPdf(); },
         [this] { return state_->directPrint(); }},
        true);
    column->addWidget(actions_);
    // The reason line comes from the button row but is placed as a row of its own; refresh()
    // supplies its text through setDisabledReason().
    column->addWidget(actions_->reasonLine());

#ifdef Q_OS_WIN
    auto* hint = new QLabel(QStringLiteral("On Windows use:\nLabelWriter 550\n11354 MultiPurpose"));
#else
    auto* hint =
        new QLabel(QStringLiteral("Printer and paper:\nLabelWriter 550\n11354 MultiPurpose"));
#endif
    hint->setObjectName(QStringLiteral("label_tab_printer_hint"));
    hint->setTextFormat(Qt::PlainText);
    // Aligns the three lines of text within the label, while the alignment given to addWidget()
    // below moves the label itself to the card's right edge. Both are needed for a flush right
    // block.
    hint->setAlignment(Qt::AlignRight);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;")
                            .arg(LabelViewStyle::rgb(LabelViewStyle::mutedText)));
    column->addWidget(hint, 0, Qt::AlignRight);
    // Room the card has to spare stays below its content: what is shown above never shifts
    // while the card is being resized to a line that came or went.
    column->addStretch(1);
    return card;
}

// Two checkable buttons joined into one switch. Their group ids carry the meaning, 0 for devices
// and 1 for accessories, and refresh() looks the buttons up by the same ids.
QWidget* LabelPrintingTab::buildModeSwitch() {
    auto* segments = new QWidget;
    segments->setObjectName(QStringLiteral("label_tab_mode"));
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the other. It is no
    // widget and sits in no layout, hence the explicit parent.
    modes_ = new QButtonGroup(this);
    // Filled in two steps: the first arg() call replaces %1 and both places of %2, the second
    // takes the lowest markers left, %3 to %5. For the left segment %3 becomes "top-left" and %4
    // "bottom-left", so just its outer corners are round and the inner edges meet square.
    const QString sheet = QStringLiteral(
        "QPushButton { color: %1; background: transparent; border: 1px solid %2; "
        "padding: 6px 18px; font-size: 14px; border-%3-radius: 16px; border-%4-radius: 16px; }"
        "QPushButton:checked { color: %5; background: %2; }");
    const struct {
        const char* text;
        const char* name;
        bool accessories;
    } segmentsOf[] = {{"Main Products", "label_tab_main_products", false},
                      {"Accessories", "label_tab_accessories", true}};
    for (const auto& segment : segmentsOf) {
        auto* button = new QPushButton(QString::fromLatin1(segment.text));
        button->setObjectName(QString::fromLatin1(segment.name));
        button->setCheckable(true);
        const QString side = segment.accessories ? QStringLiteral("right") : QStringLiteral("left");
        button->setStyleSheet(
            sheet.arg(LabelViewStyle::rgb(colors::lightText), LabelViewStyle::rgb(colors::accent))
                .arg(QStringLiteral("top-") + side, QStringLiteral("bottom-") + side,
                     LabelViewStyle::rgb(colors::dialog)));
        modes_->addButton(button, segment.accessories ? 1 : 0);
        row->addWidget(button);
    }
    // idClicked comes from a click and not from the setChecked() in refresh(), so this cannot
    // loop. A click on the segment already active still arrives here; the test drops it, because
    // setShowAccessories() forgets the chosen accessory even when the mode stays the same.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
        if ((id == 1) != state_->showAccessories()) {
            state_->setShowAccessories(id == 1);
        }
    });
    return segments;
}

// The chosen row goes straight into the state. In the other direction refresh() can just clear the
// drop-down, so a row set in the state by other code would not appear as selected here.
QWidget* LabelPrintingTab::buildAccessoryChoice() {
    accessoryChoice_ = new QWidget;
    auto* column = new QVBoxLayout(accessoryChoice_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    accessories_ = new AccessoryDropDown(
        QStringLiteral("label_tab_accessory"), QStringLiteral("Select Accessory Product"),
        AccessoryDropDown::Entries::nameWithDetails,
        [this](const ProductRow& row) { state_->setSelectedAccessory(row); });
    column->addWidget(LabelViewStyle::caption(QStringLiteral("Select Accessory Product")));
    column->addWidget(accessories_);
    return accessoryChoice_;
}

QWidget* LabelPrintingTab::buildSerialRow() {
    serialRow_ = new QWidget;
    auto* column = new QVBoxLayout(serialRow_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    serial_ = new QLineEdit;
    serial_->setObjectName(QStringLiteral("label_tab_serial"));
    // The field displays and never edits: its text comes from the state through refresh(), and an
    // empty serial lets the placeholder show.
    serial_->setReadOnly(true);
    serial_->setPlaceholderText(QStringLiteral("Not detected"));
    // Adds a second rule for the same selector. It sets other properties than fieldSheet(), so the
    // colours and the border stay and the font is added.
    serial_->setStyleSheet(fieldSheet() +
                           QStringLiteral("QLineEdit { font-family: Courier; font-size: 16px; }"));
    auto* detect = new QPushButton(QStringLiteral("Detect"));
    detect->setObjectName(QStringLiteral("label_tab_detect"));
    detect->setToolTip(QStringLiteral("Detect serial number from connected device"));
    LabelViewStyle::styleOutlined(detect);
    connect(detect, &QPushButton::clicked, this,
            [this] { LabelScreenSupport::start(state_->detectSerialNumber()); });
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(serial_, 1);
    row->addWidget(detect);
    column->addWidget(LabelViewStyle::caption(QStringLiteral("Serial Number")));
    column->addLayout(row);
    return serialRow_;
}

// Holds the logistics checkbox with the weight and colour fields side by side below it. The whole
// panel belongs to device mode; within it the two fields have their own conditions in refresh().
QWidget* LabelPrintingTab::buildLogisticsPanel() {
    QFrame* panel = LabelViewStyle::panel(QStringLiteral("label_tab_logistics"), colors::dialog);
    logisticsPanel_ = panel;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(kLabelPrintingTabGap, 12, kLabelPrintingTabGap, 12);
    column->setSpacing(8);
    logistics_ = new QCheckBox(QStringLiteral("Include Logistics Label (for shipping box)"));
    logistics_->setObjectName(QStringLiteral("label_tab_include_logistics"));
    logistics_->setStyleSheet(QStringLiteral("QCheckBox { color: %1; font-size: 14px; }")
                                  .arg(LabelViewStyle::rgb(colors::lightText)));
    // toggled also fires for the setChecked() in refresh(), but just when the tick really changes,
    // so the round trip through the state stops after one extra refresh.
    connect(logistics_, &QCheckBox::toggled, this,
            [this](bool checked) { state_->setIncludeLogisticsLabel(checked); });
    column->addWidget(logistics_);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(kLabelPrintingTabGap);
    fields->addWidget(buildWeightField(), 1, Qt::AlignTop);
    fields->addWidget(buildColorField(), 1, Qt::AlignTop);
    column->addLayout(fields);
    return panel;
}

QWidget* LabelPrintingTab::buildWeightField() {
    weightField_ = new QWidget;
    auto* field = new QVBoxLayout(weightField_);
    field->setContentsMargins(0, 0, 0, 0);
    field->setSpacing(4);
    weight_ = new QLineEdit;
    weight_->setObjectName(QStringLiteral("label_tab_weight"));
    weight_->setPlaceholderText(QStringLiteral("e.g. 25"));
    // A hint for on-screen keyboards and other input methods, not a validator: the state receives
    // the text as typed.
    weight_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    weight_->setStyleSheet(fieldSheet());
    weight_->setMaximumWidth(200);
    // textEdited reports the operator's typing and stays silent on setText(), so refresh() can
    // write the field without calling the setter again.
    connect(weight_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_->setWeightText(text); });
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(weight_);
    row->addWidget(LabelViewStyle::text(QStringLiteral("kg"), 14, false,
                                        QStringLiteral("label_tab_weight_suffix")));
    row->addStretch(1);
    field->addWidget(LabelViewStyle::caption(QStringLiteral("Package Weight (optional)")));
    field->addLayout(row);
    field->addWidget(LabelViewStyle::caption(QStringLiteral("Leave empty for manual entry"),
                                             QStringLiteral("label_tab_weight_note")));
    // Unticking the logistics label hides the weight but keeps its room: the buttons stay put.
    LabelViewStyle::keepRoomWhenHidden(weightField_);
    return weightField_;
}

QWidget* LabelPrintingTab::buildColorField() {
    colorField_ = new QWidget;
    auto* field = new QVBoxLayout(colorField_);
    field->setContentsMargins(0, 0, 0, 0);
    field->setSpacing(4);
    color_ = LabelScreenSupport::plateColorDropDown(QStringLiteral("label_tab_color"));
    // activated fires when the operator picks an entry, not on the setCurrentIndex() in refresh(),
    // so showing a reset colour does not write back to the state. The state keeps the entry's
    // text, which refresh() later searches for, so it does not depend on the order of the entries.
    connect(color_, &QComboBox::activated, this,
            [this](int index) { state_->setPlateColor(color_->itemText(index)); });
    field->addWidget(LabelViewStyle::caption(QStringLiteral("Color Variant *")));
    field->addWidget(color_);
    field->addStretch(1);
    // Only a plate's logistics label names a colour; the room stays for the other devices.
    LabelViewStyle::keepRoomWhenHidden(colorField_);
    return colorField_;
}

// Rewrites the widgets from the state on each changed(), without tracking what changed. It must
// therefore give the same result when run twice in a row, and it may be entered again from the
// setChecked() on the logistics box.
void LabelPrintingTab::refresh() {
    const bool accessories = state_->showAccessories();
    // Without a serial the type is an empty optional, which equals no device type, so the note is
    // hidden then too.
    plateNote_->setVisible(state_->deviceType() == DeviceType::plate);
    modes_->button(accessories ? 1 : 0)->setChecked(true);
    // These three do not keep their room when hidden, unlike the note and the two fields, so the
    // card closes up around the rows of the current mode.
    accessoryChoice_->setVisible(accessories);
    serialRow_->setVisible(!accessories);
    logisticsPanel_->setVisible(!accessories);
    weightField_->setVisible(state_->includeLogisticsLabel());
    colorField_->setVisible(state_->asksPlateColor());
    const std::optional<QString>& color = state_->plateColor();
    // -1 leaves the box with no entry selected. findText() also returns -1 for a colour that is
    // not in the list.
    color_->setCurrentIndex(color ? color_->findText(*color) : -1);

    if (!state_->selectedAccessory()) {
        accessories_->setCurrentIndex(-1);
    }
    if (serial_->text() != state_->serialText()) {
        serial_->setText(state_->serialText());
    }
    // While the operator types, the state already holds the same text and setText() is skipped.
    // Calling it would move the cursor to the end: putting a 1 in front of "25" would throw the
    // cursor behind the 5.
    if (weight_->text() != state_->weightText()) {
        weight_->setText(state_->weightText());
    }
    logistics_->setChecked(state_->includeLogisticsLabel());

    actions_->update(state_->canAct(), state_->isSaving(), state_->isPrinting());
    // The buttons stay grey while the tab lacks what a label needs; beside them, the reason.
    actions_->setDisabledReason(state_->refusal().value_or(QString()));
}

}  // namespace vg

#include "moc_label_printing_tab.cpp"
