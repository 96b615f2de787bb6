/*
 * Shows a trial's force graph and, when the record has only a CSV path, loads the raw data first.
 * startLoad decides whether a load is needed and starts fetchRawData, which runs detached and may
 * outlive the plot. When it ends, the plot is updated only if it still shows an equal trial.
 * rebuild turns loading_ and trial_ into one child widget, so it has to run after either changes.
 */
#include "results/isometric_trial_plot.h"

#include <QDebug>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/isometric_trial.h"
#include "core/raw_data.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/run_detached.h"
#include "results/empty_graph.h"
#include "results/isometric_chart_graph.h"

namespace vg {

IsometricTrialPlot::IsometricTrialPlot(GraphServices graphs, RawCsvFetcher fetchRawCsv,
                                       std::shared_ptr<IsometricTrial> trial, ForceUnit unit,
                                       RawDataKeeper keepRawData, QWidget* parent)
    : QWidget(parent),
      graphs_(graphs),
      fetch_(std::move(fetchRawCsv)),
      keep_(std::move(keepRawData)),
      trial_(std::move(trial)),
      unit_(unit) {
    setObjectName(QStringLiteral("isometric_trial_plot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout has to exist by now, as a load that fails at once calls rebuild from inside
    // startLoad. Loading starts before the rebuild below so that the spinner can show.
    startLoad();
    rebuild();
}

IsometricTrialPlot::~IsometricTrialPlot() = default;

void IsometricTrialPlot::setTrial(std::shared_ptr<IsometricTrial> trial) {
    // Compares the records with ==, not the pointers, so an equal copy leaves a running load and
    // its spinner alone. A null on either side counts as another trial.
    const bool other = !trial || !trial_ || !(*trial == *trial_);
    trial_ = std::move(trial);
    if (other) {
        // A load of the trial shown before no longer owns the indicator.
        loading_ = false;
        startLoad();
    }
    rebuild();
}

void IsometricTrialPlot::startLoad() {
    if (!trial_ || trial_->rawData() || !trial_->pathToRawCsv || trial_->pathToRawCsv->empty())
        return;
    // Set before the task is created: a QCoro task runs at once up to its first suspension, so a
    // missing fetcher clears the flag again within the next statement.
    loading_ = true;
    runDetached(fetchRawData(this, trial_, fetch_, keep_), "IsometricTrialPlot", "raw data");
}

// Parameters are taken by value because the coroutine must own them while it is suspended. An
// empty fetcher goes through the same catch, so its error carries the prefix too.
QCoro::Task<std::string> IsometricTrialPlot::fetchRawCsvFromStorage(RawCsvFetcher fetch,
                                                                    QString path) {
    try {
        if (!fetch)
            throw std::runtime_error("no storage client configured");
        auto text = co_await fetch(path);
        co_return text;
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("Error fetching and parsing .json file: ") +
                                 error.what());
    }
}

// Static, with a QPointer to the plot and a shared pointer to the trial: the widget may be
// destroyed during the wait, yet the record still gets its data.
QCoro::Task<> IsometricTrialPlot::fetchRawData(QPointer<IsometricTrialPlot> plot,
                                               std::shared_ptr<IsometricTrial> trial,
                                               RawCsvFetcher fetch, RawDataKeeper keep) {
    std::shared_ptr<const RawData> raw;
    try {
        const QString path = QString::fromStdString(trial->pathToRawCsv.value_or(""));
        const std::string text = co_await fetchRawCsvFromStorage(std::move(fetch), path);
        // The record keeps the data at the trial's own rate; the graph draws it as it is.
        raw = std::make_shared<const RawData>(RawData::fromCsv(text, trial->sampleRate));
        trial->setRawData(raw);
        if (keep)
            keep(*trial, raw);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("setRecordingAndFetchData error: ") +
                                  QString::fromUtf8(error.what());
    }
    // Only the plot still showing this trial (or a copy of it) changes.
    if (plot && plot->trial_ && *plot->trial_ == *trial) {
        // An equal copy set during the load has no data yet; the record that started the load got
        // it above.
        if (raw && !plot->trial_->rawData())
            plot->trial_->setRawData(raw);
        plot->loading_ = false;
        plot->rebuild();
        emit plot->loadFinished();
    }
}

void IsometricTrialPlot::rebuild() {
    if (content_ != nullptr) {
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    // All are cleared so that only the accessor of the widget built below returns non-null.
    content_ = nullptr;
    progress_ = nullptr;
    empty_ = nullptr;
    graph_ = nullptr;
    const auto texts = CloudModelsLocalizations::of();
    if (loading_) {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("isometric_plot_loading"));
        auto* column = new QVBoxLayout(holder);
        auto* bar = new QProgressBar;
        bar->setRange(0, 0);  // busy
        bar->setTextVisible(false);
        bar->setFixedSize(120, 4);
        column->addStretch();
        column->addWidget(bar, 0, Qt::AlignCenter);
        column->addStretch();
        progress_ = holder;
        content_ = holder;
    } else if (!trial_ ||
               (!trial_->rawData() && (!trial_->pathToRawCsv || trial_->pathToRawCsv->empty()))) {
        // Needs both data and path to be missing. After a failed load the path is still there, so
        // the branch below draws the graph without data.
        empty_ = new EmptyGraph(unit_, QString::fromStdString(texts->noIsometricRawDataToShow()),
                                *texts);
        content_ = empty_;
    } else {
        // The graph keeps its own copy: the record may change under a later edit.
        graph_ = new IsometricChartGraph(graphs_, std::make_shared<const IsometricTrial>(*trial_),
                                         unit_);
        content_ = graph_;
    }
    layout()->addWidget(content_);
    content_->show();
}

}  // namespace vg

#include "moc_isometric_trial_plot.cpp"
