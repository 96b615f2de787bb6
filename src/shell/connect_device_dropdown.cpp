/*
 * Shows a combo box whose entries are rich text, which the stock widget cannot draw. Each item
 * holds two forms of its label: the plain text as the item text and the markup under richTextRole.
 * The list delegate and the closed field both let the style draw everything except the text, then
 * paint the markup over it with paintRichText(). setEntries() fills the box with its signals
 * blocked, while a choice by the user is passed on as chosen(). The arrow is a separate label laid
 * over the box and moved whenever the box is resized.
 */
#include "shell/connect_device_dropdown.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "shell/connect_style.h"
#include "widgets/app_theme.h"
#include "widgets/input_decoration.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"

namespace vg {

namespace {

using connect_style::q;

// Draws the rich text left-aligned and vertically centred in the rectangle, scaled down when
// it is wider.
void paintRichText(QPainter& painter, const QRectF& area, const QString& html, const QFont& font) {
    // Margin 0 makes the document's size that of the text alone, so that the centring and the
    // scale below are exact. The default style sheet has to be set before setHtml(), since it
    // applies only to markup loaded afterwards.
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setDefaultStyleSheet(
        QStringLiteral("body { color: %1; }").arg(connect_style::cssColor(connect_style::white)));
    document.setHtml(QStringLiteral("<body>") + html + QStringLiteral("</body>"));
    const QSizeF size(document.idealWidth(), document.size().height());
    // Text of 250 in an area of 200 gets the scale 0.8; if it is 20 high, it is drawn 16 high and
    // starts 8 above the centre. Narrower text keeps its size and is never enlarged. The test
    // against 0 keeps an empty text from being a divisor.
    const qreal scale =
        size.width() > area.width() && size.width() > 0 ? area.width() / size.width() : 1.0;
    painter.save();
    painter.translate(area.left(), area.center().y() - size.height() * scale / 2);
    painter.scale(scale, scale);
    document.drawContents(&painter);
    painter.restore();
}

// The list's rows in rich text.
class ConnectRichTextDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // With the text emptied, the style still draws the row's background, hover and selection,
        // but not the plain label, which would otherwise show beneath the rich text.
        plain.text.clear();
        plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        paintRichText(*painter, QRectF(option.rect).adjusted(12, 0, -12, 0),
                      index.data(ConnectDeviceDropdown::richTextRole).toString(), option.font);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The base size comes from the plain text; rows are raised to at least 36 and grow beyond
        // that with a larger font.
        size.setHeight(std::max(size.height(), 36));
        return size;
    }
};

// The closed field shows the chosen entry's rich text, or the hint in grey.
class ConnectRichComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // As in the list rows, the style draws the frame and background only; text and icon are
        // removed from the option, not from the item.
        option.currentText.clear();
        option.currentIcon = QIcon();
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        const QRectF text = QRectF(field).adjusted(6, 0, -4, 0);
        // An index of -1 means that nothing is chosen; the hint is plain text and is cut with an
        // ellipsis, where an entry would be scaled down.
        if (currentIndex() < 0) {
            painter.setPen(QColor::fromRgba(connect_style::grey));
            painter.setFont(font());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             fontMetrics().elidedText(placeholderText(), Qt::ElideRight,
                                                      static_cast<int>(text.width())));
            return;
        }
        paintRichText(painter, text,
                      itemData(currentIndex(), ConnectDeviceDropdown::richTextRole).toString(),
                      font());
    }
};

}  // namespace

ConnectDeviceDropdown::ConnectDeviceDropdown(const QString& objectName, int above, int below,
                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, above, 0, below);
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("dropdown_panel"));
    ovBoxDecoration({.color = QColor::fromRgba(colors::panel)}).applyTo(*panel_);
    outer->addWidget(panel_);
    const auto texts = AppLocalizations::of();
    const InputDecoration decoration =
        inputDecorationForFields(q(texts->device()), q(texts->selectDevicePlaceholder()), true);

    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    label_ = connect_style::label(QStringLiteral("dropdown_label"), 12,
                                  decoration.floatingLabelColor.rgba(), 400, Qt::AlignLeft);
    label_->setText(decoration.label);
    layout->addWidget(label_);

    combo_ = new ConnectRichComboBox(panel_);
    combo_->setObjectName(QStringLiteral("dropdown_field"));
    combo_->setItemDelegate(new ConnectRichTextDelegate(combo_));
    combo_->setFont(AppTheme::font(connect_style::bodyPixels));
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo_->setMinimumHeight(44);
    combo_->setPlaceholderText(decoration.hint);
    // The three values are inserted by a single arg() call, so a percent sign inside the field's
    // own rules is not taken for a placeholder. Those rules stand directly before "color", so they
    // must end with a semicolon. The style's own arrow is switched off because the label below
    // replaces it. The selection colour has an alpha of 0x44, which cssColor() writes as rgba(86,
    // 206, 240, 68).
    combo_->setStyleSheet(
        QStringLiteral("QComboBox { %1 color: white; background: %2; }"
                       "QComboBox::drop-down { border: none; width: 28px; }"
                       "QComboBox::down-arrow { image: none; }"
                       "QComboBox QAbstractItemView { background: %2; color: white;"
                       " selection-background-color: %3; }")
            .arg(decoration.fieldStyleSheet(), connect_style::cssColor(colors::panel),
                 connect_style::cssColor(0x4456CEF0)));
    layout->addWidget(combo_);
    // The arrow of 24 over the drop-down's button area.
    auto* arrow = new QLabel(combo_);
    arrow->setObjectName(QStringLiteral("dropdown_arrow"));
    arrow->setPixmap(MaterialIcons::pixmap(QStringLiteral("arrow_drop_down"), 24, Qt::white));
    // Presses on the arrow fall through to the combo box, which opens its list as if the arrow
    // were part of it.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setFixedSize(24, 24);
    combo_->installEventFilter(this);
    // activated is emitted only when the user picks an entry, even the one already chosen;
    // currentIndexChanged would also report changes made by code.
    connect(combo_, &QComboBox::activated, this, &ConnectDeviceDropdown::chosen);
    // Keeps the arrow at the right edge, centred.
    auto placeArrow = [this, arrow] {
        // In a box of 300 by 44 the arrow goes to (270, 10) and ends 6 pixels before the right
        // edge.
        arrow->move(combo_->width() - 30, (combo_->height() - 24) / 2);
    };
    connect(combo_, &QComboBox::currentIndexChanged, this, placeArrow);
    arrowPlacer_ = placeArrow;
}

void ConnectDeviceDropdown::setEntries(const QStringList& richLabels, int current,
                                       const QString& hint) {
    // Clearing, adding and selecting would each emit currentIndexChanged; the blocker silences the
    // box until this method returns.
    const QSignalBlocker blocker(combo_);
    // Items are rebuilt only when the labels differ, so a refresh with the same labels leaves the
    // existing items alone and just updates the hint and the choice.
    if (richLabels != shown_) {
        combo_->clear();
        for (const QString& rich : richLabels) {
            QTextDocument plain;
            // The document strips the markup and resolves entities: "<b>A</b> &amp; B" is stored
            // as "A & B" for the item text.
            plain.setHtml(rich);
            combo_->addItem(plain.toPlainText());
            combo_->setItemData(combo_->count() - 1, rich, richTextRole);
        }
        shown_ = richLabels;
    }
    combo_->setPlaceholderText(hint);
    // An index past the end becomes -1: with two entries 1 is kept, while 2 shows the hint. A -1
    // passes through unchanged.
    combo_->setCurrentIndex(current < combo_->count() ? current : -1);
    combo_->update();
}

bool ConnectDeviceDropdown::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed before arrowPlacer_ is set, and calling an empty std::function
    // throws, hence the last test. The event is only observed here: the base class's result lets
    // it travel on to the box.
    if (watched == combo_ && event->type() == QEvent::Resize && arrowPlacer_)
        arrowPlacer_();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vg

#include "moc_connect_device_dropdown.cpp"
