/*
 * Builds the accessory label dialog from top to bottom and keeps it in step with its state object.
 * Clicks and choices go to the state, never straight to the widgets that display them. The state's
 * changed signal leads to refresh, which reads everything back and updates the quantity, the
 * details and the action buttons. The builder methods store the widgets that refresh needs, so all
 * of them must have run before its first call.
 */
#include "manufacturing/accessory_label_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "manufacturing/accessory_drop_down.h"
#include "manufacturing/label_action_buttons.h"
#include "manufacturing/label_icons.h"
#include "manufacturing/label_view_style.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

constexpr int kAccessoryLabelDialogPadding = 24;
constexpr int kAccessoryLabelDialogGap = 16;

// The radius of 18 is half the fixed side of 36, which makes the button a circle. The style has
// its own disabled colours, so refresh only has to enable or disable the button for it to turn
// grey.
QPushButton* stepButton(const QString& text, const QString& objectName) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setFixedSize(36, 36);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; "
                       "border-radius: 18px; font-size: 18px; font-weight: bold; }"
                       "QPushButton:disabled { color: %2; border-color: %2; }")
            .arg(LabelViewStyle::rgb(colors::accent), LabelViewStyle::rgb(colors::grey)));
    return button;
}

}  // namespace

// The state is created before any widget because the callbacks below use it, and as a child of the
// dialog it is deleted along with it. The close callback is moved into the header, so it is no
// longer usable here afterwards.
AccessoryLabelDialog::AccessoryLabelDialog(AccessoryLabelDialogState::Services services,
                                           std::function<void()> close, QWidget* parent)
    : QFrame(parent), state_(new AccessoryLabelDialogState(services, this)) {
    setObjectName(QString::fromLatin1(dialogName));
    setFixedWidth(dialogWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kAccessoryLabelDialogPadding, kAccessoryLabelDialogPadding,
                               kAccessoryLabelDialogPadding, kAccessoryLabelDialogPadding);
    column->setSpacing(kAccessoryLabelDialogGap);
    column->addLayout(buildHeader(std::move(close)));
    column->addWidget(buildSizeLine());
    column->addWidget(buildProductChoice());
    column->addLayout(buildQuantity());
    column->addWidget(buildDetails());
    // The callbacks stand in the same order as the captions: preview, save, print. Keep both lists
    // in step when adding or moving an action.
    actions_ = new LabelActionButtons(
        QStringLiteral("accessory_label_"),
        {QStringLiteral("Preview"), QStringLiteral("Save PDF"), QStringLiteral("Print")},
        {[this] { return state_->showPreview(); }, [this] { return state_->saveAsPdf(); },
         [this] { return state_->printLabel(); }},
        true);
    column->addWidget(actions_);
    // The action buttons supply this line, but it gets its own row in the column. Its text is set
    // in refresh through setDisabledReason.
    column->addWidget(actions_->reasonLine());

    connect(state_, &AccessoryLabelDialogState::changed, this, &AccessoryLabelDialog::refresh);
    // The quantity label and the detail lines are built empty, so this first call gives them their
    // content and hides the details while no product is chosen.
    refresh();
}

QLayout* AccessoryLabelDialog::buildHeader(std::function<void()> close) {
    auto* icon = new QLabel;
    icon->setPixmap(LabelIcons::category(24, QColor::fromRgba(colors::accent)));
    icon->setFixedSize(24, 24);
    auto* closeButton = new QToolButton;
    closeButton->setObjectName(QStringLiteral("accessory_label_close"));
    closeButton->setText(QString::fromUtf8("✕"));
    closeButton->setAutoRaise(true);
    closeButton->setStyleSheet(
        QStringLiteral("color: %1; font-size: 18px;").arg(LabelViewStyle::rgb(colors::lightText)));
    // The button only runs the callback and does not hide or delete the dialog itself. With an
    // empty callback a click does nothing.
    connect(closeButton, &QToolButton::clicked, this, [close = std::move(close)] {
        if (close) {
            close();
        }
    });
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(icon);
    // The title takes all the spare width through its stretch of 1, which pushes the close button
    // to the right edge.
    header->addWidget(LabelViewStyle::text(QStringLiteral("Print Accessory Labels"), 20, true,
                                           QStringLiteral("accessory_label_title")),
                      1);
    header->addWidget(closeButton);
    return header;
}

QWidget* AccessoryLabelDialog::buildSizeLine() {
    QFrame* line =
        LabelViewStyle::panel(QStringLiteral("accessory_label_size"), LabelViewStyle::highlight);
    auto* icon = new QLabel;
    icon->setPixmap(LabelIcons::printer(20, QColor::fromRgba(colors::accent)));
    icon->setFixedSize(20, 20);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(icon);
#ifdef Q_OS_WIN
    // Only the wording differs between the platforms; the size stated is the same.
    const QString size =
        QString::fromUtf8("Label size: 57mm × 32mm (11354 MultiPurpose on Windows)");
#else
    const QString size = QString::fromUtf8("Label size: 57mm × 32mm (11354 MultiPurpose)");
#endif
    QLabel* text =
        LabelViewStyle::text(size, 12, false, QStringLiteral("accessory_label_size_text"));
    // The dialog has a fixed width, so a text too long for one line has to wrap instead of
    // widening the panel.
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return line;
}

// The widgets here are created without a parent. Adding them to the column gives them to this
// container, and the dialog's own column takes over the container in turn.
QWidget* AccessoryLabelDialog::buildProductChoice() {
    auto* choice = new QWidget;
    auto* column = new QVBoxLayout(choice);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    products_ = new AccessoryDropDown(
        QStringLiteral("accessory_label_product"), QStringLiteral("Select Product"),
        AccessoryDropDown::Entries::nameAndWeight,
        [this](const ProductRow& row) { state_->setSelectedProduct(row); });
    column->addWidget(LabelViewStyle::caption(QStringLiteral("Select Product")));
    column->addWidget(products_);
    return choice;
}

// The step buttons ask the state for the change and leave the number alone. It is refresh that
// writes it and that disables a button at its end of the range.
QLayout* AccessoryLabelDialog::buildQuantity() {
    minus_ = stepButton(QStringLiteral("−"), QStringLiteral("accessory_label_minus"));
    plus_ = stepButton(QStringLiteral("+"), QStringLiteral("accessory_label_plus"));
    quantity_ = LabelViewStyle::text({}, 18, true, QStringLiteral("accessory_label_quantity"));
    quantity_->setAlignment(Qt::AlignCenter);
    // The minimum width leaves room for more digits, so that going from 9 to 10 does not shift the
    // plus button under the pointer.
    quantity_->setMinimumWidth(48);
    connect(minus_, &QPushButton::clicked, this, [this] { state_->decreaseQuantity(); });
    connect(plus_, &QPushButton::clicked, this, [this] { state_->increaseQuantity(); });
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(LabelViewStyle::text(QStringLiteral("Quantity:"), 14, false,
                                        QStringLiteral("accessory_label_quantity_caption")));
    row->addSpacing(8);
    row->addWidget(minus_);
    row->addWidget(quantity_);
    row->addWidget(plus_);
    row->addStretch(1);
    return row;
}

QWidget* AccessoryLabelDialog::buildDetails() {
    QFrame* box = LabelViewStyle::panel(QStringLiteral("accessory_label_details"), colors::panel);
    // Kept because refresh shows and hides the whole box rather than its single lines.
    details_ = box;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(kAccessoryLabelDialogGap, 12, kAccessoryLabelDialogGap, 12);
    column->setSpacing(4);
    column->addWidget(LabelViewStyle::text(QStringLiteral("Product Details:"), 14, true,
                                           QStringLiteral("accessory_label_details_heading")));
    sku_ = LabelViewStyle::text({}, 13, false, QStringLiteral("accessory_label_sku"));
    weight_ = LabelViewStyle::text({}, 13, false, QStringLiteral("accessory_label_weight"));
    dimensions_ = LabelViewStyle::text({}, 13, false, QStringLiteral("accessory_label_dimensions"));
    column->addWidget(sku_);
    column->addWidget(weight_);
    column->addWidget(dimensions_);
    column->addSpacing(4);
    QLabel* note =
        LabelViewStyle::caption(QStringLiteral("Label includes: SKU barcode, weight, dimensions, "
                                               "and date"),
                                QStringLiteral("accessory_label_note"));
    // setStyleSheet replaces the whole style, so the caption's own style is put in front to keep
    // its look.
    note->setStyleSheet(note->styleSheet() + QStringLiteral(" font-style: italic;"));
    column->addWidget(note);
    // Until a product is chosen the details stay hidden but keep their room, so that the
    // buttons below do not move when they appear.
    LabelViewStyle::keepRoomWhenHidden(box);
    return box;
}

// Takes every value from the state and calls none of its setters, so it can run any number of
// times and does not set off further changes itself.
void AccessoryLabelDialog::refresh() {
    const int quantity = state_->quantity();
    quantity_->setText(QString::number(quantity));
    // At the minimum only plus can be enabled and at the maximum only minus, so a click cannot ask
    // for a step beyond the range.
    minus_->setEnabled(quantity > AccessoryLabelDialogState::minQuantity);
    plus_->setEnabled(quantity < AccessoryLabelDialogState::maxQuantity);

    const std::optional<ProductRow>& row = state_->selectedProduct();
    details_->setVisible(row.has_value());
    // Without a product the labels keep their former text, which does not show because the box is
    // hidden.
    if (row) {
        sku_->setText(QStringLiteral("SKU: ") + row->generateSKU());
        weight_->setText(QStringLiteral("Weight: ") + row->formattedWeight() +
                         QStringLiteral(" kg"));
        dimensions_->setText(QStringLiteral("Dimensions: ") + row->packageDimensions);
    }

    actions_->update(state_->canAct(), state_->isSaving(), state_->isPrinting());
    // Grey buttons say why: the same line and tooltips as the label tab's.
    actions_->setDisabledReason(state_->refusal().value_or(QString()));
}

// The shared style helper does the painting, and QFrame's own paintEvent is not called, so a frame
// style set on this dialog would not be drawn from here.
void AccessoryLabelDialog::paintEvent(QPaintEvent*) {
    LabelViewStyle::paintDialog(*this);
}

}  // namespace vg

#include "moc_accessory_label_dialog.cpp"
