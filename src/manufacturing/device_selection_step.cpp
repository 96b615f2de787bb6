/*
 * Shows tiles for picking a device type and keeps their marking in line with the workflow. A click
 * does not mark a tile by itself: the tile emits tapped(), the step passes that tile's type to the
 * workflow provider, and the provider's changed() signal runs refresh(), which marks the tiles
 * anew from the provider's type. The choice that counts is therefore the provider's, and the step
 * keeps only a reference to it, so the provider must outlive the step.
 */
#include "manufacturing/device_selection_step.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "manufacturing/workflow_style.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "widgets/charts/flow_layout.h"

namespace vg {

namespace {

// The description cut with an ellipsis after two lines of the label's width.
QString cardDescriptionLines(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    const QRect room(0, 0, width, metrics.lineSpacing() * 2);
    // Measured with word wrap at the given width: a text that fits into two line spacings comes
    // back unchanged, without an ellipsis.
    if (metrics.boundingRect(room, Qt::TextWordWrap, text).height() <= room.height())
        return text;
    QString cut = text;
    // Shortens from the end and measures again with the ellipsis attached, since the ellipsis
    // itself can push a word onto a third line. An emptied text ends the loop, so a far too narrow
    // width gives the ellipsis alone.
    while (!cut.isEmpty() &&
           metrics.boundingRect(room, Qt::TextWordWrap, cut + QStringLiteral("…")).height() >
               room.height())
        cut.chop(1);
    return cut.trimmed() + QStringLiteral("…");
}

}  // namespace

const std::array<DeviceSelectionStep::Card, 5> DeviceSelectionStep::cards{{
    {"Stadex", "Dual force plates", WorkflowStyle::Icon::dashboard, DeviceType::plate},
    {"Adlox", "Groin strength", WorkflowStyle::Icon::fitness, DeviceType::groin},
    {"Harnex", "Nordic hamstring", WorkflowStyle::Icon::gymnastics, DeviceType::nordic},
    {"Tenvo", "Cable force", WorkflowStyle::Icon::cable, DeviceType::cable},
    {"VG Wireless", "BLE bridge device", WorkflowStyle::Icon::bluetooth, DeviceType::bleHub},
}};

DeviceTypeCard::DeviceTypeCard(const QString& name, const QString& description, char32_t icon,
                               QWidget* parent)
    : QWidget(parent), name_(name) {
    // The name becomes lower case with underscores for its spaces: "VG Wireless" gives
    // device_card_vg_wireless.
    setObjectName(QStringLiteral("device_card_") + name.toLower().replace(QLatin1Char(' '), '_'));
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 12, 10, 8);
    column->setSpacing(4);
    icon_ = WorkflowStyle::icon(icon, 36, 0xFFF5F5F5);
    column->addWidget(icon_);
    title_ = new QLabel(name);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    QLabel* text = WorkflowStyle::text({}, 11, WorkflowStyle::dimText);
    text->setObjectName(QStringLiteral("device_card_description"));
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);
    // The 20 is the layout's left and right margin, 10 each, so the text is cut for the 120 pixels
    // left of 140. A change of those margins has to be made here too.
    text->setText(cardDescriptionLines(description, text->font(), side - 20));
    column->addWidget(text);
    check_ = WorkflowStyle::icon(WorkflowStyle::Icon::checkCircle, 16, WorkflowStyle::completed);
    check_->setObjectName(QStringLiteral("device_card_check"));
    column->addWidget(check_);
    column->addStretch(1);
    // Gives the title its first style and hides the check mark, so a new tile starts in the
    // unchosen look.
    setSelected(false);
}

void DeviceTypeCard::setSelected(bool selected) {
    selected_ = selected;
    const QRgb tone = selected ? WorkflowStyle::current : 0xFFF5F5F5;
    icon_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(WorkflowStyle::css(tone)));
    title_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 15px; font-weight: bold; background: transparent;")
            .arg(WorkflowStyle::css(tone)));
    // Kept in the layout either way, so that a choice does not move the texts.
    QSizePolicy keep = check_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    check_->setSizePolicy(keep);
    check_->setVisible(selected);
    // The frame and fill are drawn by paintEvent() from selected_, so the new value needs a
    // repaint.
    update();
}

void DeviceTypeCard::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the tile and released outside does not count as a tap. The base
    // handler still runs after the signal, so a receiver must not delete the tile directly.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void DeviceTypeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = selected_ ? 2.0 : 1.0;
    painter.setPen(
        QPen(QColor::fromRgba(selected_ ? WorkflowStyle::current : WorkflowStyle::faint), pen));
    painter.setBrush(selected_ ? QColor::fromRgba(WorkflowStyle::currentFill)
                               : QColor(Qt::transparent));
    // Drawn half a pen width inside the edge, because a stroke is centred on its path: 1 pixel in
    // for the chosen tile's pen of 2, half a pixel for the pen of 1. Otherwise the outer half
    // would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), 12, 12);
}

DeviceSelectionStep::DeviceSelectionStep(DeviceManufacturingWorkflowProvider& workflow,
                                         QWidget* parent)
    : QWidget(parent), workflow_(workflow) {
    setObjectName(QStringLiteral("device_selection_step"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(8);
    column->addWidget(
        WorkflowStyle::text(QStringLiteral("Select Device Type"), 24, 0xFFF5F5F5, true));
    column->addWidget(
        WorkflowStyle::text(QStringLiteral("Choose the type of device you want to configure"), 14,
                            WorkflowStyle::dimText));
    column->addSpacing(16);
    auto* tiles = new QWidget;
    auto* flow = new FlowLayout(tiles, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Card& card = cards[i];
        auto* tile = new DeviceTypeCard(QString::fromLatin1(card.name),
                                        QString::fromLatin1(card.description), card.icon);
        cards_[i] = tile;
        flow->addWidget(tile);
        const DeviceType type = card.type;
        connect(tile, &DeviceTypeCard::tapped, this,
                [this, type] { workflow_.setDeviceType(type); });
    }
    column->addWidget(tiles);
    column->addStretch(1);
    connect(&workflow_, &DeviceManufacturingWorkflowProvider::changed, this,
            &DeviceSelectionStep::refresh);
    // changed() reports only later changes, so a type already set in the workflow has to be read
    // once here.
    refresh();
}

// Matches the displayed name exactly, including upper and lower case, and gives null for a name no
// tile has.
DeviceTypeCard* DeviceSelectionStep::card(const QString& name) const {
    for (DeviceTypeCard* tile : cards_) {
        if (tile->name() == name)
            return tile;
    }
    return nullptr;
}

void DeviceSelectionStep::refresh() {
    // cards_ was filled in the order of cards, so one index serves both. The five types differ, so
    // at most one tile is marked.
    for (std::size_t i = 0; i < cards.size(); ++i)
        cards_[i]->setSelected(workflow_.deviceType() == cards[i].type);
}

}  // namespace vg

#include "moc_device_selection_step.cpp"
