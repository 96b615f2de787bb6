/*
 * Shows the export choices that fit the recorded data and turns the recording into a CSV file.
 * Change signals from the settings and the container arrive at one refresh, which compares the
 * layout the widgets were built for with the present one and either rebuilds them or only corrects
 * the shown values. The radios store a choice as soon as it is clicked, and the export reads the
 * stored choices when it starts. The exporting flag belongs to the tab and not to the button, so a
 * button made by a rebuild takes over the state of a running export.
 */
#include "saving/csv_saving_tab.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "account/user_settings_provider.h"
#include "core/debug_log.h"
#include "device/force_data_container.h"
#include "export/excel_saver.h"
#include "export/file_write_error.h"
#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "platform/preferences_store.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "saving/save_button_ring.h"
#include "saving/saving_flow.h"
#include "widgets/app_theme.h"
#include "widgets/material_icons.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// The name has the form "#rrggbb" without the alpha part, so 0xFF0EA5E9 becomes "#0ea5e9".
QString csvTabColor(QRgb rgb) {
    return QColor::fromRgba(rgb).name();
}

QLabel* csvTabLabel(const QString& text, int pixels, QRgb color, int weight = 400,
                    bool italic = false) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QFont font = AppTheme::font(pixels, weight);
    font.setItalic(italic);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(csvTabColor(color)));
    return label;
}

// The style rule is tied to the object name because QLabel is itself a QFrame: a plain "QFrame"
// rule would also give the labels inside the panel a background and round corners.
QFrame* csvTabPanel(const QString& objectName) {
    auto* panel = new QFrame;
    panel->setObjectName(objectName);
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                             .arg(objectName, csvTabColor(CsvSavingTab::panelColor)));
    return panel;
}

QRadioButton* csvTabRadio(const QString& text, const QString& objectName) {
    auto* radio = new QRadioButton(text);
    radio->setObjectName(objectName);
    radio->setFont(AppTheme::font(13));
    radio->setStyleSheet(QStringLiteral("QRadioButton { color: %1; spacing: 8px; padding: 2px 0; }")
                             .arg(csvTabColor(AppTheme::text)));
    QPalette palette = radio->palette();
    palette.setColor(QPalette::Highlight, QColor::fromRgba(CsvSavingTab::activeColor));
    radio->setPalette(palette);
    return radio;
}

TitledSnackbar csvErrorSnackbar(const QString& message, std::chrono::milliseconds duration) {
    TitledSnackbar snackbar;
    snackbar.title = QStringLiteral("Error");
    snackbar.message = message;
    snackbar.color = snackbar_colors::red;
    snackbar.position = SnackbarPosition::bottom;
    snackbar.duration = duration;
    return snackbar;
}

}  // namespace

// The channel preference is loaded before the first rebuild, since the channel section checks its
// radio from eightChannels_.
CsvSavingTab::CsvSavingTab(SavingServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("csv_saving_tab"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    loadChannelPreference();
    connect(&services_.settings, &UserSettingsProvider::changed, this, &CsvSavingTab::refresh);
    connect(&services_.container, &ForceDataContainer::changed, this, &CsvSavingTab::refresh);
    rebuild();
}

// The rate enters only as present or absent. A rate that moves from 960 to 961 therefore keeps the
// layout equal, while the first rate to appear changes it and brings in the rate line.
CsvSavingTab::Layout CsvSavingTab::layoutNow() const {
    const ForceDataContainer& container = services_.container;
    return Layout{
        .anySample = container.hasAnySample(),
        .copData = container.hasLoggedCopData(),
        .copAnalysis = services_.choices.pickedAnalysisType() == AnalysisType::centerOfPressure,
        .sampleRate = sampleRateText(container.recordingSampleRate()).has_value(),
    };
}

void CsvSavingTab::refresh() {
    if (builtLayout_ && *builtLayout_ == layoutNow())
        updateInPlace();
    else
        rebuild();
}

// Finds the widgets by the object names given when they were built, so a name changed there must
// be changed here too. A widget that is not shown, such as the rate line without a rate, is passed
// over.
void CsvSavingTab::updateInPlace() {
    if (!content_)
        return;
    if (auto* rate = content_->findChild<QLabel*>(QStringLiteral("csv_sample_rate")))
        rate->setText(sampleRateText(services_.container.recordingSampleRate()).value_or(""));
    // Checking a radio from code does not emit clicked, the signal the radios are wired to, so
    // this does not write the setting back. The button group unchecks the previous radio.
    const QString current = QStringLiteral("csv_timestamp_") +
                            QString::fromStdString(name(services_.settings.timestampFormat()));
    if (auto* radio = content_->findChild<QRadioButton*>(current))
        radio->setChecked(true);
}

std::optional<QString> CsvSavingTab::sampleRateText(std::optional<double> rate) {
    if (!rate)
        return std::nullopt;
    // The tolerance absorbs floating-point noise around whole rates. 960.0 gives "960" and 959.5
    // gives "959.5"; 959.96 is not whole, so it is rounded to one decimal and reads "960.0".
    const bool whole = std::abs(*rate - std::round(*rate)) < 1e-9;
    return QStringLiteral("Sample rate: ") + QString::number(*rate, 'f', whole ? 0 : 1) +
           QStringLiteral(" Hz");
}

// Without logged plate data eightChannels_ stays empty, which its readers here take as eight
// channels. With plate data, a preference that was never stored counts as eight as well.
void CsvSavingTab::loadChannelPreference() {
    if (!services_.container.hasLoggedCopData())
        return;
    eightChannels_ = services_.preferences.getBool(preferEightChannelKey).value_or(true);
}

void CsvSavingTab::saveChannelPreference(bool eight) {
    services_.preferences.setBool(preferEightChannelKey, eight);
}

void CsvSavingTab::rebuild() {
    // Recorded together with the build, so that the next refresh compares against what is really
    // on screen.
    builtLayout_ = layoutNow();
    // Deletion waits for the event loop, because a rebuild can be reached from a signal of one of
    // these widgets, which must not vanish while its handler still runs.
    if (content_)
        content_->deleteLater();
    // Both pointers refer to widgets of the old content. They are cleared together, and stay null
    // when there is no data, because setExporting tests only the button before it uses the ring.
    exportButton_ = nullptr;
    exportRing_ = nullptr;
    auto* content = new QWidget;
    content_ = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (!services_.container.hasAnySample()) {
        auto* empty = csvTabLabel(QStringLiteral("No data available to export"), 14, mutedColor);
        empty->setObjectName(QStringLiteral("csv_no_data"));
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
    } else {
        content->setFixedWidth(320);
        column->addWidget(explanationText());
        column->addWidget(timestampFormatSection());
        if (services_.container.hasLoggedCopData())
            column->addWidget(channelSelectionSection());
        column->addWidget(exportButtonRow(), 0, Qt::AlignHCenter);
    }
    layout_->addWidget(content, 0, Qt::AlignHCenter | Qt::AlignTop);
}

QWidget* CsvSavingTab::explanationText() {
    const auto texts = AppLocalizations::of();
    const bool cop = services_.choices.pickedAnalysisType() == AnalysisType::centerOfPressure;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* explanation = csvTabLabel(QString::fromStdString(cop ? texts->exportCopDataDescription()
                                                               : texts->exportRawDataDescription()),
                                    13, AppTheme::text);
    explanation->setObjectName(QStringLiteral("csv_explanation"));
    column->addWidget(explanation);
    // The line is made only when there is a rate. updateInPlace cannot add it later; that takes
    // the rebuild set off by the layout's sampleRate flag.
    if (const auto rate = sampleRateText(services_.container.recordingSampleRate())) {
        auto* line = csvTabLabel(*rate, 12, mutedColor, 400, true);
        line->setObjectName(QStringLiteral("csv_sample_rate"));
        column->addWidget(line);
    }
    return box;
}

QWidget* CsvSavingTab::timestampFormatSection() {
    auto* panel = csvTabPanel(QStringLiteral("csv_timestamp_panel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    column->addWidget(csvTabLabel(QStringLiteral("Timestamp Format"), 14, AppTheme::text, 500));
    // A button group is exclusive by default, so one format is checked at a time. It is a child of
    // the panel and goes away with it.
    auto* group = new QButtonGroup(panel);
    const RawDataTimestampFormat current = services_.settings.timestampFormat();
    const std::pair<const char*, RawDataTimestampFormat> tiles[] = {
        {"None", RawDataTimestampFormat::none},
        {"Seconds", RawDataTimestampFormat::milliseconds},
        {"UTC", RawDataTimestampFormat::utc}};
    for (const auto& [label, format] : tiles) {
        auto* radio =
            csvTabRadio(QString::fromLatin1(label),
                        QStringLiteral("csv_timestamp_") + QString::fromStdString(name(format)));
        radio->setChecked(format == current);
        group->addButton(radio);
        column->addWidget(radio);
        const RawDataTimestampFormat chosen = format;
        connect(radio, &QRadioButton::clicked, this, [this, chosen] {
            // A click on the radio that is already checked emits clicked too; the comparison saves
            // a needless settings update.
            if (services_.settings.timestampFormat() != chosen)
                services_.settings.updateTimestampFormat(chosen);
        });
    }
    return panel;
}

// Offered only when plate data is logged. A click goes to the member, which the next export reads,
// and to the preferences, which a tab opened later loads.
QWidget* CsvSavingTab::channelSelectionSection() {
    auto* panel = csvTabPanel(QStringLiteral("csv_channel_panel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    column->addWidget(csvTabLabel(QStringLiteral("Export Format"), 14, AppTheme::text, 500));
    auto* group = new QButtonGroup(panel);
    const bool eight = eightChannels_.value_or(true);
    const std::tuple<const char*, const char*, bool> tiles[] = {
        {"2 channels", "Left & right totals", false}, {"8 channels", "Individual corners", true}};
    for (const auto& [label, subtitle, value] : tiles) {
        auto* radio =
            csvTabRadio(QString::fromLatin1(label), value ? QStringLiteral("csv_eight_channels")
                                                          : QStringLiteral("csv_two_channels"));
        // With eight set, the tile holding true is checked and the one holding false is not; with
        // two channels it is the reverse.
        radio->setChecked(value == eight);
        group->addButton(radio);
        column->addWidget(radio);
        auto* sub = csvTabLabel(QString::fromLatin1(subtitle), 11, mutedColor);
        sub->setContentsMargins(26, 0, 0, 4);
        column->addWidget(sub);
        const bool chosen = value;
        connect(radio, &QRadioButton::clicked, this, [this, chosen] {
            eightChannels_ = chosen;
            saveChannelPreference(chosen);
        });
    }
    return panel;
}

// Creates the button and its ring as a pair and stores them in the members that setExporting works
// on.
QWidget* CsvSavingTab::exportButtonRow() {
    exportButton_ = new QPushButton;
    exportButton_->setObjectName(QStringLiteral("csv_export_button"));
    exportButton_->setFont(AppTheme::font(14, 500));
    exportButton_->setCursor(Qt::PointingHandCursor);
    exportButton_->setFlat(true);
    exportButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                       " border-radius: 6px; padding: 8px 16px; }"
                       "QPushButton:disabled { border-color: %2; }")
            .arg(csvTabColor(activeColor), csvTabColor(mutedColor)));
    exportRing_ = new SaveButtonRing(
        *exportButton_, services_.clock, 20, QColor::fromRgba(activeColor),
        MaterialIcons::icon(QStringLiteral("file_download"), 20, QColor::fromRgba(activeColor)),
        QStringLiteral("Export CSV"));
    exportRing_->ring().setStroke(2);
    // Has to follow the creation of the ring, which it switches. After a rebuild during an export,
    // this is what disables the new button and shows it busy.
    setExporting(exporting_);
    connect(exportButton_, &QPushButton::clicked, this, [this] {
        if (!exporting_)
            runDetached(exportRawCsv(), "CsvSavingTab", "CSV export");
    });
    return exportButton_;
}

// The flag is set before the button is tested, so the state is kept even while no button exists.
void CsvSavingTab::setExporting(bool exporting) {
    exporting_ = exporting;
    if (!exportButton_)
        return;
    exportButton_->setEnabled(!exporting);
    exportRing_->setBusy(exporting);
}

// Runs in the order bytes, file dialog, write, report. The handlers only fill in the failure text,
// so logging and the error message have one place after them, and the busy state is ended last.
QCoro::Task<> CsvSavingTab::exportRawCsv() {
    // Needed besides the check in the click handler, since other views can call this directly.
    if (exporting_)
        co_return;
    setExporting(true);
    // Becomes null if the tab is destroyed while the file dialog is open. After the wait, members
    // may be reached only through it; the host and the settings are used through the local
    // references.
    QPointer<CsvSavingTab> self(this);
    // Everything the export needs is copied before the first wait: the tab may close meanwhile.
    ViewDialogHost& host = services_.host;
    UserSettingsProvider& settings = services_.settings;
    std::optional<QString> failure;
    try {
        const RawDataTimestampFormat format = settings.timestampFormat();
        // The eight-channel choice counts only with plate data. An empty choice with plate data
        // gives the corners; without plate data the force channels are written whatever was
        // chosen.
        const bool corners =
            eightChannels_.value_or(true) && services_.container.hasLoggedCopData();
        // The bytes are made before the dialog opens, so samples logged while the user picks a
        // file do not get into it.
        const QByteArray bytes = corners ? services_.container.toUint8ListForCopCsv(format)
                                         : services_.container.toUint8ListForCsv(format);
        SaveFileRequest request;
        request.title = QString::fromStdString(AppLocalizations::of()->saveCsvFile());
        request.startFolder = settings.lastUsedCsvSaveLocation().value_or(QString());
        // The name follows the picked analysis and not the channel choice: a two-channel export
        // under the balance analysis is still suggested as "cop_data_export.csv".
        request.suggestedName =
            services_.choices.pickedAnalysisType() == AnalysisType::centerOfPressure
                ? QStringLiteral("cop_data_export.csv")
                : QStringLiteral("force_data_export.csv");
        request.extensions = QStringList{QStringLiteral("csv")};
        // An empty result means that no file was picked. This is reported on its own and is not
        // treated as a failed export.
        const std::optional<QString> path = co_await host.chooseSaveFile(request);
        if (!path) {
            host.showSnackbar(csvErrorSnackbar(QStringLiteral("No save path selected"),
                                               std::chrono::milliseconds(2000)));
        } else {
            // The dialog added ".csv" where the name lacked it and asked before naming an
            // existing file.
            const QString& written = *path;
            ExcelSaver::writeFile(written, bytes);
            // Comes after the write, so a write that throws leaves the remembered folder as it
            // was.
            settings.updateLastUsedCsvSaveLocation(QFileInfo(written).absolutePath());
            // Only the success dialog depends on the tab still being there; by now the file is
            // written and the folder remembered.
            if (self)
                SavingFlow::openDetached(
                    host, QString::fromLatin1(recording_dialogs::saveSuccess),
                    QVariantMap{
                        {QString::fromLatin1(recording_dialogs::filePathArgument), written}});
        }
    } catch (const MissingFolderError& e) {
        // The handler for a missing folder stands before the general one, so this case gets a
        // message that names the folder.
        failure = QString::fromStdString(
            AppLocalizations::of()->folderDoesNotExist(e.folder().toStdString()));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure) {
        DebugLog::write("CsvSavingTab", "CSV export failed: " + failure->toStdString());
        host.showSnackbar(csvErrorSnackbar(QStringLiteral("Failed to export CSV: ") + *failure,
                                           std::chrono::milliseconds(3000)));
    }
    // Reached after a success, a cancelled dialog and either handler, so the button becomes usable
    // again in each case.
    if (self)
        self->setExporting(false);
}

}  // namespace vg

#include "moc_csv_saving_tab.cpp"
