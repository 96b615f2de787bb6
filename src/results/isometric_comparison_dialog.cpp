/*
 * Shows two isometric trials against each other in one dialog: their cards, the metric circles,
 * the metrics table and the force curves. The constructor builds the whole page, then starts a
 * detached load of both trials' raw data; when it ends, only the graph cards are filled again.
 * trial1() and trial2() decide which record comes first and the builders ask them, so a swap is a
 * flipped flag and a rebuild. The load works on the shared records and holds the dialog only
 * weakly, so the dialog may close while it runs.
 */
#include "results/isometric_comparison_dialog.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "account/favorite_metrics_provider.h"
#include "account/isometric_comparison_provider.h"
#include "account/raw_csv_storage.h"
#include "core/isometric_trial.h"
#include "core/raw_data.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/run_detached.h"
#include "results/isometric_left_right_comparison_graph.h"
#include "results/isometric_overlay_graph.h"
#include "results/metrics_circles_grid.h"
#include "results/metrics_comparison_widget.h"
#include "widgets/circular_progress.h"
#include "widgets/layout_items.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

constexpr const char* kIsoCompareBlue = "#56CEF0";
constexpr const char* kIsoCompareOrange = "#F4743B";

QStringList isoCompareKeyMetrics(FavoriteMetricsProvider* favorites) {
    QStringList keys;
    if (favorites == nullptr || !favorites->isInitialized())
        return keys;
    for (const std::string& key : favorites->selectedIsometricMetrics().selectedIsometricMetrics)
        keys << QString::fromStdString(key);
    return keys;
}

// The request and the callback are taken by value, so they live in the coroutine while the dialog
// is open; the host is a plain pointer and must outlive the call into it. onClosed runs once the
// wait has ended, and not if it throws.
QCoro::Task<> openIsometricComparison(ViewDialogHost* host, DialogRequest request,
                                      std::function<void()> onClosed) {
    co_await host->openWidgetDialog(std::move(request));
    if (onClosed)
        onClosed();
}

// What the card calls the trial: the exercise where the device tells it (the groin and Nordic
// devices); a plate or cable trial has none, and is named by its number on the results page.
QString trialLabel(const IsometricTrial& trial) {
    if (trial.deviceType == DeviceType::groin || trial.deviceType == DeviceType::nordic)
        return QString::fromStdString(trial.exercise());
    // trialIndex counts from zero: index 0 is shown as number 1.
    return QStringLiteral("%1 %2")
        .arg(QString::fromStdString(AppLocalizations::of()->trial()))
        .arg(trial.trialIndex + 1);
}

}  // namespace

QString isometricComparisonCardText(const IsometricTrial& trial, bool isFirst) {
    const auto texts = CloudModelsLocalizations::of();
    const QString colour = QString::fromLatin1(isFirst ? kIsoCompareBlue : kIsoCompareOrange);
    // The three-argument arg() fills all places in one pass, so a percent sign in an exercise name
    // is not taken for a place. The name is escaped because the card shows rich text.
    QString text = QStringLiteral("<span style='color: %1'>%2</span> <b>%3</b>")
                       .arg(colour, trialLabel(trial).toHtmlEscaped(),
                            isFirst ? QStringLiteral("#1") : QStringLiteral("#2"));
    // The position colours the name, the side colours the stance: two right-stance trials get a
    // blue and an orange name but both an orange stance. A dual trial adds nothing.
    if (trial.stance != Stance::DUAL) {
        const bool left = trial.stance == Stance::LEFT;
        text += QStringLiteral(
                    "<span style='color: #92959C'> - </span>"
                    "<span style='color: %1'>%2</span>")
                    .arg(QString::fromLatin1(left ? kIsoCompareBlue : kIsoCompareOrange),
                         QString::fromStdString(left ? texts->stanceLeftLabel()
                                                     : texts->stanceRightLabel())
                             .toHtmlEscaped());
    }
    return text;
}

IsometricComparisonDialog::IsometricComparisonDialog(IsometricComparisonServices services,
                                                     std::shared_ptr<IsometricTrial> first,
                                                     std::shared_ptr<IsometricTrial> second,
                                                     QWidget* parent)
    : QFrame(parent),
      services_(std::move(services)),
      first_(std::move(first)),
      second_(std::move(second)) {
    // The grid asks before removing and times its long press; the cards open their dialogs.
    if (services_.graphs.dialogs == nullptr || services_.graphs.clock == nullptr)
        throw std::invalid_argument("The isometric comparison needs a dialog host and a clock");
    setObjectName(QStringLiteral("isometric_comparison_dialog"));
    ovBoxDecoration().applyTo(*this);
    // Needed before rebuild(), which hands it to each new grid. Being held by the dialog, it
    // carries over from one grid to the next.
    provider_ = std::make_unique<IsometricComparisonProvider>(*services_.preferences);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("isometric_comparison_header"));
    header->setStyleSheet(QStringLiteral(
        "#isometric_comparison_header { background: #2B3744; border-top-left-radius: 10px; "
        "border-top-right-radius: 10px; }"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 10, 10, 10);
    auto* title =
        new QLabel(QString::fromStdString(CloudModelsLocalizations::of()->isometricComparison()));
    title->setObjectName(QStringLiteral("comparison_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 18px;"));
    auto* close = new QPushButton;
    close->setObjectName(QStringLiteral("comparison_close"));
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), 24, Qt::white));
    close->setIconSize(QSize(24, 24));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &IsometricComparisonDialog::closeRequested);
    // Offsets the close button on the other end, so the centred title stays near the middle of the
    // header.
    headerRow->addSpacing(32);
    headerRow->addWidget(title, 1);
    headerRow->addWidget(close);
    outer->addWidget(header);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("isometric_comparison_content"));
    content->setStyleSheet(
        QStringLiteral("#isometric_comparison_content { background: transparent; }"));
    column_ = new QVBoxLayout(content);
    column_->setSpacing(16);
    column_->setContentsMargins(42, 20, 42, 20);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // The page must exist first: a load with nothing to fetch can run to its end inside the next
    // call, and then fills graphsSection_ right away.
    rebuild();
    // Everything the load needs goes in as arguments, since it may outlast the dialog and its
    // members.
    runDetached(loadRawDataForBothTrials(this, first_, second_, services_.fetchRawCsv,
                                         services_.keepRawData),
                "IsometricComparisonDialog", "Loading the raw data");
}

IsometricComparisonDialog::~IsometricComparisonDialog() = default;

void IsometricComparisonDialog::show(ViewDialogHost& host, QWidget* window,
                                     IsometricComparisonServices services,
                                     std::shared_ptr<IsometricTrial> first,
                                     std::shared_ptr<IsometricTrial> second,
                                     std::function<void()> onClosed) {
    const QSize size = dialogSize(window != nullptr ? window->size() : QSize(1024, 768));
    ViewDialogHost* hostPointer = &host;
    DialogRequest request{
        QString::fromLatin1(dialogName),
        [services = std::move(services), first = std::move(first), second = std::move(second), size,
         hostPointer]() -> QWidget* {
            // Copies the captures instead of moving them, so this builder could be run more than
            // once. The size was fixed when show() was called and does not follow the window.
            auto* dialog = new IsometricComparisonDialog(services, first, second);
            dialog->setFixedSize(size);
            // The dialog only asks to be closed; the host is the one told to close it. With the
            // dialog as context, the connection ends with it.
            connect(dialog, &IsometricComparisonDialog::closeRequested, dialog,
                    [dialog, hostPointer] { hostPointer->closeDialogShowing(dialog); });
            return dialog;
        },
        true, QMargins(0, 0, 0, 0)};
    runDetached(openIsometricComparison(hostPointer, std::move(request), std::move(onClosed)),
                "IsometricComparisonDialog", "isometric comparison");
}

// Width has a cap, height has none, and fractions are cut off: the 1024 × 768 used without a
// window gives at most 921 wide and 652 high.
QSize IsometricComparisonDialog::dialogSize(QSize window) {
    return {std::min(maxWidth, static_cast<int>(window.width() * 0.9)),
            static_cast<int>(window.height() * 0.85)};
}

// True for one left and one right trial in either order; a dual trial or two of the same side make
// it false.
bool IsometricComparisonDialog::isLeftRightComparison() const {
    return (first_->stance == Stance::LEFT && second_->stance == Stance::RIGHT) ||
           (first_->stance == Stance::RIGHT && second_->stance == Stance::LEFT);
}

// A left/right pair is put in order by side: the left trial comes first whatever order it was
// given in, and swapped_ has no effect. Other pairs keep the given order until swapped.
const std::shared_ptr<IsometricTrial>& IsometricComparisonDialog::trial1() const {
    if (isLeftRightComparison())
        return first_->stance == Stance::LEFT ? first_ : second_;
    return swapped_ ? second_ : first_;
}

// Mirrors trial1() branch by branch; a change to one needs the same in the other, or both could
// return the same record.
const std::shared_ptr<IsometricTrial>& IsometricComparisonDialog::trial2() const {
    if (isLeftRightComparison())
        return first_->stance == Stance::LEFT ? second_ : first_;
    return swapped_ ? first_ : second_;
}

// The sides can be compared only where both trials have second-channel metrics and a dual stance,
// so one single-stance trial is enough to leave the card out.
bool IsometricComparisonDialog::shouldShowLeftRightGraph() const {
    const auto twoSided = [](const IsometricTrial& trial) {
        return trial.cha2Metrics.has_value() && trial.stance == Stance::DUAL;
    };
    return twoSided(*trial1()) && twoSided(*trial2());
}

// The records stay in place and only the flag flips. A load under way is not disturbed, as it
// works on the records and not on their order.
void IsometricComparisonDialog::toggleSwap() {
    swapped_ = !swapped_;
    rebuild();
}

// Fetches and parses the raw data of one trial and stores it in the shared record. All arguments
// are by value, which keeps the record and both callbacks alive across the wait. Standard
// exceptions from the load are logged here and go no further, so one failing trial does not stop
// the other.
QCoro::Task<> IsometricComparisonDialog::loadRawDataForTrial(std::shared_ptr<IsometricTrial> trial,
                                                             RawCsvFetcher fetch,
                                                             RawDataKeeper keep) {
    if (!trial || trial->rawData())
        co_return;
    if (!trial->pathToRawCsv || trial->pathToRawCsv->empty()) {
        qDebug().noquote() << "No raw data path available for trial";
        co_return;
    }
    try {
        std::string text;
        try {
            // Thrown inside the inner try, so it is logged with the same prefix as a failed
            // download.
            if (!fetch)
                throw std::runtime_error("no storage client configured");
            const QString path = QString::fromStdString(*trial->pathToRawCsv);
            text = co_await fetch(path);
        } catch (const RawCsvFetchError&) {
            throw;  // already "Error fetching CSV file: <cause>"
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("Error fetching CSV file: ") + error.what());
        }
        auto raw = std::make_shared<const RawData>(RawData::fromCsv(text, trial->sampleRate));
        // The record gets the data before the keeper is called, so the graphs can use it even when
        // the keeper throws. Only the last use moves the pointer.
        trial->setRawData(raw);
        if (keep)
            keep(*trial, std::move(raw));
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("Error loading raw data for trial: ") +
                                  QString::fromUtf8(error.what());
    }
}

// The dialog may be deleted during either wait, so it comes in as a weak pointer and the outcome
// stays in a local until the check below.
QCoro::Task<> IsometricComparisonDialog::loadRawDataForBothTrials(
    QPointer<IsometricComparisonDialog> dialog, std::shared_ptr<IsometricTrial> first,
    std::shared_ptr<IsometricTrial> second, RawCsvFetcher fetch, RawDataKeeper keep) {
    std::optional<QString> error;
    try {
        // Both loads start at once; the wait is for both.
        auto firstLoad = loadRawDataForTrial(first, fetch, keep);
        auto secondLoad = loadRawDataForTrial(second, fetch, keep);
        co_await firstLoad;
        co_await secondLoad;
    } catch (const std::exception& failure) {
        qDebug().noquote() << QStringLiteral("Error loading raw data: ") +
                                  QString::fromUtf8(failure.what());
        error = QStringLiteral("Failed to load graph data");
    } catch (...) {
        qDebug().noquote() << "Error loading raw data: unknown error";
        error = QStringLiteral("Failed to load graph data");
    }
    if (!dialog)
        co_return;  // closed meanwhile: the records keep what arrived, nothing else changes
    // Both are set before the refill, because buildGraphCard chooses between ring, message and
    // graph by them.
    dialog->rawDataError_ = error;
    dialog->loading_ = false;
    // Only the curves change: the grid and the table stay, with any edit made meanwhile.
    dialog->fillGraphsSection();
}

void IsometricComparisonDialog::rebuild() {
    dropLayoutItems(*column_);
    // These point at widgets of the column just dropped; fillGraphsSection sets those that apply
    // again.
    totalGraph_ = nullptr;
    leftRightGraph_ = nullptr;
    leftRightCard_ = nullptr;
    const auto texts = CloudModelsLocalizations::of();
    const IsometricTrial& one = *trial1();
    const IsometricTrial& two = *trial2();
    column_->addWidget(buildTrialInfoCards());
    auto* grid =
        new MetricsCirclesGrid(one.chosenMetrics(), two.chosenMetrics(), one.stance, two.stance,
                               *provider_, *services_.graphs.dialogs, *services_.graphs.clock);
    grid->setMinimumHeight(100);
    column_->addWidget(grid);
    column_->addWidget(new MetricsComparisonWidget(
        one.chosenMetrics(), two.chosenMetrics(), isoCompareKeyMetrics(services_.favorites),
        one.stance, QString::fromStdString(texts->trial1()),
        QString::fromStdString(texts->trial2())));
    // The curves get a container of their own, so the end of the load can replace them without the
    // rest of the page.
    graphsSection_ = new QWidget;
    graphsSection_->setObjectName(QStringLiteral("graphs_section"));
    auto* section = new QVBoxLayout(graphsSection_);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(16);
    column_->addWidget(graphsSection_);
    fillGraphsSection();
    column_->addStretch();
}

// Runs at each rebuild and once more after the load. The two graph pointers stay null while the
// cards show the ring or an error; leftRightCard_ is set in those states too if both trials are
// two-sided.
void IsometricComparisonDialog::fillGraphsSection() {
    QLayout* section = graphsSection_->layout();
    dropLayoutItems(*section);
    totalGraph_ = nullptr;
    leftRightGraph_ = nullptr;
    leftRightCard_ = nullptr;
    section->addWidget(buildGraphCard(false));
    if (shouldShowLeftRightGraph()) {
        leftRightCard_ = buildGraphCard(true);
        section->addWidget(leftRightCard_);
    }
}

QWidget* IsometricComparisonDialog::buildTrialInfoCards() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("isometric_trial_cards"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (int i = 0; i < 2; ++i) {
        const bool isFirst = i == 0;
        auto* card =
            new QLabel(isometricComparisonCardText(isFirst ? *trial1() : *trial2(), isFirst));
        card->setObjectName(isFirst ? QStringLiteral("trial_card_1")
                                    : QStringLiteral("trial_card_2"));
        card->setAlignment(Qt::AlignCenter);
        card->setTextFormat(Qt::RichText);
        card->setMinimumHeight(44);
        card->setStyleSheet(
            QStringLiteral("#%1 { color: white; background: #252F39; border: 2px solid %2; "
                           "border-radius: 10px; padding: 8px; font-size: 15px; }")
                .arg(card->objectName(),
                     QString::fromLatin1(isFirst ? kIsoCompareBlue : kIsoCompareOrange)));
        layout->addWidget(card, 1);
        if (isFirst && showSwapButton()) {
            auto* swap = new QPushButton;
            swap->setObjectName(QStringLiteral("swap_button"));
            swap->setFixedSize(44, 44);
            swap->setIcon(MaterialIcons::icon(QStringLiteral("compare_arrows"), 22, Qt::white));
            swap->setIconSize(QSize(22, 22));
            swap->setCursor(Qt::PointingHandCursor);
            swap->setStyleSheet(QStringLiteral(
                "#swap_button { background: #92959C; border: none; border-radius: 22px; }"));
            connect(swap, &QPushButton::clicked, this, [this] { toggleSwap(); });
            layout->addWidget(swap, 0, Qt::AlignVCenter);
        }
    }
    return row;
}

// Both cards share this frame. Loading comes before an error and an error before the graph, so a
// graph is made only once the load has ended with no error set. The fixed height keeps the page
// from jumping when the ring gives way to the curves.
QWidget* IsometricComparisonDialog::buildGraphCard(bool leftRight) {
    auto* card = new QFrame;
    card->setObjectName(leftRight ? QStringLiteral("left_right_card")
                                  : QStringLiteral("total_force_card"));
    ovBoxDecoration().applyTo(*card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* area = new QWidget;
    area->setFixedHeight(graphAreaHeight);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    // Puts a symbol over a line of text; the stretch at both ends centres them in the fixed
    // height.
    const auto message = [&](QWidget* top, const QString& text) {
        areaLayout->addStretch();
        areaLayout->addWidget(top, 0, Qt::AlignHCenter);
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("graph_card_message"));
        label->setStyleSheet(QStringLiteral("color: #F5F5F5;"));
        areaLayout->addWidget(label, 0, Qt::AlignHCenter);
        areaLayout->addStretch();
    };
    if (loading_) {
        auto* ring = new CircularProgress(*services_.graphs.clock, 36,
                                          QColor::fromRgba(CircularProgress::defaultColor));
        ring->setObjectName(QStringLiteral("graph_card_loading"));
        message(ring, QStringLiteral("Loading force curve data..."));
    } else if (rawDataError_) {
        auto* icon = new QLabel;
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("warning_amber"), 32,
                                              QColor::fromRgba(0xFFFFB74D)));
        message(icon, *rawDataError_);
    } else if (leftRight) {
        leftRightGraph_ = new IsometricLeftRightComparisonGraph(services_.graphs, trial1(),
                                                                trial2(), services_.forceUnit);
        areaLayout->addWidget(leftRightGraph_);
    } else {
        totalGraph_ =
            new IsometricOverlayGraph(services_.graphs, trial1(), trial2(), services_.forceUnit);
        areaLayout->addWidget(totalGraph_);
    }
    return card;
}

}  // namespace vg

#include "moc_isometric_comparison_dialog.cpp"
