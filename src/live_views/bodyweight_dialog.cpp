/*
 * Shows a bodyweight measurement while it runs and hands the average force to a destination when
 * it is confirmed. Changes of the measurement or of the user settings lead to one rebuild, which
 * derives the texts, the bar and the confirm button from the measurement's state. The confirm
 * click, the cancel click and the end of the countdown meet in one closing step that stops the
 * measurement and tells the host whether the result was confirmed. The registration gives the host
 * a builder that makes a new dialog on each call.
 */
#include "live_views/bodyweight_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "account/user_settings_provider.h"
#include "core/force_unit.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "widgets/app_theme.h"
#include "widgets/clock_animation.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

constexpr QRgb kBwDialogText = 0xFFF5F5F5;
constexpr QRgb kBwDialogGreen = 0xFF10B981;
constexpr QRgb kBwDialogTrack = 0xFF252F39;

// The opacity is multiplied by the colour's own alpha: the opaque text colour with 0.7 becomes
// rgba(245,245,245,0.70). QString::arg writes the number with a decimal point whatever the user's
// locale, as the style sheet needs it.
QString bwDialogColor(QRgb rgba, double opacity = 1.0) {
    const QColor color = QColor::fromRgba(rgba);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(opacity * color.alphaF(), 0, 'f', 2);
}

QString bwDialogFont(int pixelSize, bool bold) {
    return QStringLiteral("font-family:'%1'; font-size:%2px; font-weight:%3;")
        .arg(QString::fromLatin1(AppTheme::fontFamily))
        .arg(pixelSize)
        .arg(bold ? 700 : 400);
}

// The opacity dims only the moving part; the track behind it stays at full strength.
QString bwDialogBar(QRgb chunk, double opacity) {
    return QStringLiteral(
               "QProgressBar{background:%1; border:none; border-radius:2px;}"
               "QProgressBar::chunk{background:%2; border-radius:2px;}")
        .arg(bwDialogColor(kBwDialogTrack), bwDialogColor(chunk, opacity));
}

}  // namespace

BodyweightMeasurementDialogContent::BodyweightMeasurementDialogContent(
    ViewDialogHost& host, BodyweightMeasurement::StabilitySource stability, Clock& clock,
    UserSettingsProvider& settings, BodyweightDestination destination, QWidget* parent)
    : QFrame(parent),
      host_(host),
      settings_(settings),
      destination_(std::move(destination)),
      measurement_(std::move(stability), clock),
      shownForce_(nullptr),
      title_(new QLabel(this)),
      status_(new QLabel(this)),
      average_(new QLabel(this)),
      force_(new QLabel(this)),
      progress_(new QProgressBar(this)),
      cancel_(new QPushButton(this)),
      confirm_(new QPushButton(this)) {
    setObjectName(QStringLiteral("bodyweight_measurement_dialog"));
    // Made in the body, not in the initializer list, because its callback writes to force_, which
    // has to exist by then.
    shownForce_ = new ClockAnimation(
        clock, [this](double newtons) { force_->setText(forceText(newtons)); }, this);
    shownForce_->setValue(0.0);
    setFixedWidth(panelWidth);
    ovBoxDecoration().applyTo(*this);

    const auto texts = AppLocalizations::of();
    title_->setObjectName(QStringLiteral("bodyweight_title"));
    title_->setText(QString::fromStdString(texts->bodyweightMeasurementDialogTitle()));
    title_->setStyleSheet(
        QStringLiteral("color:%1; %2").arg(bwDialogColor(kBwDialogText), bwDialogFont(20, true)));
    status_->setObjectName(QStringLiteral("bodyweight_status"));
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    average_->setObjectName(QStringLiteral("bodyweight_average_label"));
    average_->setAlignment(Qt::AlignCenter);
    average_->setText(QString::fromStdString(texts->bodyweightMeasurementAverageLabel()));
    average_->setStyleSheet(QStringLiteral("color:%1; %2")
                                .arg(bwDialogColor(kBwDialogText, 0.7), bwDialogFont(14, false)));
    force_->setObjectName(QStringLiteral("bodyweight_force"));
    force_->setAlignment(Qt::AlignCenter);
    progress_->setObjectName(QStringLiteral("bodyweight_progress"));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    cancel_->setObjectName(QStringLiteral("bodyweight_cancel"));
    cancel_->setText(QString::fromStdString(texts->cancel()));
    cancel_->setFlat(true);
    cancel_->setCursor(Qt::PointingHandCursor);
    cancel_->setStyleSheet(QStringLiteral("QPushButton{color:%1; background:transparent; "
                                          "border:none; padding:8px 16px; %2}")
                               .arg(bwDialogColor(kBwDialogText), bwDialogFont(14, false)));
    confirm_->setObjectName(QStringLiteral("bodyweight_confirm"));
    confirm_->setCursor(Qt::PointingHandCursor);
    // Wide enough for the countdown, so that the button does not jump while it counts.
    confirm_->setMinimumWidth(150);
    confirm_->setStyleSheet(QStringLiteral("QPushButton{color:white; background:%1; border:none; "
                                           "border-radius:6px; padding:8px 16px; %2}")
                                .arg(bwDialogColor(kBwDialogGreen), bwDialogFont(14, true)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(title_);
    layout->addWidget(status_);
    layout->addWidget(average_);
    layout->addWidget(force_);
    layout->addWidget(progress_, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &BodyweightMeasurementDialogContent::onCancel);
    connect(confirm_, &QPushButton::clicked, this, &BodyweightMeasurementDialogContent::onConfirm);
    connect(&measurement_, &BodyweightMeasurement::changed, this,
            &BodyweightMeasurementDialogContent::rebuild);
    connect(&settings_, &UserSettingsProvider::changed, this,
            &BodyweightMeasurementDialogContent::rebuild);
    // The connections and this callback are in place before the measurement is initialized, so
    // whatever it reports from then on is received. The rebuild after it fills the dialog even
    // when no change has been signalled yet.
    measurement_.setOnAutoConfirm([this] { onAutoConfirm(); });
    measurement_.initialize();
    rebuild();
}

// Covers a dialog destroyed without going through close(), whose measurement is still going. After
// close() this is a second dispose(), so that call has to bear being repeated.
BodyweightMeasurementDialogContent::~BodyweightMeasurementDialogContent() {
    measurement_.dispose();
}

// Negative readings are shown as 0. The unit is read on every call, so a switch of units shows
// with the next text written.
QString BodyweightMeasurementDialogContent::forceText(double newtons) const {
    const ForceUnit unit = settings_.selectedUnit();
    return QString::fromStdString(format(unit, std::max(0.0, newtons)) + " " + toString(unit));
}

// Safe to call at any rate is not assumed of the animation: the target is compared first, so
// repeated calls with an unchanged force leave a running movement alone.
void BodyweightMeasurementDialogContent::rebuild() {
    using State = BodyweightMeasurementState;
    const State state = measurement_.state();
    status_->setText(
        QString::fromStdString(measurement_.getStatusMessage(*AppLocalizations::of())));
    status_->setStyleSheet(
        QStringLiteral("color:%1; %2").arg(bwDialogColor(kBwDialogText), bwDialogFont(15, false)));
    average_->setVisible(state == State::complete);

    double shown = measurement_.currentForce();
    QRgb color = kBwDialogText;
    double opacity = 1.0;
    int size = 32;
    switch (state) {
        case State::belowThreshold:
            // A small reading on the unloaded plate shows as 0 instead of flickering. One that has
            // reached the threshold is shown even though the state still says below.
            shown = shown >= BodyweightMeasurement::loadThresholdN ? shown : 0.0;
            opacity = 0.5;
            size = 24;
            break;
        case State::waitingForStability:
            opacity = 0.7;
            size = 24;
            break;
        case State::measuring:
            break;
        case State::complete:
            // The live reading gives way to the average, the same value that a confirmation passes
            // on. A missing average shows as 0.
            shown = measurement_.avgForce().value_or(0.0);
            color = kBwDialogGreen;
            break;
    }
    // Every poll rebuilds: only a new value starts the movement again.
    if (const double target = std::max(0.0, shown); target != shownForce_->target())
        shownForce_->animateTo(target, forceAnimation, QEasingCurve(QEasingCurve::OutCubic));
    else if (!shownForce_->isRunning())
        force_->setText(forceText(target));  // the display unit may have changed
    force_->setStyleSheet(QStringLiteral("color:%1; %2 font-variant-numeric:tabular-nums;")
                              .arg(bwDialogColor(color, opacity), bwDialogFont(size, true)));

    // The bar has two uses: a busy bar while waiting for stability and a filling one while
    // measuring. In the other states it is hidden.
    const bool waiting = state == State::waitingForStability;
    const bool measuring = state == State::measuring;
    progress_->setVisible(waiting || measuring);
    if (waiting) {
        progress_->setFixedWidth(100);
        progress_->setRange(0, 0);  // indeterminate
        progress_->setStyleSheet(bwDialogBar(0xFFFF9800, 0.7));
    } else if (measuring) {
        progress_->setFixedWidth(measuringBarWidth);
        // Has to be set again each time, because the waiting state leaves the range at 0 to 0,
        // which Qt draws as a busy bar.
        progress_->setRange(0, 1000);
        // The progress is scaled to the range and cut to a whole number: 0.25 gives 250, 0.4567
        // gives 456.
        progress_->setValue(static_cast<int>(measurement_.measurementProgress() * 1000));
        progress_->setStyleSheet(bwDialogBar(kBwDialogGreen, 1.0));
    }

    confirm_->setVisible(state == State::complete);
    QString confirmText = QString::fromStdString(AppLocalizations::of()->confirm());
    // With a countdown of 3 the button's text ends in " (3s)"; below 1 it is the plain word.
    if (measurement_.autoConfirmCountdown() >= 1)
        confirmText += QStringLiteral(" (%1s)").arg(measurement_.autoConfirmCountdown());
    confirm_->setText(confirmText);
    // Parts were shown or hidden above; this lays the rest out at once instead of at the next
    // layout event.
    layout()->activate();
}

void BodyweightMeasurementDialogContent::onAutoConfirm() {
    // The countdown of a dialog that is no longer shown does nothing.
    if (closed_ || !isVisible())
        return;
    // The destination may be empty, and then the dialog just closes. The average is passed on as
    // it is, so the destination has to handle a missing value. It is read before close() disposes
    // of the measurement.
    if (destination_)
        destination_(measurement_.avgForce());
    close(true);
}

void BodyweightMeasurementDialogContent::onConfirm() {
    if (closed_)
        return;
    // Stops the countdown before the destination runs. closed_ is not set until close(), so a
    // countdown ending in between could deliver the result a second time.
    measurement_.cancelAutoConfirm();
    if (destination_)
        destination_(measurement_.avgForce());
    close(true);
}

// The destination is not called, so whatever bodyweight it was given before stays as it was.
void BodyweightMeasurementDialogContent::onCancel() {
    if (closed_)
        return;
    close(false);
}

// The order matters. closed_ goes up first, so that a click or countdown arriving during the later
// steps finds the dialog closed. The host comes last because it may destroy this widget, and no
// member is touched after that call. It closes the topmost dialog, so this one must be on top.
void BodyweightMeasurementDialogContent::close(bool confirmed) {
    closed_ = true;
    measurement_.dispose();
    host_.closeTopDialog(confirmed);
}

void registerBodyweightMeasurementDialog(ViewDialogHost& host, const QString& name,
                                         const ForceDataContainer& container, Clock& clock,
                                         UserSettingsProvider& settings,
                                         BodyweightDestination destination) {
    // The builder keeps references to the host, container, clock and settings, which must
    // therefore outlive the registration. The destination is held by value and copied into every
    // dialog built. Because a click on the barrier does not dismiss the dialog, the user leaves it
    // through its buttons or the countdown.
    host.registerDialog(
        name, DialogRegistration{.build = [&host, &container, &clock, &settings,
                                           destination](const QVariantMap&) -> QWidget* {
                                     return new BodyweightMeasurementDialogContent(
                                         host, [&container] { return container.isForceStable(); },
                                         clock, settings, destination);
                                 },
                                 .barrierDismissible = false});
}

}  // namespace vg

#include "moc_bodyweight_dialog.cpp"
