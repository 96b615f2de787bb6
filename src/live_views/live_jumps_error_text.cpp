/*
 * Two labels for the jump page: the error of the live analysis and a disclaimer about that
 * analysis. Neither stores what it shows; each rebuild reads the provider or the container and the
 * current language again, so signals can arrive in any order. The error label hides when there is
 * nothing to report, while the disclaimer is switched by whether a recording runs.
 */
#include "live_views/live_jumps_error_text.h"

#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/live_jump_analysis_provider.h"
#include "widgets/app_theme.h"

namespace vg {

namespace {

// A switch of language retexts the label at once, not only with the next samples.
void followLanguage(QLabel* label, const std::function<void()>& rebuild) {
    // The label is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards. Without a current scope the label keeps its language until
    // another signal rebuilds it.
    if (LocalizationScope::hasCurrent())
        QObject::connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, label,
                         rebuild);
}

}  // namespace

LiveJumpsErrorText::LiveJumpsErrorText(LiveViewServices services, QWidget* parent)
    : QLabel(parent), services_(services) {
    setObjectName(QStringLiteral("live_jumps_error_text"));
    setWordWrap(true);
    setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(color).name()));
    connect(&services_.liveJump, &LiveJumpAnalysisProvider::changed, this,
            &LiveJumpsErrorText::rebuild);
    followLanguage(this, [this] { rebuild(); });
    rebuild();
}

void LiveJumpsErrorText::rebuild() {
    const auto& error = services_.liveJump.errorText();
    // A missing error and an empty one count alike: the label is hidden and its text cleared.
    const bool shown = error && !error->empty();
    setVisible(shown);
    setText(shown ? QString::fromStdString(AppLocalizations::of()->error() + ": " + *error)
                  : QString());
}

ExplainerText::ExplainerText(LiveViewServices services, QWidget* parent)
    : QLabel(parent), services_(services) {
    setObjectName(QStringLiteral("explainer_text"));
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(pixels);
    font.setWeight(QFont::Light);
    setFont(font);
    // White at 24 %.
    setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 61); background: transparent;"));
    // Keeps its place while hidden, so the page does not move when a recording starts.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            &ExplainerText::rebuild);
    connect(&services_.container, &ForceDataContainer::changed, this, &ExplainerText::rebuild);
    followLanguage(this, [this] { rebuild(); });
    rebuild();
}

void ExplainerText::rebuild() {
    const QString disclaimer =
        QString::fromStdString(AppLocalizations::of()->disclaimerJumpAnalysis());
    // The container's change signal also leads here, so the text is set only when it differs,
    // which spares the label needless layout work.
    if (disclaimer != text())
        setText(disclaimer);
    const bool logging = services_.container.isLogging();
    if (logging == isHidden())
        setVisible(logging);
}

}  // namespace vg

#include "moc_live_jumps_error_text.cpp"
