/*
 * Builds the widgets of the dialog once and afterwards shows, hides and rewrites them from the
 * state of the firmware and connection providers. A change signal from either one, or a progress
 * report, leads to a full refresh, so no widget has to be kept in step by hand. The main button
 * starts a detached coroutine that works on the host and the provider alone, since the dialog can
 * be closed before the update ends. Helpers ahead of the class draw the small pictures and turn
 * colours into style sheet text.
 */
#include "widgets/firmware_update_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "device/device_connection_provider.h"
#include "device/firmware/firmware_update_provider.h"
#include "device/known_serial_number.h"
#include "l10n/app_localizations.h"
#include "platform/failure.h"
#include "platform/run_detached.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

constexpr int kFirmwareUpdateDialogRadius = 16;
constexpr int kFirmwareUpdateDialogPadding = 24;
constexpr QRgb kMutedText = 0xFFB0B8C1;

// HexArgb writes the alpha first, as #AARRGGBB, so the muted grey becomes "#ffb0b8c1".
QString argbName(QRgb color) {
    return QColor::fromRgba(color).name(QColor::HexArgb);
}

// The small drawings of the dialog, in the theme's colours.
class Glyph : public QWidget {
  public:
    enum class Kind { update, arrow, info, spinner };

    Glyph(Kind kind, int size, QWidget* parent = nullptr) : QWidget(parent), kind_(kind) {
        // A fixed square, because the drawings take their proportions from the width alone.
        setFixedSize(size, size);
        setAttribute(Qt::WA_TranslucentBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One pixel is left free on each side so that smoothed edges are not cut off: a 64 pixel
        // glyph draws in a box 62 wide.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QColor accent = QColor::fromRgba(colors::accent);
        switch (kind_) {
            case Kind::update:
                drawUpdate(painter, box, accent);
                break;
            case Kind::arrow:
                drawArrow(painter, box);
                break;
            case Kind::info:
                drawInfo(painter, box, accent);
                break;
            case Kind::spinner:
                painter.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap));
                // Qt counts arc angles in sixteenths of a degree from three o'clock, positive
                // being counter-clockwise. This arc starts at the top and runs 270 degrees
                // clockwise to nine o'clock, leaving the upper left quarter open.
                painter.drawArc(box.adjusted(2, 2, -2, -2), 90 * 16, -270 * 16);
                break;
        }
    }

  private:
    // A round badge holding two arrows that chase each other around a circle.
    static void drawUpdate(QPainter& painter, const QRectF& box, const QColor& accent) {
        // The pale halo has to come first, because the solid disc is painted over it. An inset of
        // 14 percent on each side leaves the disc 72 percent of the width, so a ring of halo stays
        // visible.
        painter.setPen(Qt::NoPen);
        QColor halo = accent;
        halo.setAlphaF(0.18);
        painter.setBrush(halo);
        painter.drawEllipse(box);
        painter.setBrush(accent);
        const qreal inset = box.width() * 0.14;
        painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));

        const QPointF centre = box.center();
        const qreal r = box.width() * 0.2;
        const QRectF ring(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        QPen pen(Qt::white, box.width() * 0.06, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The arcs run from 20 to 160 and from 200 to 340 degrees, which leaves gaps of 40 degrees
        // for the heads.
        painter.drawArc(ring, 20 * 16, 140 * 16);
        painter.drawArc(ring, 200 * 16, 140 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const qreal head = box.width() * 0.1;
        // These are the angles where the two arcs end; changing an arc's start or span means
        // changing them too.
        for (const double degrees : {160.0, 340.0}) {
            const double a = degrees * std::numbers::pi / 180.0;
            // The sine is subtracted because y grows downwards on a widget. For 160 degrees the
            // tip lies about 0.94 r to the left of the centre and 0.34 r above it.
            const QPointF tip(centre.x() + r * std::cos(a), centre.y() - r * std::sin(a));
            // The head points along the arc's direction of travel (counter-clockwise).
            const QPointF along(-std::sin(a), -std::cos(a));
            const QPointF across(std::cos(a), -std::sin(a));
            // The apex lies one head length beyond the arc's end, and the base, 1.6 head lengths
            // wide, is centred on that end.
            QPolygonF triangle;
            triangle << tip + along * head << tip + across * (head * 0.8)
                     << tip - across * (head * 0.8);
            painter.drawPolygon(triangle);
        }
    }

    static void drawArrow(QPainter& painter, const QRectF& box) {
        QPen pen(QColor::fromRgba(kMutedText), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const qreal y = box.center().y();
        // In the 28 pixel glyph the shaft runs from x = 3 to x = 25 at y = 14, and the two strokes
        // of the head go back from its right end to (19, 8) and (19, 20).
        painter.drawLine(QPointF(box.left() + 2, y), QPointF(box.right() - 2, y));
        painter.drawLine(QPointF(box.right() - 2, y), QPointF(box.right() - 8, y - 6));
        painter.drawLine(QPointF(box.right() - 2, y), QPointF(box.right() - 8, y + 6));
    }

    static void drawInfo(QPainter& painter, const QRectF& box, const QColor& accent) {
        painter.setPen(QPen(accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        // The parts are fractions of the width: the dot covers 0.23 to 0.37 of it from the top and
        // the stem 0.44 to 0.78, so they stay apart at any glyph size.
        const qreal w = box.width();
        painter.drawEllipse(QPointF(box.center().x(), box.top() + w * 0.3), w * 0.07, w * 0.07);
        painter.drawRoundedRect(
            QRectF(box.center().x() - w * 0.06, box.top() + w * 0.44, w * 0.12, w * 0.34), w * 0.05,
            w * 0.05);
    }

    Kind kind_;
};

// Makes a label without text or parent. The caller fills in the text, and the layout it is added
// to provides the parent.
QLabel* label(const QString& objectName, int pixelSize, QRgb color, bool bold = false,
              Qt::Alignment alignment = Qt::AlignLeft) {
    auto* text = new QLabel;
    text->setObjectName(objectName);
    // Plain text keeps markup characters in a product name or failure message from being read as
    // rich text.
    text->setTextFormat(Qt::PlainText);
    // Wrapping makes the label's height depend on its width, which sizeHint() takes into account.
    text->setWordWrap(true);
    text->setAlignment(alignment);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;"
                                       " background: transparent;")
                            .arg(argbName(color))
                            .arg(pixelSize)
                            .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    return text;
}

// A panel on the dialog: rounded, filled, optionally outlined.
QFrame* panel(const QString& objectName, const QString& fill, const QString& border) {
    auto* frame = new QFrame;
    frame->setObjectName(objectName);
    // The #name selector limits the style to this frame. A rule for all QFrames would also put the
    // border around the labels inside, since QLabel is a QFrame.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3;"
                                        " border-radius: 10px; }")
                             .arg(objectName, fill, border));
    return frame;
}

// Writes the colour for a style sheet with the given opacity in place of its own. The alpha has
// two decimals, so 0.6 becomes "0.60" and anything finer is rounded.
QString withAlpha(QRgb color, double alpha) {
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(alpha);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(alpha, 'f', 2));
}

// Runs the update and reports how it ended; the dialog may be gone by then.
QCoro::Task<> runUpdate(DialogHost& host, FirmwareUpdateProvider& firmware,
                        std::optional<FirmwareOption> option) {
    // The option is a by-value parameter and so lives in the coroutine's own frame across the
    // wait, while host and firmware are references and must still exist when it resumes.
    const bool done = co_await firmware.startFirmwareUpdate(std::move(option));
    const auto texts = AppLocalizations::of();
    TitledSnackbar bar;
    if (done) {
        // The result is also true for an image that was sent but not confirmed, so the dialogs
        // close in both cases. The firmware dialog may be destroyed here; nothing below may refer
        // to it.
        host.closeAllDialogs();
        bar.position = SnackbarPosition::top;
        // The image went out but the device may never have confirmed it: then no success is
        // claimed, and the user learns how to find out.
        const bool confirmed = !firmware.notVerified();
        bar.title = QString::fromStdString(confirmed ? texts->success() : texts->warningTitle());
        bar.message = QString::fromStdString(confirmed ? texts->firmwareUpdateSuccess()
                                                       : texts->firmwareUpdateNotConfirmed());
        bar.color = confirmed ? snackbar_colors::green : snackbar_colors::orange;
        bar.duration = std::chrono::milliseconds(confirmed ? 3000 : 8000);
    } else {
        bar.title = QStringLiteral("Error");
        // The text is picked in order: the provider's error; without one, a generic text if images
        // are installed, else the hint about missing images. This branch closes no dialog, so an
        // open one can be used to try again.
        const std::optional<std::string> error = firmware.error();
        bar.message = QStringLiteral("Firmware update failed: ") +
                      (error ? QString::fromStdString(shownFailureText(*error))
                       : firmware.images().isInstalled() ? QStringLiteral("Unknown error")
                                                         : firmware.images().noImagesText());
        bar.color = snackbar_colors::red;
        bar.position = SnackbarPosition::bottom;
        bar.duration = std::chrono::milliseconds(5000);
    }
    host.showSnackbar(std::move(bar));
}

// The device-kind name of the description.
QString kindName(const Device* device) {
    // A null device is allowed and gives the generic word; refresh() calls this with nothing
    // connected too.
    return device ? QString::fromStdString(displayName(device->deviceType))
                  : QStringLiteral("device");
}

}  // namespace

FirmwareUpdateDialog::FirmwareUpdateDialog(DialogHost& host, FirmwareUpdateProvider& firmware,
                                           DeviceConnectionProvider& connection, bool isBridge,
                                           QWidget* parent)
    : QFrame(parent),
      host_(host),
      firmware_(firmware),
      connection_(connection),
      isBridge_(isBridge) {
    setObjectName(QStringLiteral("firmware_update_dialog"));
    setFixedWidth(dialogWidth);
    // The widgets must exist before any signal is connected, since refresh() uses them without a
    // null check.
    build();
    // With the dialog as receiver, Qt drops these connections when it is destroyed, so providers
    // that outlive it do not call into it.
    connect(&firmware_, &FirmwareUpdateProvider::changed, this, &FirmwareUpdateDialog::refresh);
    connect(&firmware_, &FirmwareUpdateProvider::progressReported, this, [this](double percent) {
        // The report is stored because refresh() also runs for the other signals and reads the
        // value from here.
        progress_ = percent;
        refresh();
    });
    connect(&connection_, &DeviceConnectionProvider::changed, this, &FirmwareUpdateDialog::refresh);
    // No signal may have come yet, so the first state is fetched directly.
    refresh();
}

// Creates the widgets from top to bottom and sets the captions that stay the same; texts and
// visibility that depend on the device or the update are left to refresh(). Widgets in a panel's
// layout become children of that panel, so hiding the panel hides its contents.
void FirmwareUpdateDialog::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kFirmwareUpdateDialogPadding, kFirmwareUpdateDialogPadding,
                               kFirmwareUpdateDialogPadding, kFirmwareUpdateDialogPadding);
    column->setSpacing(12);

    column->addWidget(new Glyph(Glyph::Kind::update, 64), 0, Qt::AlignHCenter);
    title_ = label(QStringLiteral("firmware_update_title"), 18, colors::lightText, true,
                   Qt::AlignHCenter);
    description_ = label(QStringLiteral("firmware_update_description"), 14, kMutedText, false,
                         Qt::AlignHCenter);
    column->addWidget(title_);
    column->addWidget(description_);

    // The device and its versions.
    QFrame* versions = panel(QStringLiteral("firmware_versions_panel"), argbName(colors::dialog),
                             withAlpha(colors::accent, 0.25));
    auto* versionsLayout = new QVBoxLayout(versions);
    versionsLayout->setContentsMargins(14, 12, 14, 12);
    versionsLayout->setSpacing(10);
    deviceText_ = label(QStringLiteral("firmware_connected_device"), 12, colors::lightText);
    versionsLayout->addWidget(deviceText_);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    const auto texts = AppLocalizations::of();
    // Stacks a caption over a value and adds the pair to the row, returning just the value label
    // for refresh() to fill. Both pairs get stretch 1, so they share the space beside the arrow
    // evenly.
    const auto versionColumn = [&](const std::string& caption, const QString& name, QRgb color,
                                   Qt::Alignment alignment) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(label(name + QStringLiteral("_label"), 12, kMutedText, false, alignment));
        // label() sets no text, so the caption just added is fetched back from the layout. Item 0
        // is that label, which makes the cast valid.
        static_cast<QLabel*>(box->itemAt(0)->widget())->setText(QString::fromStdString(caption));
        QLabel* value = label(name, 17, color, true, alignment);
        box->addWidget(value);
        row->addLayout(box, 1);
        return value;
    };
    currentVersion_ =
        versionColumn(texts->currentVersion(), QStringLiteral("firmware_current_version"),
                      colors::lightText, Qt::AlignLeft);
    // The row fills in the order of the calls, so the arrow has to be added between the two
    // versionColumn() calls to stand between the versions.
    row->addWidget(new Glyph(Glyph::Kind::arrow, 28), 0, Qt::AlignVCenter);
    requiredVersion_ =
        versionColumn(texts->requiredVersion(), QStringLiteral("firmware_required_version"),
                      colors::accent, Qt::AlignRight);
    versionsLayout->addLayout(row);
    versions_ = versions;
    column->addWidget(versions);

    // While updating.
    QFrame* progress = panel(QStringLiteral("firmware_progress_panel"), argbName(colors::dialog),
                             withAlpha(colors::accent, 0.25));
    progressPanel_ = progress;
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->setContentsMargins(16, 12, 16, 12);
    progressLayout->setSpacing(8);
    auto* updatingRow = new QHBoxLayout;
    updatingRow->setSpacing(8);
    updatingRow->addWidget(new Glyph(Glyph::Kind::spinner, 18));
    QLabel* updating =
        label(QStringLiteral("firmware_updating_device"), 14, colors::lightText, true);
    updating->setText(QString::fromStdString(texts->updatingDevice()));
    updatingRow->addWidget(updating, 1);
    progressLayout->addLayout(updatingRow);
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName(QStringLiteral("firmware_progress_bar"));
    // QProgressBar takes whole numbers, so the bar counts in tenths of a percent; refresh()
    // multiplies by 10 to match this range.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(8);
    progressBar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 4px; }")
            .arg(withAlpha(colors::accent, 0.2), argbName(colors::accent)));
    progressLayout->addWidget(progressBar_);
    progressText_ =
        label(QStringLiteral("firmware_progress_text"), 12, kMutedText, false, Qt::AlignRight);
    progressLayout->addWidget(progressText_);
    column->addWidget(progressPanel_);

    // A plain widget holds the icon and the text so that refresh() can show or hide both at once.
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("firmware_keep_connected"));
    auto* noteLayout = new QHBoxLayout(note);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(8);
    noteLayout->addWidget(new Glyph(Glyph::Kind::info, 18), 0, Qt::AlignTop);
    QLabel* keep = label(QStringLiteral("firmware_keep_connected_text"), 12, colors::lightText);
    keep->setText(QString::fromStdString(texts->keepDeviceConnected()));
    noteLayout->addWidget(keep, 1);
    keepConnected_ = note;
    column->addWidget(keepConnected_);

    // After a failure.
    QFrame* failure = panel(QStringLiteral("firmware_error_panel"),
                            withAlpha(colors::redAccent, 0.12), withAlpha(colors::redAccent, 0.6));
    errorPanel_ = failure;
    auto* failureLayout = new QVBoxLayout(failure);
    failureLayout->setContentsMargins(14, 10, 14, 10);
    errorText_ = label(QStringLiteral("firmware_error_text"), 13, colors::redAccent);
    failureLayout->addWidget(errorText_);
    column->addWidget(errorPanel_);

    duration_ =
        label(QStringLiteral("firmware_update_duration"), 12, kMutedText, false, Qt::AlignHCenter);
    // Written once; refresh() changes only whether it is visible.
    duration_->setText(QString::fromStdString(texts->updateDuration()));
    column->addWidget(duration_);

    // The buttons.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    cancel_ = new QPushButton(QString::fromStdString(texts->cancel()));
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setCursor(Qt::PointingHandCursor);
    cancel_->setMinimumHeight(44);
    cancel_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1;"
                                          " border: 1px solid %2; border-radius: 10px;"
                                          " font-size: 14px; padding: 0 12px; }"
                                          "QPushButton:hover { background: %3; }")
                               .arg(argbName(colors::lightText), withAlpha(colors::lightText, 0.5),
                                    withAlpha(colors::lightText, 0.08)));
    // Closes the dialog and nothing more: the provider is not told to stop here.
    connect(cancel_, &QPushButton::clicked, this, [this] { host_.closeTopDialog(); });
    main_ = new QPushButton;
    main_->setObjectName(QStringLiteral("startUpdate"));
    main_->setCursor(Qt::PointingHandCursor);
    main_->setMinimumHeight(44);
    // The button stays visible while it cannot be used, so it needs a separate look for the
    // disabled state.
    main_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                        " border-radius: 10px; font-size: 14px;"
                                        " font-weight: bold; padding: 0 12px; }"
                                        "QPushButton:disabled { background: %2; color: %3; }")
                             .arg(argbName(colors::action), withAlpha(colors::grey, 0.45),
                                  withAlpha(colors::lightText, 0.7)));
    connect(main_, &QPushButton::clicked, this, &FirmwareUpdateDialog::startUpdate);
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(main_, 1);
    column->addSpacing(4);
    column->addLayout(buttons);
}

std::optional<FirmwareOption> FirmwareUpdateDialog::option() const {
    // For the hub only a required image counts; there is no fallback to an available one.
    if (isBridge_)
        return firmware_.bridgeRequiredOption();
    // A required image wins over one that is merely available. If both are missing the result is
    // empty, which disables the main button.
    if (auto required = firmware_.latestRequiredOption())
        return required;
    return firmware_.latestAvailableOption();
}

bool FirmwareUpdateDialog::isUpdating() const {
    // Busy alone is not enough: until a report above 0 arrives the progress panel stays hidden,
    // though the main button is already disabled. This also holds for a dialog opened during a
    // running update, as its progress_ starts at 0.
    return firmware_.isBusy() && progress_ > 0.0;
}

// Derives the whole display anew from the providers and progress_, so it can run at any time and
// any number of times. Every text and visibility that can change has to be set on each pass, or a
// value from an earlier state would remain.
void FirmwareUpdateDialog::refresh() {
    const auto texts = AppLocalizations::of();
    // The local shared pointer keeps the device alive until the refresh is done, even if the
    // connection lets go of it meanwhile.
    const std::shared_ptr<const Device> device = connection_.connectedDevice();
    const std::optional<FirmwareOption> chosen = option();
    const QString unknownDevice = QString::fromStdString(texts->unknownDevice());

    // A missing text and an empty one are treated alike, so a blank name or serial number never
    // reaches the screen.
    const auto present = [&](const std::optional<std::string>& text) {
        return text && !text->empty() ? QString::fromStdString(*text) : unknownDevice;
    };
    const QString serial =
        device ? present(isBridge_ ? device->bridgeSerialNumber : knownSerialNumber(*device))
               : unknownDevice;
    const QString wireless = QStringLiteral("Wireless Module");
    const QString titleSubject =
        isBridge_ ? wireless : (device ? present(device->productName) : unknownDevice);
    const QString descriptionSubject = isBridge_ ? wireless : kindName(device.get());

    // For the device itself the version in metaData is used whenever metaData exists, and the
    // device's own firmwareVersion otherwise. The hub dialog reads firmwareVersion in either case.
    // With no device the value stays empty and is shown as unknown.
    std::optional<DeviceFirmwareVersion> current;
    if (device)
        current = !isBridge_ && device->metaData ? device->metaData->firmwareVersion
                                                 : device->firmwareVersion;
    const auto versionText = [&](const std::optional<DeviceFirmwareVersion>& version) {
        return version ? QString::fromStdString(version->versionString())
                       : QString::fromStdString(texts->unknown());
    };

    // Nothing connected: no device to name, no versions to compare, nothing to update.
    title_->setText(QString::fromStdString(
        device ? texts->firmwareUpdateRequiredTitle(titleSubject.toStdString())
               : texts->noDeviceConnected()));
    description_->setText(QString::fromStdString(
        device ? texts->firmwareUpdateRequiredDescription(descriptionSubject.toStdString())
               : texts->connectDeviceToUpdate()));
    // The panel is hidden without a device, yet its labels are still written below, with fallback
    // texts where a value is missing.
    versions_->setVisible(device != nullptr);
    deviceText_->setText(QString::fromStdString(texts->connectedDevice(serial.toStdString())));
    currentVersion_->setText(versionText(current));
    requiredVersion_->setText(versionText(chosen ? std::optional(chosen->version) : std::nullopt));

    const bool busy = firmware_.isBusy();
    const bool updating = isUpdating();
    const std::optional<std::string> error = firmware_.error();
    progressPanel_->setVisible(updating);
    keepConnected_->setVisible(updating);
    // Bar and text round separately: a progress of 42.46 sets the bar to 425 of 1000 and the text
    // to 42, while 99.5 gives 995 and already reads 100.
    progressBar_->setValue(static_cast<int>(std::lround(progress_ * 10.0)));
    progressText_->setText(
        QString::fromStdString(texts->progressComplete(std::to_string(std::lround(progress_)))));
    // Without installed images there is nothing to update to, and the dialog says where they go;
    // with images but none for this device, it says that.
    const bool noImages = !chosen && !firmware_.images().isInstalled();
    // Needs a device, unlike noImages. With images installed, no device and no error the panel
    // therefore stays hidden, and title and description alone tell the user to connect one.
    const bool nothingToUpdate = device && !chosen;
    errorPanel_->setVisible(!updating && (error.has_value() || noImages || nothingToUpdate));
    // An error comes before missing images, and those before the lack of an image for this device.
    // The last text is also written when there is nothing to report, but then the panel is hidden.
    errorText_->setText(error
                            ? QString::fromStdString(texts->updateFailed(shownFailureText(*error)))
                        : noImages ? firmware_.images().noImagesText()
                                   : QString::fromStdString(texts->noFirmwareUpdateForDevice()));
    const bool canUpdate = device && chosen;
    // An earlier error hides the duration but does not enter into the button's state below, so the
    // update can be started again after a failure.
    duration_->setVisible(!updating && !error && canUpdate);
    cancel_->setVisible(!updating);
    main_->setText(QString::fromStdString(updating ? texts->updating() : texts->startUpdate()));
    // Busy is tested rather than updating, so that the button is already off between the start and
    // the first progress.
    main_->setEnabled(!busy && canUpdate);
}

// Public, so it can be called without the button; the busy test keeps a second call from starting
// another update.
void FirmwareUpdateDialog::startUpdate() {
    if (firmware_.isBusy())
        return;
    // The option is read at this moment and handed over by value, so later changes in the
    // provider's choice do not alter the image of this run. It may be empty if the caller did not
    // come through the enabled button.
    runDetached(runUpdate(host_, firmware_, option()), "FirmwareUpdateDialog",
                "The firmware update");
}

// The layout leaves hidden widgets out, so the height changes as refresh() shows or hides panels,
// while the width stays at 330.
QSize FirmwareUpdateDialog::sizeHint() const {
    return {dialogWidth, layout()->heightForWidth(dialogWidth)};
}

// Paints the rounded background by hand and leaves the corners outside the path untouched.
// QFrame's own painting is not called, so no frame is drawn.
void FirmwareUpdateDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kFirmwareUpdateDialogRadius, kFirmwareUpdateDialogRadius);
    painter.fillPath(path, QColor::fromRgba(colors::panel));
}

}  // namespace vg

#include "moc_firmware_update_dialog.cpp"
