/*
 * Builds a small panel for editing one percentage threshold of one device type. An edit in the row
 * goes straight to the settings, with no separate confirmation, and the settings' change signal
 * leads back to follow(), which brings the row in line with the stored value. Closing is left to
 * the callback given by the creator; the panel itself discards and saves nothing at that point.
 */
#include "shell/isometric_advanced_settings_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "shell/build_settings_row.h"
#include "shell/shell_texts.h"
#include "widgets/app_theme.h"
#include "widgets/typeface.h"

namespace vg {

// The device type is fixed for the life of the dialog, so a device connected later doesn't
// redirect the edits. The settings are held by reference and must outlive it. The texts are read
// once, here.
IsometricAdvancedSettingsDialog::IsometricAdvancedSettingsDialog(UserSettingsProvider& settings,
                                                                 DeviceType type,
                                                                 std::function<void()> close,
                                                                 QWidget* parent)
    : QFrame(parent), settings_(settings), type_(type), threshold_(nullptr) {
    setObjectName(QStringLiteral("isometric_advanced_settings_dialog"));
    // The selector names this object because QLabel derives from QFrame: a plain QFrame rule would
    // also give the labels inside the background and the rounded corners. It must match the object
    // name set above.
    setStyleSheet(QStringLiteral("QFrame#isometric_advanced_settings_dialog { background: %1;"
                                 " border-radius: 12px; }")
                      .arg(QColor::fromRgba(AppTheme::bar).name()));
    const auto texts = shellTexts();
    auto* title = new QLabel(shellText(texts->advancedSettings()));
    title->setObjectName(QStringLiteral("advanced_settings_title"));
    title->setFont(Typeface::font(Typeface::headlineMedium, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: white;"));
    auto* explanation = new QLabel(shellText(texts->detectionThresholdTooltip()));
    explanation->setObjectName(QStringLiteral("detection_threshold_text"));
    explanation->setWordWrap(true);
    // Gives the word wrap a definite width, the same as that of the threshold row below.
    explanation->setFixedWidth(contentWidth);
    explanation->setFont(Typeface::font(13));
    explanation->setStyleSheet(
        QStringLiteral("color: %1; line-height: 140%;").arg(shellCss(shellWhite(0.7))));
    threshold_ = new BuildSettingsRow({
        .value = settings_.getIsometricSettingsForDevice(type_).isometricPercentageThreshold,
        .minimum = 5,
        .maximum = 1000,
        .step = 5,
        .decimals = 0,
        .label = shellText(texts->detectionThreshold()),
        .unit = QStringLiteral("%"),
        .onChanged =
            [this](double value) {
                // Names a single field, as the dialog edits nothing else. The value is written as
                // bwPercentageThreshold and read, here and in follow(), as
                // isometricPercentageThreshold.
                settings_.setIsometricSettingsForDevice(type_, {.bwPercentageThreshold = value});
            },
    });
    threshold_->setObjectName(QStringLiteral("detection_threshold"));
    threshold_->setFixedWidth(contentWidth);
    auto* closeButton = new QPushButton(shellText(texts->dialogCloseLabel()));
    closeButton->setObjectName(QStringLiteral("advanced_settings_close"));
    closeButton->setFont(Typeface::font(14));
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: transparent; border: none;"
                       " padding: 8px 12px; }"));
    // The callback is copied into the lambda, since the parameter is gone when the click comes.
    // Calling an empty std::function would throw, hence the test.
    connect(closeButton, &QPushButton::clicked, this, [close] {
        if (close)
            close();
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 12);
    column->setSpacing(0);
    column->addWidget(title);
    column->addSpacing(16);
    column->addWidget(explanation);
    column->addSpacing(20);
    column->addWidget(threshold_);
    column->addSpacing(12);
    column->addWidget(closeButton, 0, Qt::AlignRight);
    // Connected after threshold_ exists, because follow() uses it without a null test.
    connect(&settings_, &UserSettingsProvider::changed, this,
            &IsometricAdvancedSettingsDialog::follow);
}

// Takes over a value that was changed elsewhere. After an edit in the row itself the stored and
// shown values are equal, so setValue() is skipped and the round trip from row to settings and
// back ends here.
void IsometricAdvancedSettingsDialog::follow() {
    const double stored =
        settings_.getIsometricSettingsForDevice(type_).isometricPercentageThreshold;
    if (stored != threshold_->value())
        threshold_->setValue(stored);
}

}  // namespace vg

#include "moc_isometric_advanced_settings_dialog.cpp"
