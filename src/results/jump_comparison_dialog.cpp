/*
 * Shows two jumps side by side and fetches the raw curves they lack. show() hands the dialog host
 * a builder; the constructor lays out header and column, fills the column through rebuild() and
 * then starts loadRawData(). When that ends, showLoadedData() refreshes the r² badge and the
 * graphs section, while a swap runs rebuild() over the whole column. jump1() and jump2() decide
 * the order on screen, so the sections are built from them and not from first_ and second_. The
 * jump records are shared with the caller, which therefore also sees the raw data attached here.
 */
#include "results/jump_comparison_dialog.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

#include "account/favorite_metrics_provider.h"
#include "account/jump_comparison_provider.h"
#include "core/raw_data.h"
#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/run_detached.h"
#include "results/jump_comparison_graphs.h"
#include "results/jump_comparison_rules.h"
#include "results/jump_info_cards.h"
#include "results/metrics_circles_grid.h"
#include "results/metrics_comparison_widget.h"
#include "results/r_squared_indicator.h"
#include "widgets/circular_progress.h"
#include "widgets/layout_items.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// Stands in for the graphs while there are none to show. The stretches above and below centre icon
// and text in the fixed height, and adding the icon to the layout makes the panel its parent and
// owner.
QWidget* comparisonMessagePanel(QWidget* icon, const QString& text) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("graphs_message_panel"));
    panel->setFixedHeight(400);
    auto* column = new QVBoxLayout(panel);
    column->addStretch();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("graphs_message"));
    label->setStyleSheet(QStringLiteral("color: #F5F5F5;"));
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch();
    return panel;
}

// The list is empty when there is no favourites provider or it has not finished initializing. The
// selection depends on the jump's type and stance, so the caller must pass the jump whose choice
// should rule the table.
QStringList comparisonKeyMetrics(FavoriteMetricsProvider* favorites, const SingleJumpResult& jump) {
    QStringList keys;
    if (favorites == nullptr || !favorites->isInitialized())
        return keys;
    // A named copy, so that it outlives the loop below and whatever getJumpMetrics() hands out
    // from it stays valid.
    SelectedJumpMetrics selected = favorites->selectedJumpMetrics();
    for (const std::string& key :
         selected.getJumpMetrics(jump.plotAnnotations.jumpType(), jump.stance()))
        keys << QString::fromStdString(key);
    return keys;
}

// Takes its arguments by value because the coroutine outlives the call in show(). onClosed may be
// empty; it runs after the wait for the dialog is over, and not if that wait throws.
QCoro::Task<> openJumpComparison(ViewDialogHost* host, DialogRequest request,
                                 std::function<void()> onClosed) {
    co_await host->openWidgetDialog(std::move(request));
    if (onClosed)
        onClosed();
}

}  // namespace

// The shared pointer is taken by value so that the record stays alive while the download is
// suspended, even if the dialog is gone by then. Raw data already present is kept, which makes a
// second call for a loaded jump do nothing.
QCoro::Task<> loadRawDataForJump(std::shared_ptr<SingleJumpResult> jump, RawCsvFetcher fetch) {
    if (!jump || jump->rawData())
        co_return;
    if (!jump->pathToRawCsv) {
        qDebug() << "No raw data path available for jump";
        co_return;
    }
    try {
        // A missing fetcher takes the same way out as a failed download: the throw lands in the
        // catch below and is logged.
        if (!fetch)
            throw std::runtime_error("Error fetching CSV file: no storage client");
        const QString path = QString::fromStdString(*jump->pathToRawCsv);
        const std::string text = co_await fetch(path);
        // The record changes only after both download and parsing have succeeded; a CSV that fails
        // to parse leaves it without raw data.
        jump->setRawData(std::make_shared<const RawData>(RawData::fromCsv(text, jump->sampleRate)));
    } catch (const std::exception& error) {
        // The exception ends here, so the awaiting loadRawData() carries on and one failed
        // download does not cost the other jump its curve.
        qDebug().noquote() << "Error loading raw data for jump:" << error.what();
    }
}

// Static, with a QPointer in place of this, because the dialog can be destroyed while the
// coroutine is suspended; after the waits it is reached only through that pointer, which is then
// null. The records are held by value for the same reason.
QCoro::Task<> JumpComparisonDialog::loadRawData(QPointer<JumpComparisonDialog> dialog,
                                                std::shared_ptr<SingleJumpResult> first,
                                                std::shared_ptr<SingleJumpResult> second,
                                                RawCsvFetcher fetch) {
    std::optional<QString> error;
    try {
        // Both loads start at once; the wait is for both.
        auto firstLoad = loadRawDataForJump(first, fetch);
        auto secondLoad = loadRawDataForJump(second, fetch);
        co_await firstLoad;
        co_await secondLoad;
    } catch (const std::exception& failure) {
        qDebug().noquote() << QStringLiteral("Error loading raw data: ") +
                                  QString::fromUtf8(failure.what());
        // A standard exception within one load is already handled in loadRawDataForJump(), so an
        // ordinary failed download leaves error empty and the graphs are still built. This text is
        // for what gets past that handling.
        error = QString::fromLatin1(rawDataErrorText);
    } catch (...) {
        qDebug().noquote() << "Error loading raw data: unknown error";
        error = QString::fromLatin1(rawDataErrorText);
    }
    if (!dialog)
        co_return;  // closed meanwhile: the records keep what arrived, nothing else changes
    dialog->rawDataError_ = error;
    // Must be cleared before showLoadedData(), because fillGraphsSection() tests loading_ first
    // and would otherwise show the progress ring again.
    dialog->loading_ = false;
    dialog->showLoadedData();
}

// The order of the steps matters: setCompact() needs header, title, close button and column,
// rebuild() needs the column and the provider, and the load comes last because its end touches the
// widgets that rebuild() made. services.preferences must be set, as the provider is built on it.
JumpComparisonDialog::JumpComparisonDialog(std::shared_ptr<SingleJumpResult> first,
                                           std::shared_ptr<SingleJumpResult> second,
                                           JumpComparisonServices services, QWidget* parent)
    : QFrame(parent),
      first_(std::move(first)),
      second_(std::move(second)),
      services_(std::move(services)) {
    // The overlay cards open their dialogs, export and time their motion through these.
    if (services_.graphs.dialogs == nullptr || services_.graphs.saveFiles == nullptr ||
        services_.graphs.clock == nullptr)
        throw std::invalid_argument(
            "The jump comparison needs a dialog host, a save-file "
            "dialog and a clock");
    setObjectName(QStringLiteral("jump_comparison_dialog"));
    provider_ = std::make_unique<JumpComparisonProvider>(*services_.preferences);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("comparison_header"));
    header_ = header;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 10, 10, 10);
    title_ =
        new QLabel(QString::fromStdString(CloudModelsLocalizations::of()->jumpComparisonTitle()));
    title_->setObjectName(QStringLiteral("comparison_title"));
    title_->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton;
    close->setObjectName(QStringLiteral("comparison_close"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close_ = close;
    connect(close, &QPushButton::clicked, this, &JumpComparisonDialog::closeRequested);
    // Space on the left to offset the close button on the right, so that the centred title does
    // not sit visibly off the middle.
    headerRow->addSpacing(32);
    headerRow->addWidget(title_, 1);
    headerRow->addWidget(close);
    outer->addWidget(header);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("comparison_content"));
    content_->setStyleSheet(QStringLiteral("#comparison_content { background: transparent; }"));
    column_ = new QVBoxLayout(content_);
    column_->setSpacing(16);
    scroll->setWidget(content_);
    outer->addWidget(scroll, 1);
    setCompact(false);
    // The grid's keys arrive from the store after the first build.
    connect(provider_.get(), &JumpComparisonProvider::changed, this, [this] {
        // graphs_ is null while the raw data loads and after a failure. A change in that time is
        // not lost, since fillGraphsSection() reads the provider's option when it creates the
        // graphs.
        if (graphs_ != nullptr)
            graphs_->setStoredOption(provider_->syncOption());
    });
    rebuild();
    // QCoro tasks run at once up to their first real wait. When both jumps already have raw data
    // there is none, so the ring gives way to the graphs before the constructor returns.
    runDetached(loadRawData(this, first_, second_, services_.fetchRawCsv), "jump comparison",
                "Loading the raw data");
}

// Defined here because the header only forward-declares JumpComparisonProvider, and unique_ptr
// needs the complete type to delete it.
JumpComparisonDialog::~JumpComparisonDialog() = default;

void JumpComparisonDialog::show(QWidget* window, std::shared_ptr<SingleJumpResult> first,
                                std::shared_ptr<SingleJumpResult> second,
                                JumpComparisonServices services, std::function<void()> onClosed) {
    // Read before services is moved into the builder below. The host must not be null: it is used
    // to open the dialog before the constructor can check it.
    ViewDialogHost* host = services.graphs.dialogs;
    // Size and compactness are settled once, at opening; the dialog has a fixed size and does not
    // follow later changes of the window. Without a window, 1024 x 768 is assumed, which gives a
    // framed dialog of 820 x 652.
    const QSize windowSize = window != nullptr ? window->size() : QSize(1024, 768);
    const bool compact = isCompactWindow(windowSize.width());
    const QSize size = dialogSize(windowSize);
    const int margin = compact ? compactMargin : 0;
    DialogRequest request{QString::fromLatin1(dialogName),
                          [services = std::move(services), first = std::move(first),
                           second = std::move(second), size, compact, host]() -> QWidget* {
                              auto* dialog = new JumpComparisonDialog(first, second, services);
                              dialog->setCompact(compact);
                              dialog->setFixedSize(size);
                              connect(dialog, &JumpComparisonDialog::closeRequested, dialog,
                                      [dialog, host] { host->closeDialogShowing(dialog); });
                              return dialog;
                          },
                          true, QMargins(margin, margin, margin, margin)};
    runDetached(openJumpComparison(host, std::move(request), std::move(onClosed)),
                "jump comparison", "Opening the comparison");
}

// A 600 x 700 window is compact and gives 584 x 684, the 16 matching compactMargin on both sides.
// In an 800 x 600 window the width is 720; at 1024 the 921 is cut to maxFramedWidth.
QSize JumpComparisonDialog::dialogSize(QSize window) {
    if (isCompactWindow(window.width()))
        return window - QSize(16, 16);
    return {std::min(maxFramedWidth, static_cast<int>(window.width() * 0.9)),
            static_cast<int>(window.height() * 0.85)};
}

void JumpComparisonDialog::setCompact(bool compact) {
    compact_ = compact;
    // Compact: title 16, icon 20 and square corners; framed: 18, 24 and corners rounded by 10.
    const int radius = compact ? 0 : 10;
    // No drop shadow: the barrier dims what lies behind, and an effect over the whole dialog
    // would render its charts off-screen at every repaint.
    ovBoxDecoration({.borderRadius = radius, .withShadow = false}).applyTo(*this);
    // The header paints its own background, so its upper corners need the frame's radius or they
    // would cover the rounding. arg() fills both %1 places with the one value.
    header_->setStyleSheet(QStringLiteral("#comparison_header { background: #2B3744; "
                                          "border-top-left-radius: %1px; "
                                          "border-top-right-radius: %1px; }")
                               .arg(radius));
    title_->setStyleSheet(
        QStringLiteral("color: white; font-weight: bold; font-size: %1px;").arg(compact ? 16 : 18));
    const int icon = compact ? 20 : 24;
    close_->setIcon(MaterialIcons::icon(QStringLiteral("close"), icon, Qt::white));
    close_->setIconSize(QSize(icon, icon));
    close_->setStyleSheet(QStringLiteral("border: none;"));
    if (compact)
        column_->setContentsMargins(12, 12, 12, 12);
    else
        column_->setContentsMargins(42, 20, 42, 20);
}

bool JumpComparisonDialog::isLeftRightComparison() const {
    return isLeftRightPair(first_->stance(), second_->stance());
}

bool JumpComparisonDialog::isBothCmjComparison() const {
    return first_->plotAnnotations.jumpType() == JumpType::cmj &&
           second_->plotAnnotations.jumpType() == JumpType::cmj;
}

// A left and right pair ignores swapped_: with first_ right and second_ left this returns second_,
// and jump2() returns first_. The two methods must stay mirror images, or one jump would be shown
// twice.
const std::shared_ptr<SingleJumpResult>& JumpComparisonDialog::jump1() const {
    if (isLeftRightComparison())
        return first_->stance() == Stance::LEFT ? first_ : second_;
    return swapped_ ? second_ : first_;
}

const std::shared_ptr<SingleJumpResult>& JumpComparisonDialog::jump2() const {
    if (isLeftRightComparison())
        return first_->stance() == Stance::LEFT ? second_ : first_;
    return swapped_ ? first_ : second_;
}

void JumpComparisonDialog::toggleSwap() {
    swapped_ = !swapped_;
    rebuild();
}

// Replaces all sections of the column, for the first build and after a swap. The fold state is
// read before the old badge is dropped, and the pointers are cleared so that the provider's signal
// and showLoadedData() cannot reach dropped widgets.
void JumpComparisonDialog::rebuild() {
    if (badge_ != nullptr)
        badgeExpanded_ = badge_->isExpanded();
    dropLayoutItems(*column_);
    badge_ = nullptr;
    graphs_ = nullptr;
    graphsSection_ = nullptr;
    const auto texts = CloudModelsLocalizations::of();
    const SingleJumpResult& one = *jump1();
    const SingleJumpResult& two = *jump2();
    // Stays empty for a left and right pair, whose order is fixed, so the cards receive no swap
    // action.
    std::function<void()> swap;
    if (showSwapButton())
        swap = [this] { toggleSwap(); };
    column_->addWidget(new JumpInfoCards(one, two, swap));
    if (isBothCmjComparison()) {
        badge_ =
            new RSquaredIndicator(provider_->calculateRSquared(one, two), *services_.graphs.clock);
        // The fold state outlives the rebuild (a swap, the raw data's arrival).
        badge_->setExpanded(badgeExpanded_);
        column_->addWidget(badge_);
    }
    column_->addWidget(new MetricsCirclesGrid(one.metricTable, two.metricTable, one.stance(),
                                              two.stance(), *provider_, *services_.graphs.dialogs,
                                              *services_.graphs.clock));
    // The key metrics and stance are those of the jump shown first, so for jumps of different
    // types a swap can change which metrics count as key.
    column_->addWidget(new MetricsComparisonWidget(
        one.metricTable, two.metricTable, comparisonKeyMetrics(services_.favorites, one),
        one.stance(), QString::fromStdString(texts->jumpComparisonJump1Header()),
        QString::fromStdString(texts->jumpComparisonJump2Header())));
    // The graphs get a container of their own, so that fillGraphsSection() can replace its
    // contents without touching the sections above.
    graphsSection_ = new QWidget;
    graphsSection_->setObjectName(QStringLiteral("graphs_section"));
    auto* section = new QVBoxLayout(graphsSection_);
    section->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(graphsSection_);
    fillGraphsSection();
    column_->addStretch();
}

// The raw data changes the curves and the r² only: the grid and the table stay as they are,
// so that an edit of the grid made while the curves loaded is neither lost nor redrawn.
void JumpComparisonDialog::showLoadedData() {
    if (badge_ != nullptr)
        badge_->setValue(provider_->calculateRSquared(*jump1(), *jump2()));
    fillGraphsSection();
}

// Shows one of three states, tested in this order: still loading, failed, ready. It starts by
// emptying the section, so it can be called again at any time after rebuild() has created
// graphsSection_.
void JumpComparisonDialog::fillGraphsSection() {
    QLayout* section = graphsSection_->layout();
    dropLayoutItems(*section);
    graphs_ = nullptr;
    if (loading_) {
        auto* ring = new CircularProgress(*services_.graphs.clock, 36,
                                          QColor::fromRgba(CircularProgress::defaultColor));
        section->addWidget(
            comparisonMessagePanel(ring, QStringLiteral("Loading force curve data...")));
    } else if (rawDataError_) {
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("graphs_warning"));
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("warning_amber"), 32,
                                              QColor::fromRgba(0xFFFFB74D)));
        section->addWidget(comparisonMessagePanel(icon, *rawDataError_));
    } else {
        // A choice in the sync picker travels through the callback to the provider, whose changed
        // signal brings it back to setStoredOption(). The plain provider pointer holds because
        // provider_ is set once and lives as long as the dialog.
        graphs_ = new JumpComparisonGraphs(services_.graphs, jump1(), jump2(), services_.forceUnit,
                                           provider_->syncOption(),
                                           [provider = provider_.get()](JumpSyncOption option) {
                                               provider->setSyncOption(option);
                                           });
        section->addWidget(graphs_);
    }
}

}  // namespace vg

#include "moc_jump_comparison_dialog.cpp"
