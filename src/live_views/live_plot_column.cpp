/*
 * Holds one live page in a vertical layout and swaps it when the choice provider reports another
 * analysis type. Both a new pick and a late registration end in rebuild(), which compares the
 * picked type with the one on show, deletes the old page and lets buildPage() make the next.
 */
#include "live_views/live_plot_column.h"

#include <QLabel>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "live_views/jumps_live_widget.h"

namespace vg {

LivePlotColumn::LivePlotColumn(LiveViewServices services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("live_plot_column"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&services_.choice, &ChoiceProvider::changed, this, &LivePlotColumn::rebuild);
    rebuild();
}

void LivePlotColumn::registerPage(AnalysisType type, PageFactory factory) {
    factories_[type] = std::move(factory);
    if (pageType_ == type) {
        // Forgetting the shown type gets rebuild() past its early return, so an empty page built
        // before the registration gives way to the factory's.
        pageType_.reset();
        rebuild();
    }
}

QWidget* LivePlotColumn::buildPage(AnalysisType type) {
    if (type == AnalysisType::jump)
        return new JumpsLiveWidget(services_);
    if (type == AnalysisType::golf) {
        auto* note =
            new QLabel(QString::fromStdString(AppLocalizations::of()->golfSwingNotAvailableLive()));
        note->setObjectName(QStringLiteral("golf_not_available_live"));
        note->setAlignment(Qt::AlignCenter);
        return note;
    }
    const auto factory = factories_.find(type);
    if (factory != factories_.end() && factory->second)
        return factory->second();
    // A type whose page is not part of this build yet.
    return new QWidget;
}

void LivePlotColumn::rebuild() {
    const AnalysisType type = services_.choice.pickedAnalysisType();
    if (pageType_ == type)
        return;
    // Deleting the page also takes it out of the layout; on the first call page_ is null and
    // nothing happens.
    delete page_;
    page_ = buildPage(type);
    pageType_ = type;
    layout()->addWidget(page_);
}

}  // namespace vg

#include "moc_live_plot_column.cpp"
