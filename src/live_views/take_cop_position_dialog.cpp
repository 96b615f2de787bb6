/*
 * Draws the dialog that asks the user to stand on the plates, counts down and announces the
 * measurement. A TakeCopPositionDialogState is given the container and the clock and supplies the
 * phase, the active plates, the hold progress and the count; its changed signal runs rebuild(),
 * which picks the page and refreshes the values. The three pages are built once in the
 * constructor, while the mini plates are remade when the set of active plates changes. The state
 * ends the dialog through a callback, the cancel button directly through the host.
 */
#include "live_views/take_cop_position_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "live_views/plate_bolts_painter.h"
#include "platform/asset_locator.h"
#include "platform/dialog_host.h"
#include "platform/recording_dialog_names.h"
#include "widgets/app_theme.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"

namespace vg {
namespace {

// The given alpha replaces the one in the constant: 0.2 makes a faint fill, the default of 1.0 an
// opaque line.
QColor positionGreen(double alpha = 1.0) {
    QColor colour = QColor::fromRgba(TakeCopPositionDialog::green);
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// The foot picture in one flat colour, mirrored for the right foot.
QImage tintedFoot(const QImage& foot, QColor colour, bool mirrored) {
    // A null picture stays null, and the plates test for that before drawing.
    if (foot.isNull())
        return {};
    // The format has an alpha channel, which the composition below needs to tell the foot from its
    // surroundings.
    QImage tinted = foot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mirrored)
        tinted = tinted.mirrored(true, false);
    QPainter painter(&tinted);
    // SourceIn paints the colour in proportion to the alpha already there: opaque pixels of the
    // foot take the full colour and transparent ones stay transparent, so the shape survives and
    // its own colours do not.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), colour);
    return tinted;
}

// One plate seen from above: a full-size indicator (105 × 150, radius 15) or a mini plate
// (35 × 50, radius 5), lit green with a foot when in use.
class CopPositionPlate : public QWidget {
  public:
    CopPositionPlate(const QImage& foot, bool right, bool mini, QWidget* parent)
        : QWidget(parent), mini_(mini) {
        setFixedSize(mini ? QSize(35, 50) : QSize(105, 150));
        // Tinted once here, so that a repaint just scales and draws the finished picture.
        foot_ = tintedFoot(foot, positionGreen(), right);
    }

    void setActive(bool active) {
        // rebuild() calls this on each change of the state, so an unchanged plate returns early
        // and is not repainted.
        if (active == active_)
            return;
        active_ = active;
        update();
    }
    bool isActive() const { return active_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = mini_ ? 5 : 15;
        // A mini plate keeps one width; a full-size plate gets a thicker line while it is active.
        const double border = mini_ ? 1.5 : (active_ ? 2.0 : 1.0);
        // The pen is centred on the outline, so the box is inset by half its width. With a border
        // of 2 on a plate 105 wide, the box runs from 1 to 104 and the stroke ends exactly at the
        // widget's edges instead of being cut off.
        const QRectF box =
            QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        QPainterPath outline;
        outline.addRoundedRect(box, radius, radius);
        QColor white(Qt::white);
        white.setAlphaF(0.3f);
        const QColor fill = active_ ? positionGreen(mini_ ? 0.3 : 0.2)
                                    : QColor::fromRgba(TakeCopPositionDialog::track);
        painter.fillPath(outline, fill);
        painter.setPen(QPen(active_ ? positionGreen() : white, border));
        painter.drawPath(outline);
        PlateBoltsPainter(width(), height(), active_ || mini_, mini_).paint(painter);
        // A full-size plate shows its foot while active, a mini plate regardless of that.
        if ((active_ || mini_) && !foot_.isNull()) {
            const int side = mini_ ? 20 : 48;
            // Centres the square with integer division: on the full-size plate (105 - 48) / 2 = 28
            // from the left and (150 - 48) / 2 = 51 from the top, on the mini plate 7 and 15.
            const QRect footBox((width() - side) / 2, (height() - side) / 2, side, side);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(footBox, foot_);
        }
    }

  private:
    QImage foot_;
    bool mini_;
    bool active_ = false;
};

// The countdown number in a 100 × 100 ring.
class CopCountdownRing : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(positionGreen(), 3));
        // Half of the pen width of 3 is taken off at each side, which keeps the ring inside the
        // widget.
        painter.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        // QLabel::paintEvent() paints on the same widget, and a widget takes one active painter at
        // a time, so this one has to end first. The number then lands on top of the ring.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// Makes a centred, wrapping label without text; the caller fills it in, at once for fixed wording
// or from rebuild() for text that follows the state.
QLabel* positionText(const QString& objectName, int pixels, int weight, QWidget* parent,
                     const QString& colour = QStringLiteral("#F5F5F5")) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(AppTheme::font(pixels, weight));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return label;
}

QLabel* positionIcon(const QString& name, int size, QColor colour, QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setPixmap(MaterialIcons::pixmap(name, size, colour));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    return icon;
}

QImage loadFootPicture(const AssetLocator& assets) {
    // The picture is decoration: if it cannot be read or decoded, the reason is logged and a null
    // image returned, and the dialog works on with plates that have no foot.
    try {
        QImage foot =
            QImage::fromData(assets.read(QString::fromLatin1(TakeCopPositionDialog::footAssetKey)));
        if (foot.isNull())
            DebugLog::write("TakeCopPositionDialog", "The foot picture cannot be decoded");
        return foot;
    } catch (const std::exception& error) {
        DebugLog::write("TakeCopPositionDialog", std::string("No foot picture: ") + error.what());
        return {};
    }
}

// The dialog's rounded frame.
class TakeCopPositionFrame : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, QColor::fromRgba(colors::panel));
    }
};

}  // namespace

TakeCopPositionDialog::TakeCopPositionDialog(DialogHost& host, ForceDataContainer& container,
                                             Clock& clock, const AssetLocator& assets,
                                             QWidget* parent)
    : QWidget(parent), host_(host), foot_(loadFootPicture(assets)) {
    setObjectName(QStringLiteral("take_cop_position_dialog"));
    setFixedWidth(contentWidth);
    // The callback handed to the state holds a guarded pointer instead of this, so a call that
    // comes after the dialog has been destroyed does nothing.
    const QPointer<TakeCopPositionDialog> self(this);
    state_ = new TakeCopPositionDialogState(
        container, clock,
        [self](QVariantMap result) {
            // Only while this dialog is still open and the one on top.
            if (!self)
                return;
            // Another dialog on top stops the close, which would otherwise hit that one and give
            // it this result. An empty list does not stop it.
            const QStringList open = self->host_.openDialogs();
            if (!open.isEmpty() &&
                open.last() != QString::fromLatin1(recording_dialogs::takeCopPosition))
                return;
            self->host_.closeTopDialog(result);
        },
        this);
    pages_ = new QStackedWidget(this);
    // The order of the pages has to match the numeric values of the state's phase, because
    // rebuild() uses the phase directly as the page index.
    pages_->addWidget(buildDetectionPage());
    pages_->addWidget(buildCountdownPage());
    pages_->addWidget(buildCompletePage());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pages_);
    // Connected after the pages exist, since rebuild() writes to widgets that the build methods
    // create. The direct call below then fills in the first values.
    connect(state_, &TakeCopPositionDialogState::changed, this, &TakeCopPositionDialog::rebuild);
    rebuild();
}

// Sets the fixed wording once, while the two plate labels and the bar stay blank until rebuild()
// fills them. The indicators, labels, bar and cancel button are kept in members, the first three
// so that rebuild() can reach them.
QWidget* TakeCopPositionDialog::buildDetectionPage() {
    const auto texts = AppLocalizations::of();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        positionIcon(QStringLiteral("arrow_downward"), 56, QColor(0xF5, 0xF5, 0xF5), page));
    auto* title = positionText(QStringLiteral("cop_stand_title"), 22, QFont::Bold, page);
    title->setText(QString::fromStdString(texts->copStandInMarkedArea()));
    column->addWidget(title);

    auto* plates = new QHBoxLayout;
    plates->setSpacing(24);
    plates->addStretch(1);
    // Left comes first, so the plates appear in the order in which the user stands on them; the
    // flag also picks the mirrored foot, the object names and the members to fill.
    for (const bool right : {false, true}) {
        auto* plateColumn = new QVBoxLayout;
        plateColumn->setSpacing(8);
        auto* indicator = new CopPositionPlate(foot_, right, false, page);
        indicator->setObjectName(right ? QStringLiteral("cop_right_plate_indicator")
                                       : QStringLiteral("cop_left_plate_indicator"));
        auto* label = positionText(right ? QStringLiteral("cop_right_plate_label")
                                         : QStringLiteral("cop_left_plate_label"),
                                   14, QFont::DemiBold, page);
        plateColumn->addWidget(indicator, 0, Qt::AlignHCenter);
        plateColumn->addWidget(label);
        plates->addLayout(plateColumn);
        (right ? rightIndicator_ : leftIndicator_) = indicator;
        (right ? rightLabel_ : leftLabel_) = label;
    }
    plates->addStretch(1);
    column->addLayout(plates);

    auto* singleLeg = positionText(QStringLiteral("cop_single_leg_text"), 14, QFont::Normal, page,
                                   QStringLiteral("rgba(255,255,255,178)"));
    singleLeg->setText(QString::fromStdString(texts->copSingleLegInstruction()));
    column->addWidget(singleLeg);
    auto* stay = positionText(QStringLiteral("cop_stay_seconds_text"), 14, QFont::Normal, page);
    stay->setText(QString::fromStdString(texts->copStayOnPlatesForSeconds()));
    column->addWidget(stay);

    holdBar_ = new QProgressBar(page);
    holdBar_->setObjectName(QStringLiteral("cop_hold_bar"));
    holdBar_->setFixedSize(holdBarSize);
    // Thousandths let the bar move in fine steps although it takes whole numbers; rebuild() scales
    // by the same 1000, so both have to change together.
    holdBar_->setRange(0, 1000);
    holdBar_->setTextVisible(false);
    holdBar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                       " QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(QColor::fromRgba(track).name(), QColor::fromRgba(green).name()));
    column->addWidget(holdBar_, 0, Qt::AlignHCenter);

    cancel_ = new QPushButton(QString::fromStdString(texts->cancel()), page);
    cancel_->setObjectName(QStringLiteral("cop_position_cancel"));
    cancel_->setFlat(true);
    cancel_->setCursor(Qt::PointingHandCursor);
    cancel_->setFont(AppTheme::font(14, QFont::DemiBold));
    cancel_->setStyleSheet(
        QStringLiteral("QPushButton { color: #56CEF0; background: transparent;"
                       " border: none; padding: 8px 16px; }"));
    // Closes without a result, unlike the state's callback, which passes one on.
    connect(cancel_, &QPushButton::clicked, this, [this] { host_.closeTopDialog(); });
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    return page;
}

// Leaves the number and the row of mini plates empty; rebuild() writes the number and
// rebuildMiniPlates() fills the row.
QWidget* TakeCopPositionDialog::buildCountdownPage() {
    const auto texts = AppLocalizations::of();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch(1);
    auto* startingIn = positionText(QStringLiteral("cop_starting_in"), 20, QFont::DemiBold, page);
    startingIn->setText(QString::fromStdString(texts->copStartingIn()));
    column->addWidget(startingIn);
    countdownValue_ = new CopCountdownRing(page);
    countdownValue_->setObjectName(QStringLiteral("cop_countdown_value"));
    countdownValue_->setFixedSize(100, 100);
    countdownValue_->setAlignment(Qt::AlignCenter);
    countdownValue_->setFont(AppTheme::font(44, QFont::Bold));
    countdownValue_->setStyleSheet(QStringLiteral("color: #F5F5F5; background: transparent;"));
    column->addWidget(countdownValue_, 0, Qt::AlignHCenter);
    miniPlates_ = new QWidget(page);
    miniPlates_->setObjectName(QStringLiteral("cop_mini_plates"));
    // Created empty here because rebuildMiniPlates() casts the widget's layout to QHBoxLayout and
    // uses it without a null test.
    new QHBoxLayout(miniPlates_);
    miniPlates_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(miniPlates_, 0, Qt::AlignHCenter);
    auto* stay = positionText(QStringLiteral("cop_stay_on_plates"), 16, QFont::Normal, page);
    stay->setText(QString::fromStdString(texts->copStayOnPlates()));
    column->addWidget(stay);
    column->addStretch(1);
    return page;
}

// Nothing on this page depends on the state, so no member points into it and rebuild() merely
// brings it to the front.
QWidget* TakeCopPositionDialog::buildCompletePage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(positionIcon(QStringLiteral("check_circle"), 64, positionGreen(), page));
    auto* starting =
        positionText(QStringLiteral("cop_starting_measurement"), 22, QFont::Bold, page);
    starting->setText(QString::fromStdString(AppLocalizations::of()->copStartingMeasurement()));
    column->addWidget(starting);
    column->addStretch(1);
    return page;
}

// Refreshes the widgets of the detection and countdown pages whatever the phase, so a page that
// comes to the front already shows current values.
void TakeCopPositionDialog::rebuild() {
    const auto texts = AppLocalizations::of();
    const TakeCopPositionDialogState& state = *state_;
    pages_->setCurrentIndex(static_cast<int>(state.phase()));
    // Caption and colour are set together: opaque green for an active plate, white at about half
    // strength (128 of 255) for an inactive one.
    const auto label = [](QLabel* text, bool active, const std::string& caption) {
        text->setText(QString::fromStdString(caption));
        text->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                .arg(active ? QColor::fromRgba(green).name(QColor::HexArgb)
                                            : QStringLiteral("rgba(255,255,255,128)")));
    };
    // The casts hold because buildDetectionPage() puts CopPositionPlate objects, and nothing else,
    // into these two members.
    static_cast<CopPositionPlate*>(leftIndicator_)->setActive(state.leftPlateActive());
    static_cast<CopPositionPlate*>(rightIndicator_)->setActive(state.rightPlateActive());
    label(leftLabel_, state.leftPlateActive(),
          state.leftPlateActive() ? texts->copLeftPlateActive() : texts->copLeftPlateInactive());
    label(rightLabel_, state.rightPlateActive(),
          state.rightPlateActive() ? texts->copRightPlateActive() : texts->copRightPlateInactive());
    // A progress of 0.25 becomes 250 of 1000, a quarter of the bar. QProgressBar ignores values
    // outside its range, so the progress has to stay between 0 and 1 for the bar to follow it.
    holdBar_->setValue(static_cast<int>(std::lround(state.holdProgress() * 1000)));
    countdownValue_->setText(QString::number(state.countdownValue()));
    rebuildMiniPlates();
}

void TakeCopPositionDialog::rebuildMiniPlates() {
    const auto wanted = std::make_pair(state_->leftPlateActive(), state_->rightPlateActive());
    // The state also signals changes that leave the plates alone, such as a new count; comparing
    // the pair avoids remaking the row for those.
    if (miniPlatesShown_ == wanted)
        return;
    miniPlatesShown_ = wanted;
    auto* row = static_cast<QHBoxLayout*>(miniPlates_->layout());
    // A layout item does not own its widget, so both are deleted. Each holder takes its plate and
    // caption with it, being their parent.
    while (QLayoutItem* old = row->takeAt(0)) {
        delete old->widget();
        delete old->layout();
        delete old;
    }
    row->setSpacing(24);
    const auto texts = AppLocalizations::of();
    for (const bool right : {false, true}) {
        // Plates not in use get no holder: standing on the left plate alone gives the pair (true,
        // false) and a row with one plate, captioned left.
        if (!(right ? wanted.second : wanted.first))
            continue;
        auto* holder = new QWidget(miniPlates_);
        auto* plateColumn = new QVBoxLayout(holder);
        plateColumn->setContentsMargins(0, 0, 0, 0);
        plateColumn->setSpacing(4);
        auto* plate = new CopPositionPlate(foot_, right, true, holder);
        plate->setObjectName(right ? QStringLiteral("cop_right_mini_plate")
                                   : QStringLiteral("cop_left_mini_plate"));
        // A new plate starts inactive, and the ones made here stand for plates in use.
        plate->setActive(true);
        plateColumn->addWidget(plate, 0, Qt::AlignHCenter);
        auto* caption =
            positionText(QString(), 12, QFont::DemiBold, holder, QColor::fromRgba(green).name());
        caption->setText(QString::fromStdString(right ? texts->right() : texts->left()));
        plateColumn->addWidget(caption);
        row->addWidget(holder);
    }
    // With no plate in use the empty row is hidden, so the countdown column gives it no space.
    miniPlates_->setVisible(wanted.first || wanted.second);
}

// Returns the frame without a parent, so the caller has to take ownership of it. The dialog inside
// is a child of the frame and is destroyed with it.
QWidget* takeCopPositionDialog(DialogHost& host, ForceDataContainer& container, Clock& clock,
                               const AssetLocator& assets) {
    auto* frame = new TakeCopPositionFrame;
    frame->setObjectName(QStringLiteral("take_cop_position_frame"));
    auto* layout = new QVBoxLayout(frame);
    // The dialog has a fixed width of contentWidth, so these margins make the frame 48 pixels
    // wider than that.
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(new TakeCopPositionDialog(host, container, clock, assets, frame));
    return frame;
}

}  // namespace vg

#include "moc_take_cop_position_dialog.cpp"
