/*
 * Lets the user choose which phases of a jump are selected and whether phases are shown for its
 * jump type. A GroupPicker displays a painted trigger and opens a popup with a switch and one row
 * per phase key. The widgets hold no selection of their own: a tap on a row ends in
 * PopupContent::toggle, which assigns a new set to the PhaseSelectionScope, and its
 * selectionChanged signal makes rows and trigger rebuild. The switch takes the same route through
 * UserSettingsProvider and its changed signal. The scope is kept by reference and must outlive
 * these widgets; the settings may be null.
 */
#include "results/jump_phases_picker.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "l10n/cloud_models_localizations.h"
#include "results/phase_selection_scope.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_icons.h"
#include "widgets/layout_items.h"
#include "widgets/popup_frame.h"

namespace vg {

namespace {

constexpr QRgb kAccent = 0xFF56CEF0;
// Swatch colour of a phase key that has no colour of its own.
constexpr QRgb kMissingSwatch = 0xFF808080;
constexpr double kDimmedOpacity = 0.45;
constexpr int kPopupWidth = 260;
// A list taller than this scrolls inside the popup.
constexpr int kListMaxHeight = 600;

QColor white(double opacity) {
    QColor color(Qt::white);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// Without a settings provider the phases count as shown, so the rows are not dimmed and the
// trigger can be active.
bool showPhasesOf(const UserSettingsProvider* settings, JumpType type) {
    return settings == nullptr || settings->getShowPhases(type);
}

// A switch drawn at 70 % of the usual 36 × 20: a rounded track with a round thumb, accent
// coloured when on.
class ToggleSwitch : public QAbstractButton {
  public:
    explicit ToggleSwitch(QWidget* parent = nullptr) : QAbstractButton(parent) {
        // Being checkable makes the button flip its own state on a click and pass the new one in
        // clicked(bool), which PopupHeader relies on.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(26, 16);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(1, 2, -1, -2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? QColor::fromRgba(kAccent).darker(140) : white(0.24));
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        // The thumb is 16 - 2 = 14 px wide, one pixel taller than the 12 px track on either side.
        // It sits at x = 1 when off and at 26 - 14 - 1 = 11 when on, which leaves one pixel free
        // at both ends.
        const double diameter = height() - 2.0;
        const double x = isChecked() ? width() - diameter - 1 : 1;
        painter.setBrush(isChecked() ? QColor::fromRgba(kAccent) : QColor(0xBD, 0xBD, 0xBD));
        painter.drawEllipse(QRectF(x, 1, diameter, diameter));
    }
};

// The checkbox of a phase row, drawn at 75 % in a 16 × 16 box: a 12 px rounded square, white
// outline when empty, filled in the accent colour with a dark tick when ticked.
class SmallCheckBox : public QCheckBox {
  public:
    SmallCheckBox() {
        setFixedSize(16, 16);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // The whole 16 × 16 box takes clicks. The default test follows the style's own checkbox
    // geometry, which this custom drawing does not use.
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 1.2 px outline is centred on this edge, so the drawn square reaches from 1.9 to
        // 14.1, about 12 px across and inside the widget.
        const QRectF box(2.5, 2.5, 11, 11);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(kAccent));
            painter.drawRoundedRect(box, 2, 2);
            painter.setPen(QPen(QColor::fromRgba(0xFF1E293B), 1.6, Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
            painter.drawPolyline(QPolygonF({{5.2, 8.2}, {7.2, 10.2}, {11, 5.8}}));
        } else {
            painter.setPen(QPen(white(0.7), 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 2, 2);
        }
    }
};

}  // namespace

// GroupTrigger -----------------------------------------------------------------------------

GroupTrigger::GroupTrigger(QString title, int selectedCount, int totalCount, bool active,
                           bool compact, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      selectedCount_(selectedCount),
      totalCount_(totalCount),
      active_(active),
      compact_(compact) {
    setObjectName(QStringLiteral("phase_group_trigger"));
    // Mouse events pass through to the GroupPicker underneath, which handles the click; without
    // this the trigger would be the first to receive them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString GroupTrigger::badgeText() const {
    return QString::number(selectedCount_) + QLatin1Char('/') + QString::number(totalCount_);
}

// Adds up the same paddings, icon sizes and gaps that paintEvent steps through, so a change to one
// needs the same change in the other. The fixed part is 8 + 14 + 6 + 6 + 10 + 2 + 16 + 8 - 4 = 66
// px when compact and 74 px otherwise; the title and badge texts come on top.
QSize GroupTrigger::sizeHint() const {
    const int icon = compact_ ? 14 : 16;
    const int arrow = compact_ ? 16 : 18;
    const QFontMetrics titleMetrics(AppTheme::font(compact_ ? 12 : 13, 500));
    const QFontMetrics badgeMetrics(AppTheme::font(compact_ ? 10 : 11, 500));
    const int padding = compact_ ? 8 : 10;
    const int width = padding + icon + 6 + titleMetrics.horizontalAdvance(title_) + 6 +
                      badgeMetrics.horizontalAdvance(badgeText()) + 10 + 2 + arrow + padding - 4;
    return {width, compact_ ? 28 : 32};
}

void GroupTrigger::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so the 1 px border lies on whole pixels and is not cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = active_ ? QColor::fromRgba(kAccent) : white(0.24);
    if (active_)
        border.setAlphaF(0.6f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(white(0.04));
    painter.drawRoundedRect(box, 8, 8);

    const int icon = compact_ ? 14 : 16;
    const int arrow = compact_ ? 16 : 18;
    const int padding = compact_ ? 8 : 10;
    const QColor foreground = active_ ? QColor(Qt::white) : white(0.7);
    // x is the left edge of the next part; each part moves it on by its own width and the gap
    // after it.
    double x = padding;
    const double middle = height() / 2.0;
    paintChartIcon(painter, ChartIcon::weekView, QRectF(x, middle - icon / 2.0, icon, icon),
                   foreground);
    x += icon + 6;
    const QFont titleFont = AppTheme::font(compact_ ? 12 : 13, 500);
    painter.setFont(titleFont);
    painter.setPen(foreground);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title_);
    // The rectangle is one pixel wider than the measured text, as slack against clipping; x still
    // advances by the measured width alone.
    painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title_);
    x += titleWidth + 6;

    const QFont badgeFont = AppTheme::font(compact_ ? 10 : 11, 500);
    const QFontMetrics badgeMetrics(badgeFont);
    // The badge leaves 5 px on each side of its text, the 10 px that sizeHint counts.
    const QRectF badge(x, middle - badgeMetrics.height() / 2.0 - 1,
                       badgeMetrics.horizontalAdvance(badgeText()) + 10, badgeMetrics.height() + 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.08));
    painter.drawRoundedRect(badge, 4, 4);
    painter.setFont(badgeFont);
    painter.setPen(white(0.7));
    painter.drawText(badge, Qt::AlignCenter, badgeText());
    x = badge.right() + 2;
    paintChartIcon(painter, ChartIcon::arrowDown, QRectF(x, middle - arrow / 2.0, arrow, arrow),
                   white(0.54));
}

// PhaseRow --------------------------------------------------------------------------------

PhaseRow::PhaseRow(const QString& label, QColor color, bool ticked, bool dimmed, QWidget* parent)
    : QWidget(parent), color_(color), dimmed_(dimmed), checkBox_(new SmallCheckBox) {
    setObjectName(QStringLiteral("phase_row"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);

    auto* swatch = new QWidget;
    swatch->setObjectName(QStringLiteral("phase_row_swatch"));
    swatch->setFixedSize(10, 10);
    // HexArgb writes the alpha into the colour name too, so a translucent phase colour keeps its
    // transparency in the style sheet.
    swatch->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(color.name(QColor::HexArgb)));
    row->addWidget(swatch);

    auto* text = new QLabel(label);
    text->setObjectName(QStringLiteral("phase_row_label"));
    text->setFont(AppTheme::font(13, 400));
    text->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(text, 1);

    checkBox_->setObjectName(QStringLiteral("phase_row_checkbox"));
    checkBox_->setChecked(ticked);
    // clicked comes from a user's click and not from setChecked, so the initial tick above reports
    // nothing. The checkbox handles its own mouse events, so a tap on it does not also run the
    // row's mouseReleaseEvent and toggle twice.
    connect(checkBox_, &QCheckBox::clicked, this, [this](bool checked) { emit changed(checked); });
    row->addWidget(checkBox_);

    if (dimmed_) {
        // One effect on the row fades the swatch, label and checkbox together.
        auto* faint = new QGraphicsOpacityEffect(this);
        faint->setOpacity(kDimmedOpacity);
        setGraphicsEffect(faint);
    }
}

bool PhaseRow::isTicked() const {
    return checkBox_->isChecked();
}

// Serves taps on the label, the swatch and the space between, since those widgets leave mouse
// events to their parent. A release outside the row is no tap, which lets the user drag away to
// cancel.
void PhaseRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // Asks for the opposite state without touching the checkbox; the new tick appears when the
        // rows are rebuilt from the changed selection. Nothing may use the row after this, because
        // the rebuild drops it.
        emit changed(!isTicked());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// PopupHeader -----------------------------------------------------------------------------

PopupHeader::PopupHeader(const QString& title, bool switchValue, std::function<void(bool)> onSwitch,
                         QWidget* parent)
    : QWidget(parent), switch_(new ToggleSwitch) {
    setObjectName(QStringLiteral("phase_popup_header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 10, 8);
    auto* text = new QLabel(title);
    text->setObjectName(QStringLiteral("phase_popup_title"));
    text->setFont(AppTheme::font(13, 500));
    text->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 179);"));
    row->addWidget(text, 1);
    switch_->setObjectName(QStringLiteral("phase_popup_switch"));
    switch_->setChecked(switchValue);
    // Reacts to clicks only, so the popup can set the switch from the settings without calling the
    // handler. An empty handler is allowed.
    connect(switch_, &QAbstractButton::clicked, this, [onSwitch = std::move(onSwitch)](bool on) {
        if (onSwitch)
            onSwitch(on);
    });
    row->addWidget(switch_);
}

// PopupContent ----------------------------------------------------------------------------

PopupContent::PopupContent(QString title, std::vector<std::string> keys, PhaseSelectionScope& scope,
                           JumpType type, UserSettingsProvider* settings, QWidget* parent)
    : QFrame(parent),
      keys_(std::move(keys)),
      scope_(scope),
      type_(type),
      settings_(settings),
      header_(new PopupHeader(title, showPhasesOf(settings, type), [this](bool on) {
          // Only writes the setting; the switch and the rows follow when the provider reports the
          // change.
          if (settings_ != nullptr)
              settings_->setShowPhases(type_, on);
      })) {
    setObjectName(QStringLiteral("phase_popup"));
    setFixedWidth(kPopupWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 20);"));
    column->addWidget(divider);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, so the rows span the popup and no horizontal
    // scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(kListMaxHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    list_ = new QVBoxLayout(list);
    list_->setContentsMargins(0, 4, 0, 4);
    list_->setSpacing(0);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll);
    rebuildRows();
    // Needs the rows in place, as it measures the filled list. A list of 200 px gets a minimum of
    // 200 and shows whole; one of 900 px is held to 600 and scrolls. Once is enough, because later
    // rebuilds use the same keys.
    scroll->setMinimumHeight(std::min(kListMaxHeight, list->sizeHint().height()));

    // With this popup as the context object, the connection ends when the popup is destroyed, even
    // though the scope lives on.
    connect(&scope_, &PhaseSelectionScope::selectionChanged, this, [this] { rebuildRows(); });
    if (settings_ != nullptr)
        connect(settings_, &UserSettingsProvider::changed, this, [this] {
            // The setting can also change outside this popup, so the switch is brought in line
            // with it here.
            static_cast<QAbstractButton*>(header_->showPhasesSwitch())
                ->setChecked(showPhasesOf(settings_, type_));
            // A row's dimming is fixed when it is created, so a changed setting needs new rows.
            rebuildRows();
        });
}

QAbstractButton* PopupContent::showPhasesSwitch() const {
    return header_->showPhasesSwitch();
}

// Reads the rows from the layout, in display order, so no second list has to be kept in step.
// Items that are not a PhaseRow are passed over.
std::vector<PhaseRow*> PopupContent::rows() const {
    std::vector<PhaseRow*> rows;
    for (int i = 0; i < list_->count(); ++i) {
        if (auto* row = qobject_cast<PhaseRow*>(list_->itemAt(i)->widget()))
            rows.push_back(row);
    }
    return rows;
}

// Replaces the rows with new ones in the order of keys_, reading ticks from the scope and dimming
// from the setting. Pointers from an earlier rows() call must not be used after it.
void PopupContent::rebuildRows() {
    // Possibly the row whose tap led here: it goes once the tap is handled.
    dropLayoutItems(*list_);
    const auto texts = CloudModelsLocalizations::of();
    const bool dimmed = !showPhasesOf(settings_, type_);
    for (const std::string& key : keys_) {
        auto* row = new PhaseRow(QString::fromStdString(jumpPhaseLabelFor(key, *texts)),
                                 QColor::fromRgba(phaseKeyColor(key).value_or(kMissingSwatch)),
                                 scope_.selection().contains(key), dimmed);
        row->setObjectName(QStringLiteral("phase_row_") + QString::fromStdString(key));
        // The key is captured by value, so each row's handler holds its own copy.
        connect(row, &PhaseRow::changed, this, [this, key](bool ticked) { toggle(key, ticked); });
        list_->addWidget(row);
        // A child added to a parent already on screen is not shown at once, so rows rebuilt while
        // the popup is open are shown here.
        row->show();
    }
}

// Edits a copy and assigns it whole, so the scope sees one complete change. Other selected keys
// stay, including those this popup does not offer; ticking a selected key or unticking a missing
// one leaves the set as it was.
void PopupContent::toggle(const std::string& key, bool ticked) {
    PhaseKeySet next = scope_.selection();
    if (ticked)
        next.insert(key);
    else
        next.erase(key);
    scope_.assign(std::move(next));
}

// GroupPicker -----------------------------------------------------------------------------

GroupPicker::GroupPicker(std::vector<std::string> keys, PhaseSelectionScope& scope, JumpType type,
                         bool compact, UserSettingsProvider* settings, QWidget* parent)
    : QWidget(parent),
      keys_(std::move(keys)),
      scope_(scope),
      type_(type),
      compact_(compact),
      settings_(settings) {
    setObjectName(QStringLiteral("phase_group_picker"));
    setToolTip(QString::fromLatin1(JumpPhasesPicker::title));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs the layout installed above, since rebuildTrigger adds the trigger to it.
    rebuildTrigger();
    connect(&scope_, &PhaseSelectionScope::selectionChanged, this, [this] { rebuildTrigger(); });
    if (settings_ != nullptr)
        connect(settings_, &UserSettingsProvider::changed, this, [this] { rebuildTrigger(); });
}

// Counts only the offered keys: with three offered and a selection of five that includes two of
// them, the badge reads 2/3. The accent outline needs both shown phases and at least one such key.
void GroupPicker::rebuildTrigger() {
    int selected = 0;
    for (const std::string& key : keys_)
        selected += scope_.selection().contains(key) ? 1 : 0;
    const bool active = showPhasesOf(settings_, type_) && selected > 0;
    if (trigger_ != nullptr) {
        layout()->removeWidget(trigger_);
        // Deleted at once, so a pointer from trigger() is valid only until the next change of
        // selection or settings.
        delete trigger_;
    }
    trigger_ = new GroupTrigger(QString::fromLatin1(JumpPhasesPicker::title), selected,
                                static_cast<int>(keys_.size()), active, compact_);
    layout()->addWidget(trigger_);
    trigger_->show();
}

// Closes a popup that is still open before making the next one. The frame is held in a QPointer,
// which reads null once the frame has been destroyed, so a stale one is not closed again.
PopupContent* GroupPicker::openPopup() {
    if (popupFrame_)
        popupFrame_->close();
    auto* content = new PopupContent(QString::fromLatin1(JumpPhasesPicker::title), keys_, scope_,
                                     type_, settings_);
    // Rounded, with a 1 px border in white at 24 %.
    content->setStyleSheet(QStringLiteral(
        "#phase_popup { background: #354150; border: 1px solid rgba(255, 255, 255, 61); "
        "border-radius: 8px; }"));
    popupFrame_ = showPopupBelow(this, content, QStringLiteral("phase_popup_frame"), true);
    // Also a QPointer, so popup() returns null after the content is destroyed.
    popup_ = content;
    return content;
}

// A click on the trigger ends up here because the trigger lets mouse events through.
void GroupPicker::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        openPopup();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// JumpPhasesPicker ------------------------------------------------------------------------

JumpPhasesPicker::JumpPhasesPicker(JumpType type, bool compact, PhaseSelectionScope* scope,
                                   UserSettingsProvider* settings, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("jump_phases_picker"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::vector<std::string> keys = jumpMainPhaseKeys(type);
    // Must come before the scope is dereferenced below. On this path picker_ stays null, so
    // callers of groupPicker() have to check it.
    if (scope == nullptr || keys.empty()) {
        setFixedSize(0, 0);
        return;
    }
    picker_ = new GroupPicker(std::move(keys), *scope, type, compact, settings);
    layout->addWidget(picker_);
}

}  // namespace vg

#include "moc_jump_phases_picker.cpp"
