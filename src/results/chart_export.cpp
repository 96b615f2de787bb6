#include "results/chart_export.h"

#include <QBuffer>
#include <QImage>
#include <exception>
#include <optional>
#include <string>

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/save_file_chooser.h"
#include "platform/whole_file.h"
#include "widgets/charts/chart_key.h"

namespace vg {

namespace {

// Why an export wrote nothing: the log line, and the cause in an error snackbar.
void reportFailure(DialogHost& messages, const std::string& logLine, const std::string& cause) {
    DebugLog::write(logLine);
    showErrorSnackbar(messages,
                      QString::fromStdString(AppLocalizations::of()->failedToSave(cause)));
}

// The chart drawn on the dark canvas and encoded as PNG; empty, with the reason in `failure`,
// when it cannot be drawn or encoded.
QByteArray chartPng(const ChartPanel& panel, std::string& failure) {
    const QImage image =
        panel.renderImage(ChartExport::pixelRatio, QColor::fromRgba(ChartExport::background));
    if (image.isNull()) {
        failure = "the chart could not be drawn (" + std::to_string(panel.width()) + " x " +
                  std::to_string(panel.height()) + " px)";
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty()) {
        failure = "the image could not be encoded as PNG";
        return {};
    }
    return bytes;
}

}  // namespace

QString ChartExport::fileName(const QDateTime& now) {
    QString stamp = now.toString(Qt::ISODateWithMs).replace(QLatin1Char(':'), QLatin1Char('-'));
    stamp = stamp.section(QLatin1Char('.'), 0, 0);
    return QStringLiteral("chart_") + stamp + QStringLiteral(".png");
}

QCoro::Task<> ChartExport::exportChart(ChartKey key, SaveFileChooser& files, DialogHost& messages,
                                       const Clock& clock) {
    QByteArray bytes;
    QString name;
    std::string failure;
    try {
        const ChartPanel* panel = key.panel();
        if (panel == nullptr)
            co_return;
        bytes = chartPng(*panel, failure);
        name = fileName(clock.now());
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The user pressed "Export as Image" and hears why no dialog comes, as for a failed write.
    if (!failure.empty()) {
        reportFailure(messages, "\u274C Error exporting chart: " + failure,
                      AppLocalizations::of()->chartImageNotMade());
        co_return;
    }
    co_await downloadFile(files, messages, std::move(bytes), std::move(name));
}

QCoro::Task<> ChartExport::downloadFile(SaveFileChooser& files, DialogHost& messages,
                                        QByteArray bytes, QString suggestedName) {
    const auto failed = [&messages](const QString& cause) {
        reportFailure(messages, "Error saving file: " + cause.toStdString(), cause.toStdString());
    };
    try {
        // A named request: GCC 12 destroys braced temporaries of a co_await expression twice.
        SaveFileRequest request{QStringLiteral("Save chart image"), QString(), suggestedName,
                                QStringList{QStringLiteral("png")}};
        const std::optional<QString> path = co_await files.chooseSaveFile(std::move(request));
        if (!path)
            co_return;
        // The dialog added ".png" where the name lacked it, and the user agreed to replace an
        // existing file.
        const QString& target = *path;
        if (const std::optional<QString> failure = writeWholeFile(target, bytes)) {
            failed(*failure);
            co_return;
        }
        DebugLog::write("Saved: " + target.toStdString() + " (" +
                        QString::number(bytes.size() / 1024.0, 'f', 1).toStdString() + " KB)");
        showSuccessSnackbar(messages,
                            QString::fromStdString(AppLocalizations::of()->savedSuccessfully()));
    } catch (const std::exception& e) {
        failed(QString::fromUtf8(e.what()));
    }
}

}  // namespace vg
