/*
 * Builds a horizontal row of recording controls and swaps them when the picked analysis type maps
 * to another kind of row. The choice provider's change signal drives rebuild(), which asks
 * rowFor() for the wanted row, deletes the old widgets and creates new ones in the same layout.
 * Pointers to buttons taken from the row are therefore good only until the next rebuild.
 */
#include "live_views/recording_btns_row.h"

#include <QHBoxLayout>

#include "live/choice_provider.h"
#include "live/isometric_trial_source.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/clear_raw_data_btn.h"
#include "live_views/cop_countdown_widget.h"
#include "live_views/isometric_trial_timer.h"
#include "live_views/save_cop_data_btn.h"
#include "live_views/start_recording_btn.h"

namespace vg {

RecordingBtnsRow::RecordingBtnsRow(LiveViewServices services, IsometricTrialSource* trials,
                                   QWidget* parent)
    : QWidget(parent), services_(services), trials_(trials) {
    setObjectName(QStringLiteral("recording_btns_row"));
    new QHBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(&services_.choice, &ChoiceProvider::changed, this, &RecordingBtnsRow::rebuild);
    rebuild();
}

RecordingBtnsRow::Row RecordingBtnsRow::rowFor(AnalysisType type) {
    switch (type) {
        case AnalysisType::pogo:
            return Row::pogo;
        case AnalysisType::centerOfPressure:
            return Row::cop;
        case AnalysisType::jump:
        case AnalysisType::isometric:
        case AnalysisType::movement:
        case AnalysisType::golf:
            return Row::isometrics;
    }
    return Row::isometrics;
}

void RecordingBtnsRow::setCopParts(CopProvider* cop, std::function<void()> openSaving) {
    cop_ = cop;
    openCopSaving_ = std::move(openSaving);
    // The kind of row may be unchanged, so the flag is cleared to get past the early return in
    // rebuild(); otherwise the new test would not reach the widgets.
    built_ = false;
    rebuild();
}

void RecordingBtnsRow::rebuild() {
    const Row wanted = rowFor(services_.choice.pickedAnalysisType());
    // Switching between types that share a row, such as jump and golf, keeps the existing widgets.
    if (built_ && wanted == row_)
        return;
    row_ = wanted;
    built_ = true;
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    // Stretches are layout items without a widget: their widget() is null, and deleting null does
    // nothing.
    while (QLayoutItem* old = layout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    start_ = new StartRecordingBtn(services_, row_ == Row::cop, this);
    clear_ = new ClearRawDataBtn(services_, this);
    analyse_ = new AnalyseNowBtn(services_, this);
    middle_ = nullptr;
    save_ = nullptr;
    if (row_ == Row::isometrics && trials_ != nullptr)
        middle_ = new IsometricTrialTimer(*trials_, services_.container, services_.clock, this);
    if (row_ == Row::cop && cop_ != nullptr) {
        start_->setCopProvider(cop_);
        middle_ = new CopCountdownWidget(*cop_, this);
        // The callback is copied, not moved, so that a later rebuild can hand it out again.
        save_ = new SaveCopDataBtn(*cop_, openCopSaving_, this);
    }

    layout->setSpacing(8);
    layout->addWidget(start_);
    layout->addWidget(clear_);
    layout->addStretch(1);
    if (middle_ != nullptr) {
        layout->addWidget(middle_);
        layout->addStretch(1);
    }
    layout->addWidget(analyse_);
    if (save_ != nullptr)
        layout->addWidget(save_);
}

}  // namespace vg

#include "moc_recording_btns_row.cpp"
