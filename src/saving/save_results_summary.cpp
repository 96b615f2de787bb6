/*
 * Shows one line of text derived from the results and derives it again on each change signal.
 * summaryText() is static and picks the text, refresh() puts it into the label and hides the label
 * when the text is empty.
 */
#include "saving/save_results_summary.h"

#include "l10n/app_localizations.h"
#include "saving/saveable_results.h"
#include "widgets/app_theme.h"
#include "widgets/layout_items.h"
#include "widgets/material_color.h"

namespace vg {

SaveResultsSummary::SaveResultsSummary(SaveableResults& results, QWidget* parent)
    : QLabel(parent), results_(results) {
    setObjectName(QStringLiteral("save_results_summary"));
    setFont(AppTheme::font(13, 300));
    setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(colors::grey).name()));
    setContentsMargins(0, 16, 0, 0);
    connect(&results_, &SaveableResults::changed, this, &SaveResultsSummary::refresh);
    refresh();
}

QString SaveResultsSummary::summaryText(const SaveableResults& results) {
    const auto texts = AppLocalizations::of();
    // The order of the tests decides: with 3 jumps and 2 golf swings only the 3 jumps are named.
    if (const auto jumps = results.jumpsToSave(); !jumps.empty())
        return QString::fromStdString(texts->savingJumps(static_cast<int>(jumps.size())));
    if (results.pogoHasDataToSave())
        return QString::fromStdString(texts->savingPogoJumps(results.pogoJumpCount()));
    if (results.isometricHasDataToSave())
        return QString::fromStdString(texts->savingPeaks(results.isometricPeakCount()));
    // Golf has no flag of its own as pogo and isometric have, so a count above zero stands for
    // having something to save.
    if (results.golfSwingCount() > 0)
        return QStringLiteral("Saving %1 golf swings").arg(results.golfSwingCount());
    return {};
}

void SaveResultsSummary::refresh() {
    const QString text = summaryText(results_);
    setText(text);
    // Built before the tab's column takes it.
    setVisibleOnceLaidOut(*this, !text.isEmpty());
}

}  // namespace vg

#include "moc_save_results_summary.cpp"
