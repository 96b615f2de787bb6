/*
 * A button that clears the favourite metrics of one analysis type. The constructor accepts only
 * jump and isometric, and a click runs clearFavourites(), which passes the work to the favourites
 * provider. The button keeps no list of its own.
 */
#include "widgets/untoggle_all_btn.h"

#include "account/favorite_metrics_provider.h"
#include "core/errors.h"
#include "l10n/cloud_models_localizations.h"
#include "widgets/material_icons.h"
#include "widgets/typeface.h"

namespace vg {
namespace {

// Called from the constructor, so that a wrong type fails when the button is created and not at
// the first click.
void requireListOwner(AnalysisType type) {
    if (type != AnalysisType::jump && type != AnalysisType::isometric)
        throw ArgumentError(
            "UntoggleAllBtn can only be used with isometric or jump analysis types.");
}

}  // namespace

UntoggleAllBtn::UntoggleAllBtn(AnalysisType analysisType, JumpType jumpType, Stance stance,
                               FavoriteMetricsProvider& favourites, QWidget* parent)
    : QPushButton(parent),
      analysisType_(analysisType),
      jumpType_(jumpType),
      stance_(stance),
      favourites_(favourites) {
    requireListOwner(analysisType);
    setObjectName(QStringLiteral("untoggle_all"));
    QColor dimmed = Qt::white;
    // An alpha of 0.7 is about 178 of 255, the value in the label's colour below, so icon and
    // label look equally dim.
    dimmed.setAlphaF(0.7);
    setIcon(MaterialIcons::icon(QStringLiteral("clear_all"), 16, dimmed));
    setIconSize(QSize(16, 16));
    setText(QString::fromStdString(CloudModelsLocalizations::of()->untoggleAllButtonLabel()));
    setFont(Typeface::font(12, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("QPushButton { color: rgba(255,255,255,178); background: transparent;"
                       " border: 1px solid rgba(255,255,255,90); border-radius: 4px;"
                       " padding: 6px 12px; }"));
    connect(this, &QPushButton::clicked, this, &UntoggleAllBtn::clearFavourites);
}

void UntoggleAllBtn::clearFavourites() {
    switch (analysisType_) {
        case AnalysisType::jump: {
            // A copy: every removal changes the provider's list.
            const MetricKeyList keys = favourites_.jumpMetrics(jumpType_, stance_);
            // Jump favourites are removed one key at a time, for this jump type and stance only:
            // three keys mean three calls, an empty list none.
            for (const std::string& key : keys)
                favourites_.removeSelectedJumpMetric(key, jumpType_, stance_);
            break;
        }
        case AnalysisType::isometric:
            // Clears the isometric metrics in one call; jump type and stance play no part.
            favourites_.removeAllIsometricMetrics();
            break;
        // The constructor's check already rejects these types, so a new type needs both that check
        // and a case here.
        default:
            requireListOwner(analysisType_);
    }
}

}  // namespace vg

#include "moc_untoggle_all_btn.cpp"
