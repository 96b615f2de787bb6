/*
 * Guides the operator into the bootloader with two stacked pages: numbered steps under a waiting
 * ring, then a check mark with a countdown. The widget owns its state object and leaves the
 * decisions to it: changed() leads to refresh(), which picks the page, and the state's finished()
 * is passed on as the widget's own signal. Pages and connections have to be in place before
 * polling starts. ask() wraps the widget in a modal request and turns the value it was closed with
 * into a bool.
 */
#include "manufacturing/blank_device_flashing_stm32_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "manufacturing/label_view_style.h"
#include "widgets/material_color.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// A still three-quarter ring: the waiting sign.
class RingSpinner : public QWidget {
  public:
    RingSpinner() { setFixedSize(60, 60); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 5 pixel pen reaches 2.5 pixels beyond the ring's outline, so the inset of 4 keeps it
        // from being clipped at the widget's edge; the ring is 52 across in the 60 pixel square.
        const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
        painter.setPen(QPen(QColor(0xFF424242), 5));
        // The full grey circle goes first, so the quarter that the orange arc leaves open still
        // shows as a track.
        painter.drawEllipse(ring);
        painter.setPen(QPen(QColor(LabelViewStyle::orange), 5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The start of 1440 is twelve o'clock, and the span of -4320 runs 270 degrees clockwise to
        // nine o'clock.
        painter.drawArc(ring, 90 * 16, -270 * 16);
    }
};

// The row is returned without a parent; the layout it is added to gives it one and with it an
// owner.
QWidget* numberedRow(const QString& number, const QString& text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel* circle = LabelViewStyle::text(number, 13, true);
    circle->setFixedSize(26, 26);
    circle->setAlignment(Qt::AlignCenter);
    // The radius is half of the fixed 26 pixel side, which turns the square label into a circle;
    // change both together.
    circle->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 13px; color: %2;")
            .arg(LabelViewStyle::rgba(0x4D56CEF0), LabelViewStyle::rgb(colors::lightText)));
    layout->addWidget(circle);
    layout->addWidget(LabelViewStyle::text(text, 14), 1);
    return row;
}

}  // namespace

BlankDeviceFlashingStm32Dialog::BlankDeviceFlashingStm32Dialog(const SerialPortEnumerator& ports,
                                                               Clock& clock, QWidget* parent)
    : QWidget(parent), state_(ports, clock) {
    setObjectName(QStringLiteral("blank_device_flashing_stm32"));
    // Without this attribute a QWidget subclass does not paint the background from its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector matches the object name set above, so the panel background and rounding apply
    // to this widget and do not spread to its children.
    setStyleSheet(
        QStringLiteral(
            "QWidget#blank_device_flashing_stm32 { background: %1; border-radius: 16px; }")
            .arg(LabelViewStyle::rgb(colors::panel)));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* title = new QHBoxLayout;
    QLabel* chip = LabelViewStyle::text(QStringLiteral("▣"), 24, true);
    // Setting a sheet replaces the old one, so the colour is appended to what the label already
    // has.
    chip->setStyleSheet(
        chip->styleSheet() +
        QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(LabelViewStyle::orange)));
    title->addWidget(chip);
    title->addWidget(LabelViewStyle::text(QStringLiteral("Enter STM32 Bootloader Mode"), 20, true),
                     1);
    layout->addLayout(title);
    views_ = new QStackedWidget;
    // The order is fixed: refresh() selects the waiting page as index 0 and the detected page as
    // index 1.
    views_->addWidget(buildWaiting());
    views_->addWidget(buildDetected());
    layout->addWidget(views_);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    cancel_->setObjectName(QStringLiteral("blank_device_cancel"));
    LabelViewStyle::styleText(cancel_);
    cancel_->setStyleSheet(
        cancel_->styleSheet() +
        QStringLiteral(" QPushButton { color: %1; }").arg(LabelViewStyle::rgb(colors::grey)));
    actions->addWidget(cancel_);
    layout->addLayout(actions);
    // Cancel does not close anything here; the state answers with finished(false), which takes the
    // same way out as a detection.
    connect(cancel_, &QPushButton::clicked, &state_, &BlankDeviceFlashingStm32DialogState::cancel);
    connect(&state_, &BlankDeviceFlashingStm32DialogState::changed, this,
            &BlankDeviceFlashingStm32Dialog::refresh);
    connect(&state_, &BlankDeviceFlashingStm32DialogState::finished, this,
            &BlankDeviceFlashingStm32Dialog::finished);
    // Comes after the connections because it emits changed() at once. That runs refresh(), which
    // uses views_, cancel_ and countdown_, so all three must exist by now.
    state_.startPolling();
    refresh();
}

// Stops the timers without emitting finished(), so a dialog closed from elsewhere reports no
// result of its own while it is being destroyed.
BlankDeviceFlashingStm32Dialog::~BlankDeviceFlashingStm32Dialog() {
    state_.stop();
}

QWidget* BlankDeviceFlashingStm32Dialog::buildWaiting() {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new RingSpinner, 0, Qt::AlignHCenter);
    QLabel* waiting = LabelViewStyle::text(QStringLiteral("Waiting for device..."), 16, true);
    waiting->setAlignment(Qt::AlignCenter);
    layout->addWidget(waiting);
    QFrame* steps = LabelViewStyle::panel(QStringLiteral("blank_device_steps"), 0x3356CEF0);
    auto* rows = new QVBoxLayout(steps);
    rows->setContentsMargins(16, 14, 16, 14);
    rows->setSpacing(10);
    rows->addWidget(
        numberedRow(QStringLiteral("1"), QStringLiteral("Disconnect USB cable from Stadex")));
    rows->addWidget(numberedRow(QStringLiteral("2"), QStringLiteral("Reconnect USB cable")));
    rows->addWidget(
        numberedRow(QStringLiteral("3"), QStringLiteral("Device will be detected automatically")));
    layout->addWidget(steps);
    QLabel* scanning =
        LabelViewStyle::caption(QStringLiteral("Scanning for CP210x or FTDI device..."));
    scanning->setStyleSheet(scanning->styleSheet() + QStringLiteral(" font-style: italic;"));
    scanning->setAlignment(Qt::AlignCenter);
    layout->addWidget(scanning);
    return view;
}

// Fills in countdown_, the one label of this page that changes later; refresh() relies on it even
// while the waiting page is showing.
QWidget* BlankDeviceFlashingStm32Dialog::buildDetected() {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setSpacing(14);
    layout->addStretch();
    QLabel* check = LabelViewStyle::text(QStringLiteral("✔"), 56, true);
    check->setStyleSheet(check->styleSheet() +
                         QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(colors::green)));
    check->setAlignment(Qt::AlignCenter);
    layout->addWidget(check);
    QLabel* detected = LabelViewStyle::text(QStringLiteral("Device Detected!"), 18, true);
    detected->setStyleSheet(detected->styleSheet() +
                            QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(colors::green)));
    detected->setAlignment(Qt::AlignCenter);
    layout->addWidget(detected);
    countdown_ = LabelViewStyle::text({}, 14, false, QStringLiteral("blank_device_countdown"));
    countdown_->setAlignment(Qt::AlignCenter);
    layout->addWidget(countdown_);
    layout->addStretch();
    return view;
}

void BlankDeviceFlashingStm32Dialog::refresh() {
    views_->setCurrentIndex(state_.deviceDetected() ? 1 : 0);
    // Hidden after a detection, in step with the state, whose cancel() does nothing from then on.
    cancel_->setVisible(!state_.deviceDetected());
    countdown_->setText(QStringLiteral("Starting upload in ") +
                        QString::number(state_.countdown()) + QStringLiteral("..."));
}

QCoro::Task<bool> BlankDeviceFlashingStm32Dialog::ask(ViewDialogHost& dialogs,
                                                      const SerialPortEnumerator& ports,
                                                      Clock& clock) {
    // The ports and the clock are passed by reference through the request into the dialog's state,
    // so the caller must keep them alive until the dialog is gone.
    DialogRequest request;
    request.name = QString::fromLatin1(dialogName);
    request.barrierDismissible = false;
    ViewDialogHost* host = &dialogs;
    request.build = [host, &ports, &clock]() -> QWidget* {
        auto* dialog = new BlankDeviceFlashingStm32Dialog(ports, clock);
        // The dialog is also the context object of the connection, so the lambda is dropped
        // together with it.
        QObject::connect(dialog, &BlankDeviceFlashingStm32Dialog::finished, dialog,
                         [host](bool detected) {
                             // Modal and barrier-bound: it is the topmost dialog.
                             host->closeTopDialog(detected);
                         });
        return dialog;
    };
    const QVariant result = co_await dialogs.openWidgetDialog(std::move(request));
    // A dialog closed without a value yields an invalid QVariant, which counts as no detection,
    // the same as Cancel.
    co_return result.isValid() && result.toBool();
}

}  // namespace vg

#include "moc_blank_device_flashing_stm32_dialog.cpp"
