/*
 * Provides two views of one bootloader flash flow: a panel with status, progress and the start
 * button, and a panel with the output log. Neither keeps flash state of its own. Button clicks
 * call into the flow, its changed() signal runs refresh(), and that reads everything again from
 * the flow. Each constructor ends with a refresh() so the widgets are right before the first
 * signal. The flow is held by reference and must outlive both panels.
 */
#include "manufacturing/bootloader_panels.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "manufacturing/busy_button.h"
#include "manufacturing/label_view_style.h"
#include "mfg_services/bootloader_flash_flow.h"
#include "platform/failure.h"
#include "platform/run_detached.h"
#include "widgets/material_color.h"

namespace vg {

BootloaderFlashPanel::BootloaderFlashPanel(BootloaderFlashFlow& flow, Look look, QWidget* parent)
    : QWidget(parent), flow_(flow) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(LabelViewStyle::text(QStringLiteral("Flash Bootloader"), 18, true));
    status_ = LabelViewStyle::text({}, 14, true, QStringLiteral("bootloader_status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    bar_ = new QProgressBar;
    bar_->setObjectName(QStringLiteral("bootloader_progress"));
    // A thousand steps let the bar move in tenths of a percent, finer than the whole percent in
    // the caption; refresh() scales by the same 1000.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(8);
    bar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: "
                       "4px; } QProgressBar::chunk { background: %2; border-radius: 4px; }")
            .arg(LabelViewStyle::rgba(look.track), LabelViewStyle::rgb(look.bar)));
    layout->addWidget(bar_);
    percent_ = LabelViewStyle::caption({}, QStringLiteral("bootloader_percent"));
    layout->addWidget(percent_);
    button_ = new BusyButton(QStringLiteral("Flash Bootloader"), QStringLiteral("Flashing..."));
    button_->setObjectName(QStringLiteral("flash_bootloader"));
    if (look.filledButton)
        LabelViewStyle::styleFilled(button_, LabelViewStyle::orange);
    button_->setMinimumHeight(44);
    layout->addWidget(button_);
    // The label exists only for looks that ask for it, so refresh() tests the pointer before using
    // it.
    if (look.tellsMissingImage) {
        missingImage_ = LabelViewStyle::caption({}, QStringLiteral("bootloader_missing_image"));
        missingImage_->setWordWrap(true);
        layout->addWidget(missingImage_);
    }
    // A click handler cannot wait for a coroutine, so the task is handed to runDetached() with a
    // component name and a description of the work.
    connect(button_, &QPushButton::clicked, this, [this] {
        runDetached(flow_.flashBootloader(), "STLinkBootloader", "Flashing the bootloader");
    });
    connect(&flow_, &BootloaderFlashFlow::changed, this, &BootloaderFlashPanel::refresh);
    refresh();
}

// Takes a fraction from 0 to 1 and rounds to the nearest whole percent: 0.426 becomes 42.6 and is
// shown as 43%.
QString BootloaderFlashPanel::percentText(double progress) {
    return QString::number(static_cast<int>(std::lround(progress * 100))) + QStringLiteral("%");
}

// The tool names depend on the platform this is built for. Both variants end with a line break, so
// a caller can append further lines directly.
QString BootloaderFlashPanel::toolRequirementLines(const QString& vendorDomain) {
#ifdef Q_OS_WIN
    return QStringLiteral("• Install STM32CubeProgrammer OR ST-Link Utility from ") + vendorDomain +
           QStringLiteral("\n• Ensure STM32_Programmer_CLI.exe or ST-LINK_CLI.exe is in PATH\n");
#else
    return QStringLiteral("• Install STM32CubeProgrammer from ") + vendorDomain +
           QStringLiteral(
               " OR the stlink-tools package\n"
               "• Ensure STM32_Programmer_CLI or st-flash is in PATH\n");
#endif
}

void BootloaderFlashPanel::refresh() {
    // The idle status claims readiness only where a run could start.
    const bool idle = flow_.statusMessage() == QLatin1String(BootloaderFlashFlow::readyText);
    // Idleness is recognised by comparing the message with readyText, so the flow has to use
    // exactly that text at rest. At rest without permission to flash the line reads "Not ready";
    // any other message passes through shownFailureText().
    status_->setText(QStringLiteral("Status: ") +
                     (idle && !flow_.canFlash() ? QStringLiteral("Not ready")
                                                : QString::fromStdString(shownFailureText(
                                                      flow_.statusMessage().toStdString()))));
    bar_->setVisible(flow_.isFlashing());
    percent_->setVisible(flow_.isFlashing());
    // Bar and caption are updated even while hidden, so they hold the current value when a run
    // makes them visible. A progress of 0.426 puts the bar at 426.
    bar_->setValue(static_cast<int>(std::lround(flow_.progress() * 1000)));
    percent_->setText(percentText(flow_.progress()));
    button_->setBusy(flow_.isFlashing());
    // Set after the busy state, so canFlash() has the last word on whether the button can be
    // pressed.
    button_->setEnabled(flow_.canFlash());
    // No missing image gives an empty string, which clears the tooltip and hides the label below.
    const QString missing = flow_.missingImageText().value_or(QString());
    button_->setToolTip(missing);
    if (missingImage_ != nullptr) {
        missingImage_->setText(missing);
        missingImage_->setVisible(!missing.isEmpty());
    }
}

BootloaderLogPanel::BootloaderLogPanel(BootloaderFlashFlow& flow, int boxHeight, QWidget* parent)
    : QWidget(parent), flow_(flow) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->addWidget(LabelViewStyle::text(QStringLiteral("Output Log"), 18, true));
    heading->addStretch();
    auto* clear = new QPushButton;
    clear->setObjectName(QStringLiteral("clear_log"));
    clear->setToolTip(QStringLiteral("Clear log"));
    clear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    clear->setFlat(true);
    heading->addWidget(clear);
    layout->addLayout(heading);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("bootloader_log"));
    list_->setFixedHeight(boxHeight);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    list_->setFont(mono);
    list_->setWordWrap(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; color: %2; border: 1px solid "
                       "%3; border-radius: 8px; }")
            .arg(LabelViewStyle::rgb(colors::dialog), LabelViewStyle::rgb(colors::lightText),
                 LabelViewStyle::rgb(colors::grey)));
    layout->addWidget(list_);
    // Only the flow's log is cleared here; the rows in list_ are removed by refresh().
    connect(clear, &QPushButton::clicked, this, [this] { flow_.clearLog(); });
    connect(&flow_, &BootloaderFlashFlow::changed, this, &BootloaderLogPanel::refresh);
    refresh();
}

// Brings the list in line with the log by adding only the new lines, which avoids rebuilding a
// long log on each change. The size test has to come first: it catches an emptied log while rows
// are still shown, so front() is not called on an empty list.
void BootloaderLogPanel::refresh() {
    const QStringList& logs = flow_.logs();
    // The log only grows at its end or is emptied; rebuild it when it shrank or dropped its head.
    if (list_->count() > logs.size() ||
        (list_->count() > 0 && list_->item(0)->text() != logs.front())) {
        // Leaves a row count of 0, so the loop below adds the whole log again.
        list_->clear();
    }
    // Starts at the first line not yet shown: with 3 rows and 5 log lines it adds those at index 3
    // and 4.
    for (int i = list_->count(); i < logs.size(); ++i)
        list_->addItem(logs[i]);
    // Runs on every change, so the newest line comes back into view even if the operator had
    // scrolled up.
    list_->scrollToBottom();
}

}  // namespace vg

#include "moc_bootloader_panels.cpp"
