/*
 * Shows the swings of the live golf provider: a progress screen during the analysis, otherwise a
 * scrolling column with buttons, swing cards, metrics and graphs. The page keeps no swing data of
 * its own; a change of provider, settings or language ends in rebuild(), which throws the content
 * away and builds it anew. Actions run the other way: a card tap, discard or restore writes to the
 * provider or to the shared swing record, and the page redraws when the provider reports a change.
 * Just the selected graph and the scroll position are carried over from one content to the next.
 */
#include "live_views/golf_swing_results_page.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "account/user_settings_provider.h"
#include "core/golf_swing_result.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/live_golf_swing_provider.h"
#include "live_views/live_golf_results_row.h"
#include "results/golf_swing_result_card.h"
#include "results/results_language.h"
#include "widgets/app_theme.h"
#include "widgets/circular_progress.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/discarded_overlay.h"
#include "widgets/display_number.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box.h"

namespace vg {

namespace {

// The metric rows appear in this order, whatever the order in the swing's own table. Each string
// is a lookup key, so it has to match the key in the metric table exactly; a key that is not found
// there simply gives no row.
constexpr std::string_view kGolfMetricOrder[] = {
    "peak_weight_shift",  "tempo_ratio",      "peak_impact_force", "backswing_duration",
    "downswing_duration", "total_swing_time", "transition_time",
};

QString golfPageText(const std::string& text) {
    return QString::fromStdString(text);
}

// The button is made without a parent; the layout it is added to hands it to the widget that
// layout belongs to, which then deletes it. The label helper below works the same way.
QPushButton* golfPageButton(const QString& name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFixedHeight(54);
    button->setFont(AppTheme::font(13, 500));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #535C68; color: white; border: none; border-radius: 6px;"
        " padding: 0 16px; } QPushButton:disabled { color: rgba(255,255,255,90);"
        " background: rgba(83,92,104,120); }"));
    return button;
}

// The colour is written with its alpha first, so a translucent one survives the trip through the
// style sheet: 0xB3FFFFFF becomes #b3ffffff.
QLabel* golfPageLabel(const QString& text, int pixels, QRgb color, int weight = 400) {
    auto* label = new QLabel(text);
    label->setFont(AppTheme::font(pixels, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(QColor::fromRgba(color).name(QColor::HexArgb)));
    return label;
}

}  // namespace

// Builds the fixed frame, a stack of two screens, and leaves everything that depends on data to
// rebuild(). The text scale is held between 1.0 and the theme's maximum, so a given 0.8 counts as
// 1.0 and the card list never gets lower than its normal height.
GolfSwingResultsPage::GolfSwingResultsPage(LiveGolfSwingProvider& provider,
                                           UserSettingsProvider& settings, Clock& clock,
                                           Openers openers, std::optional<double> textScale,
                                           QWidget* parent)
    : QWidget(parent),
      provider_(provider),
      settings_(settings),
      clock_(clock),
      openers_(std::move(openers)),
      scale_(std::clamp(textScale.value_or(AppTheme::systemTextScale()), 1.0,
                        AppTheme::maxTextScale)) {
    setObjectName(QStringLiteral("golf_swing_results_page"));
    stack_ = new QStackedWidget(this);

    auto* analyzing = new QWidget(stack_);
    analyzing->setObjectName(QStringLiteral("golf_is_analyzing"));
    auto* analyzingColumn = new QVBoxLayout(analyzing);
    analyzingColumn->addStretch(1);
    analyzingColumn->addWidget(new CircularProgress(clock_, 36, QColor::fromRgba(AppTheme::accent)),
                               0, Qt::AlignHCenter);
    analyzingColumn->addWidget(
        golfPageLabel(QString::fromLatin1(analyzingText), 14, AppTheme::text), 0, Qt::AlignHCenter);
    analyzingColumn->addStretch(1);

    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("golf_results_scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    // The order of these two calls fixes the indexes: 0 is the progress screen and 1 the results.
    // rebuild() and showsAnalyzing() use the bare numbers.
    stack_->addWidget(analyzing);
    stack_->addWidget(scroll_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    // Queued: a click on a card or a button of the page rebuilds it after the click is done.
    connect(&provider_, &LiveGolfSwingProvider::changed, this, &GolfSwingResultsPage::rebuild,
            Qt::QueuedConnection);
    connect(&settings_, &UserSettingsProvider::changed, this, &GolfSwingResultsPage::rebuild,
            Qt::QueuedConnection);
    // A language change goes through retranslate() instead of straight to rebuild(), because the
    // swing records carry texts of their own. Without a current scope there is nothing to follow,
    // and the page is still built.
    if (LocalizationScope::hasCurrent())
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &GolfSwingResultsPage::retranslate);
    rebuild();
}

// The records are updated before the rebuild, since the metric names and explanations are copied
// from them into the labels; the other way round the page would show the old texts until the next
// change. Null entries are skipped.
void GolfSwingResultsPage::retranslate() {
    // The swings keep the language they were analysed in; the page shows them in the new one.
    for (const auto& swing : provider_.swings())
        if (swing)
            adoptLoadedLanguage(*swing);
    rebuild();
}

bool GolfSwingResultsPage::showsAnalyzing() const {
    return stack_->currentIndex() == 0;
}

int GolfSwingResultsPage::cardCount() const {
    return static_cast<int>(cards_.size());
}

// Gives null for an index outside the list. The pointer is good only until the next rebuild that
// replaces the content, because the cards are deleted with it.
GolfSwingResultCard* GolfSwingResultsPage::card(int index) const {
    return index >= 0 && index < cardCount() ? cards_[static_cast<std::size_t>(index)] : nullptr;
}

QString GolfSwingResultsPage::emptyText() const {
    return empty_ ? empty_->text() : QString();
}

QStringList GolfSwingResultsPage::metricValueTexts() const {
    return valueTexts_;
}

// Read from the effect that is really installed. Only a discarded swing's row gets one, so the
// answer is 0.3 for such a swing and 1.0 for any other or when no swing is chosen.
double GolfSwingResultsPage::metricsAndGraphOpacity() const {
    if (!metricsRow_)
        return 1.0;
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(metricsRow_->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// Replaces the content with one built from the provider's present state. During an analysis it
// returns before touching the old content, so the widgets and the pointers to them stay valid
// behind the progress screen until the next full rebuild.
void GolfSwingResultsPage::rebuild() {
    // Must come before the content is deleted, as the graph goes with it. If the last content had
    // no graph, the earlier choice stays, so passing over a swing without plot data does not lose
    // it.
    if (graph_)
        graphType_ = graph_->selectedGraph();
    if (provider_.analysing()) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(1);
    // Taken before the old content goes, since the scroll bar's range follows the content.
    const int scrolled = scroll_->verticalScrollBar()->value();
    // Deletes every card, panel and button of the old content at once. The members that pointed
    // into it are cleared right after, because the builders set several of them only in some
    // cases; the back and save pointers are always set again below.
    delete content_;
    cards_.clear();
    empty_ = nullptr;
    metricsAndGraph_ = metricsRow_ = metricsPanel_ = graphPanel_ = nullptr;
    graph_ = nullptr;
    discard_ = nullptr;
    overlay_ = nullptr;
    valueTexts_.clear();

    content_ = new QWidget;
    auto* outer = new QHBoxLayout(content_);
    outer->setContentsMargins(20, 0, 20, 20);
    auto* body = new QWidget(content_);
    body->setMaximumWidth(maxContentWidth);
    outer->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(14);

    // The button row: back at the start, save at the end.
    const auto texts = AppLocalizations::of();
    auto* buttons = new QHBoxLayout;
    back_ = golfPageButton(QStringLiteral("back_button"), golfPageText(texts->back()));
    back_->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), 12, Qt::white));
    // Each of the two handlers holds its own copy of its opener, so it reads nothing from the page
    // when it runs.
    connect(back_, &QPushButton::clicked, this, [pop = openers_.popToFirstRoute] { pop(); });
    save_ = golfPageButton(QStringLiteral("save_data_button"), golfPageText(texts->saveData()));
    save_->setIcon(MaterialIcons::icon(QStringLiteral("save"), 14, Qt::white));
    // The state is fixed when the button is made; it stays current because a change of the
    // provider builds a new button.
    save_->setEnabled(provider_.hasDataToSave());
    connect(save_, &QPushButton::clicked, this, [open = openers_.openSaving] { open(); });
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    buildSwingList(*column);
    buildMetricsAndGraph(*column);
    column->addStretch(1);
    scroll_->setWidget(content_);
    // The scroll bar limits the value to its range, so after a change to shorter content the page
    // rests at the new end.
    scroll_->verticalScrollBar()->setValue(scrolled);
}

// Adds either one label or the row of cards. With no swings the provider's error text is shown if
// there is one, else the standard sentence; cards_ then stays empty and empty_ is what emptyText()
// reads.
void GolfSwingResultsPage::buildSwingList(QVBoxLayout& column) {
    const auto& swings = provider_.swings();
    if (swings.empty()) {
        const auto& error = provider_.errorMessage();
        empty_ = golfPageLabel(error ? QString::fromStdString(*error)
                                     : QString::fromLatin1(LiveGolfSwingProvider::noSwingsText),
                               14, 0xFF92959C);
        empty_->setObjectName(QStringLiteral("golf_no_swings"));
        empty_->setWordWrap(true);
        column.addWidget(empty_);
        return;
    }
    auto* list = new QScrollArea;
    list->setObjectName(QStringLiteral("golf_swing_list"));
    list->setFrameShape(QFrame::NoFrame);
    list->setWidgetResizable(true);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height follows the text scale and is rounded up so that no fraction of a card is cut
    // off: at 1.05, 94.5 becomes 95 and the list is 103 high. At 1.0 it is 98.
    list->setFixedHeight(static_cast<int>(std::ceil(90 * scale_)) + 8);
    list->setStyleSheet(LiveGolfResultsRow::cardScrollStyle());
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    rowLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int chosen = provider_.chosenSwingIndex();
    for (std::size_t i = 0; i < swings.size(); ++i) {
        // Copied for the handler below, which needs the position of its own card. Cards are
        // numbered from 1 but chosen from 0: the third card is given the number 3 and picks index
        // 2.
        const int index = static_cast<int>(i);
        GolfSwingResultCard::Options options;
        options.selected = index == chosen;
        options.withShadow = true;
        options.textScaleCap = 1.0;
        options.textScale = scale_;
        auto* card = new GolfSwingResultCard(index + 1, swings[i], options, row);
        connect(card, &GolfSwingResultCard::tapped, this,
                [this, index] { provider_.setChosenSwingIndex(index); });
        rowLayout->addWidget(card);
        cards_.push_back(card);
    }
    list->setWidget(row);
    column.addWidget(list);
}

// Adds the metrics panel and the graph panel of the chosen swing side by side. Without a chosen
// swing nothing is added, and the pointers cleared by rebuild() stay null, which the accessors
// pass on.
void GolfSwingResultsPage::buildMetricsAndGraph(QVBoxLayout& column) {
    const std::shared_ptr<GolfSwingResult> swing = provider_.chosenSwing();
    if (!swing)
        return;
    const auto texts = AppLocalizations::of();
    metricsAndGraph_ = new QWidget;
    metricsAndGraph_->setObjectName(QStringLiteral("golf_metrics_and_graph"));
    auto* stackLayout = new QVBoxLayout(metricsAndGraph_);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    metricsRow_ = new QWidget(metricsAndGraph_);
    auto* row = new QHBoxLayout(metricsRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    // Metrics panel: title, table, divider, discard button.
    auto* metrics = new OvBox(metricsRow_);
    metrics->setObjectName(QStringLiteral("golf_metrics_panel"));
    metricsPanel_ = metrics;
    auto* metricsColumn = new QVBoxLayout(metrics);
    metricsColumn->setContentsMargins(14, 14, 14, 14 + metrics->contentsMargins().bottom());
    metricsColumn->setSpacing(10);
    metricsColumn->addWidget(
        golfPageLabel(golfPageText(texts->golfSwingMetrics()), 16, AppTheme::text, 600));
    metricsColumn->addWidget(metricsTable(*swing));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,30);"));
    metricsColumn->addWidget(divider);
    // Read once for the whole build: the button's text, icon and colour, the fading and the
    // overlay must agree. The handlers look at the record itself again.
    const bool archived = swing->isArchived;
    discard_ = new QPushButton(
        golfPageText(archived ? texts->golfRestoreSwing() : texts->golfDiscardSwing()));
    discard_->setObjectName(QStringLiteral("golf_discard_swing"));
    discard_->setIcon(MaterialIcons::icon(
        archived ? QStringLiteral("restore") : QStringLiteral("delete"), 16, Qt::white));
    discard_->setFixedHeight(40);
    discard_->setFont(AppTheme::font(13, 500));
    QColor background = QColor::fromRgba(archived ? restoreColor : discardColor);
    background.setAlphaF(archived ? 0.6F : 0.5F);
    discard_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                       " border-radius: 6px; }")
            .arg(background.name(QColor::HexArgb)));
    // A weak pointer, so that a button does not keep a swing alive that the provider has dropped;
    // a click then does nothing. As the record is shared, flipping its flag is enough for others
    // to see it, and the notification has to come after the flip so that listeners read the new
    // state.
    std::weak_ptr<GolfSwingResult> weak = swing;
    LiveGolfSwingProvider* provider = &provider_;
    connect(discard_, &QPushButton::clicked, this, [weak, provider] {
        if (const auto edited = weak.lock()) {
            edited->isArchived = !edited->isArchived;
            provider->notifyRecordsChanged();
        }
    });
    metricsColumn->addWidget(discard_);
    metricsColumn->addStretch(1);
    // The stretch factors 2 here and 3 for the graph share the width left after the gap, as far as
    // the panels' size limits allow: at 1050, 1036 remains, about 414 for the metrics and 622 for
    // the graph.
    row->addWidget(metrics, 2);

    // Graph panel.
    auto* graphBox = new OvBox(metricsRow_);
    graphBox->setObjectName(QStringLiteral("golf_graph_panel"));
    graphPanel_ = graphBox;
    graphBox->setMinimumHeight(minGraphHeight);
    graphBox->setMaximumHeight(maxGraphHeight);
    auto* graphColumn = new QVBoxLayout(graphBox);
    graphColumn->setContentsMargins(6, 6, 6, 6 + graphBox->contentsMargins().bottom());
    // Missing raw data and a recording with no samples are treated alike: a text fills the panel
    // and graph_ stays null.
    if (!swing->rawData() || swing->rawData()->sampleCount() == 0) {
        auto* none = golfPageLabel(QString::fromLatin1(noPlotDataText), 14, 0xFF92959C);
        none->setObjectName(QStringLiteral("golf_no_plot_data"));
        none->setAlignment(Qt::AlignCenter);
        graphColumn->addWidget(none);
    } else {
        graph_ = new GolfSwingGraphWidget(swing, settings_.selectedUnit(), graphBox);
        // The new widget knows nothing of the earlier selection, so it is set here; the first one
        // starts with torque.
        graph_->selectGraph(graphType_);
        graphColumn->addWidget(graph_);
    }
    row->addWidget(graphBox, 3);
    stackLayout->addWidget(metricsRow_);

    // The fading and the mouse block are put on the inner row, not on metricsAndGraph_, because
    // both reach all children. The overlay is created on the outer widget, so it stays fully
    // visible and clickable. The row's own restore button no longer takes clicks, which leaves
    // restoring by mouse to the overlay.
    if (archived) {
        auto* effect = new QGraphicsOpacityEffect(metricsRow_);
        effect->setOpacity(discardedOpacity);
        metricsRow_->setGraphicsEffect(effect);
        metricsRow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    overlay_ = new DiscardedOverlay(
        metricsAndGraph_, archived,
        [weak, provider] {
            if (const auto edited = weak.lock()) {
                // Set to false instead of flipped, so that a repeated call cannot discard the
                // swing again.
                edited->isArchived = false;
                provider->notifyRecordsChanged();
            }
        },
        golfPageText(texts->golfSwingDiscarded()), golfPageText(texts->golfRestoreSwing()));
    column.addWidget(metricsAndGraph_);
}

// Builds the rows and, along with them, fills valueTexts_, which rebuild() has emptied. Each row
// appends its value as it is made, so the list has the same order as the screen, with handedness
// first.
QWidget* GolfSwingResultsPage::metricsTable(const GolfSwingResult& swing) {
    const auto texts = AppLocalizations::of();
    auto* table = new OvBox(nullptr, false, AppTheme::surface, 8);
    table->setObjectName(QStringLiteral("golf_metrics_table"));
    auto* column = new QVBoxLayout(table);
    column->setContentsMargins(10, 4, 10, 4);
    column->setSpacing(0);

    // The border rule is tied to the object name, because a rule without a selector would also
    // apply to the labels inside the row. The row marked as last gets neither name nor border.
    auto addRow = [&](QWidget* rowWidget, bool last) {
        if (!last) {
            rowWidget->setObjectName(QStringLiteral("golf_metric_row"));
            rowWidget->setStyleSheet(QStringLiteral(
                "#golf_metric_row { border-bottom: 1px solid rgba(255,255,255,20); }"));
        }
        column->addWidget(rowWidget);
    };

    // Handedness first.
    auto* handed = new QWidget;
    auto* handedRow = new QHBoxLayout(handed);
    handedRow->setContentsMargins(0, 8, 0, 8);
    auto* icon = new QLabel;
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("golf_course"), 16, Qt::white));
    handedRow->addWidget(icon);
    handedRow->addWidget(golfPageLabel(golfPageText(texts->golfHandedness()), 13, AppTheme::text));
    handedRow->addStretch(1);
    const QString handedness = golfPageText(
        swing.plotAnnotations.isRightHanded ? texts->golfRightHanded() : texts->golfLeftHanded());
    auto* handedValue = golfPageLabel(handedness, 13, AppTheme::text, 600);
    handedValue->setObjectName(QStringLiteral("golf_handedness"));
    handedRow->addWidget(handedValue);
    valueTexts_.append(handedness);
    addRow(handed, false);

    const std::size_t count = std::size(kGolfMetricOrder);
    for (std::size_t i = 0; i < count; ++i) {
        const Metric* metric = swing.metricTable.metricByKey(kGolfMetricOrder[i]);
        // A metric the swing lacks is left out altogether, unlike one that is present without a
        // value, which keeps its row and shows a question mark.
        if (!metric)
            continue;
        auto* rowWidget = new QWidget;
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(6);
        // Created empty because the text can be shortened only once the label has its font to
        // measure with. Names wider than 170 pixels end in an ellipsis, with the full name in the
        // tooltip. The ignored size policy keeps a long name from widening the row.
        auto* name = golfPageLabel(QString(), 13, 0xB3FFFFFF);
        name->setMinimumWidth(40);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        const QString fullName = QString::fromStdString(metric->name);
        name->setText(QFontMetrics(name->font()).elidedText(fullName, Qt::ElideRight, 170));
        name->setToolTip(fullName);
        row->addWidget(name, 1);
        const auto value = metric->convertedValue();
        const QString valueText =
            value ? displayNumber(*value, static_cast<int>(metric->decimalRepresentation()))
                  : QStringLiteral("?");
        valueTexts_.append(valueText);
        row->addWidget(golfPageLabel(valueText, 13, AppTheme::text, 600));
        auto* unit = golfPageLabel(QString::fromStdString(metric->unit()), 11, 0xB3FFFFFF);
        // A fixed width, as units differ in length and the values would otherwise not line up from
        // row to row.
        unit->setFixedWidth(30);
        row->addWidget(unit);
        auto* help = new QLabel;
        help->setFixedSize(16, 16);
        if (!metric->explanation.empty()) {
            help->setPixmap(MaterialIcons::pixmap(QStringLiteral("help_outline"), 14,
                                                  QColor(255, 255, 255, 120)));
            ConstrainedTooltip::Options options;
            options.maxWidth = 250;
            // The tooltip wraps the icon.
            row->addWidget(new ConstrainedTooltip(help, QString::fromStdString(metric->explanation),
                                                  clock_, options));
        } else {
            // An empty space of the icon's width keeps the columns aligned.
            row->addWidget(help);
        }
        addRow(rowWidget, i + 1 == count);
    }
    return table;
}

}  // namespace vg

#include "moc_golf_swing_results_page.cpp"
