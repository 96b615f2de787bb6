/*
 * Shows the jumps held by a shared results source and writes the user's edits back to the records.
 * The view rebuilds its content when the source, the favourites or the settings change, and stops
 * early at an error, an empty list or a missing chosen jump. Otherwise it stacks the card strip, a
 * stance picker for single-plate jumps and the details under a discard overlay. A tap on a card
 * goes to the source as a choice or a comparison toggle, whereas edits change the record directly
 * and then call notifyRecordsChanged. Those callbacks hold the source by raw pointer, so it must
 * outlive the view, and the record weakly.
 */
#include "results/jump_analysis_result_view.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "account/favorite_metrics_provider.h"
#include "account/user_settings_provider.h"
#include "core/number_format.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "results/jump_result_details.h"
#include "widgets/app_theme.h"
#include "widgets/discarded_overlay.h"
#include "widgets/stance_picker.h"
#include "widgets/tag_trial_dropdown.h"

namespace vg {

namespace {

constexpr double kPlainCardWidth = 110;
constexpr double kPlainCardHeight = 88;
// Empty space to the right of the drawn card but inside the widget; it separates neighbours in the
// strip, whose layout spacing is 0.
constexpr int kPlainCardMargin = 14;

QString viewText(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

PlainJumpCard::PlainJumpCard(std::shared_ptr<const SingleJumpResult> jump,
                             const JumpCardOptions& options, QWidget* parent)
    : QWidget(parent),
      jump_(std::move(jump)),
      options_(options),
      scale_(std::clamp(1.0, 1.0, std::max(1.0, options.maxTextScale))) {
    setObjectName(QStringLiteral("plain_jump_card"));
    // Only the card itself is scaled, not the margin: at scale 1 the widget is 110 + 14 = 124 wide
    // and 88 high.
    setFixedSize(qRound(kPlainCardWidth * scale_) + kPlainCardMargin,
                 qRound(kPlainCardHeight * scale_));
}

// Paints in layers: fill, border, text, then the shade of an archived jump, which therefore
// darkens the text as well.
void PlainJumpCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For a 124 × 88 widget this is 108 × 86. The 1 pixel inset leaves room for the border, as a
    // stroke is centred on its outline: a 1.5 wide pen reaches 0.75 outwards.
    const QRectF card(1, 1, width() - kPlainCardMargin - 2, height() - 2);
    QColor fill = QColor::fromRgba(0xFF354150);
    QColor border = QColor::fromRgba(0xFF92959C);
    double borderWidth = 0;
    // The order sets the priority: selected for comparison wins over not selectable, so a selected
    // card keeps its full colour even when it can't be selected. A width left at 0 means no
    // border.
    if (options_.comparisonMode && options_.selectedForComparison) {
        border = QColor::fromRgba(0xFFF4743B);
        borderWidth = 2.5;
    } else if (options_.comparisonMode && !options_.canBeSelected) {
        fill.setAlphaF(0.4);
        border.setAlphaF(0.3);
        borderWidth = 1.5;
    } else if (options_.chosen) {
        borderWidth = 1.5;
    }
    QPainterPath path;
    path.addRoundedRect(card, 10, 10);
    painter.fillPath(path, fill);
    if (borderWidth > 0)
        painter.strokePath(path, QPen(border, borderWidth));
    // Without a jump the card stays a blank filled shape.
    if (!jump_)
        return;
    const auto texts = CloudModelsLocalizations::of();
    QString title =
        viewText(JumpTypePresentation::toShortString(jump_->plotAnnotations.jumpType(), *texts));
    // The stance is added only for one-sided jumps; just the stance is put in lower case, not the
    // type.
    if (jump_->stance() != Stance::DUAL)
        title +=
            QStringLiteral(" - ") +
            viewText(StancePresentation::toPrettyString(jump_->stance(), texts.get())).toLower();
    // "jump_height_ni" is preferred, and "jump_height_ft" is used when it has no raw value.
    const Metric& height = jump_->metricTable.field("jump_height_ni").rawValue
                               ? jump_->metricTable.field("jump_height_ni")
                               : jump_->metricTable.field("jump_height_ft");
    const QString heightText =
        height.convertedValue() ? viewText(height.valueToString()) : QStringLiteral("0");
    // Comparing addresses tells which of the two fields was picked above, so the suffix matches
    // the value shown.
    const QString method = &height == &jump_->metricTable.field("jump_height_ni")
                               ? QStringLiteral(" ni")
                               : QStringLiteral(" ft");
    // Applies to everything painted from here on, including the archived shade: its alpha of 77 of
    // 255, about 30%, drops to about 15% on a card that can't be selected.
    painter.setOpacity(options_.comparisonMode && !options_.canBeSelected ? 0.5 : 1.0);
    painter.setPen(QColor::fromRgba(AppTheme::text));
    painter.setFont(AppTheme::font(13, 700));
    // The title, height and order number each get about a third of the card. With a card height of
    // 86 the title spans y 9 to 29.7, the height 29.7 to 58.3 and the number 58.3 to 83.
    painter.drawText(card.adjusted(4, 8, -4, -card.height() * 2 / 3), Qt::AlignCenter, title);
    painter.setFont(AppTheme::font(13, 500));
    painter.drawText(card.adjusted(4, card.height() / 3, -4, -card.height() / 3), Qt::AlignCenter,
                     heightText + method);
    if (options_.comparisonOrder) {
        painter.setFont(AppTheme::font(11, 700));
        painter.drawText(card.adjusted(4, card.height() * 2 / 3, -4, -4), Qt::AlignCenter,
                         QStringLiteral("#%1").arg(*options_.comparisonOrder));
    }
    if (jump_->isArchived)
        painter.fillPath(path, QColor(0, 0, 0, 77));
}

JumpPickerToggler::JumpPickerToggler(const JumpResultsServices& services, QWidget* parent)
    : QScrollArea(parent), services_(services) {
    setObjectName(QStringLiteral("jump_picker_toggler"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 12, 20, 6);
    // These connections aren't queued, unlike those of JumpAnalysisResultView, so on the same
    // thread the strip is already up to date when the emitting call returns.
    connect(&services_.source, &JumpResultsSource::changed, this, &JumpPickerToggler::rebuild);
    connect(&services_.settings, &UserSettingsProvider::changed, this, &JumpPickerToggler::rebuild);
    rebuild();
}

// Builds a complete new strip, with one card for each jump. The two lists are cleared first
// because their cards are deleted together with the old strip; afterwards cards_[i] and
// options_[i] both describe jump i.
void JumpPickerToggler::rebuild() {
    cards_.clear();
    options_.clear();
    JumpResultsSource& source = services_.source;
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("jump_picker_strip"));
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto& jumps = source.jumpResults();
    for (int i = 0; i < static_cast<int>(jumps.size()); ++i) {
        JumpCardOptions options;
        options.unit = services_.settings.selectedJumpHeightUnit();
        // No card is marked as chosen in comparison mode, where the highlight belongs to the
        // selected cards.
        options.chosen = !source.comparisonMode() && i == source.chosenJumpIndex();
        options.withShadow = true;
        options.comparisonMode = source.comparisonMode();
        options.selectedForComparison = source.isSelectedForComparison(i);
        options.canBeSelected = source.canSelectForComparison(i);
        options.comparisonOrder = source.getComparisonSelectionOrder(i);
        options.maxTextScale = 1.0;
        // A card factory, when set, replaces the plain card. Its widgets get the same index
        // property and event filter, so taps work alike for both.
        QWidget* card = services_.makeCard
                            ? services_.makeCard(jumps[static_cast<std::size_t>(i)], options)
                            : new PlainJumpCard(jumps[static_cast<std::size_t>(i)], options);
        // eventFilter reads this property to learn which jump was tapped; a widget without it is
        // not treated as a card.
        card->setProperty("jumpIndex", i);
        card->setCursor(Qt::PointingHandCursor);
        card->installEventFilter(this);
        row->addWidget(card, 0, Qt::AlignTop);
        cards_.push_back(card);
        options_.push_back(options);
    }
    row->addStretch(1);
    setWidget(content_);  // deletes the previous strip
    setVisible(!jumps.empty());
    const int bar = horizontalScrollBar()->sizeHint().height();
    // The scroll bar's height is added to the 88 of the cards so that the bar gets room of its
    // own, and it is reserved even while no bar is needed.
    setFixedHeight(stripHeight + bar);
}

// Turns a left-button release on a card into tapCard. Everything else must go on to the base
// class, because QScrollArea uses the same filter to follow size changes of its content.
bool JumpPickerToggler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QVariant index = watched->property("jumpIndex");
            if (index.isValid()) {
                // The strip is rebuilt by the tap; leave the card's own event first.
                const int value = index.toInt();
                // The index is captured by value, as the card may be gone when the call runs. With
                // this as the context object, Qt drops the call if the strip is destroyed first.
                QMetaObject::invokeMethod(
                    this, [this, value] { tapCard(value); }, Qt::QueuedConnection);
                // The event ends here, so the card's own release handler doesn't run.
                return true;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// Changes only the source; the strip gets its new look from the rebuild that follows the source's
// changed signal.
void JumpPickerToggler::tapCard(int index) {
    JumpResultsSource& source = services_.source;
    if (source.comparisonMode())
        source.toggleJumpForComparison(index);
    else
        source.setChosenJumpIndex(index);
}

JumpAnalysisResultView::JumpAnalysisResultView(const JumpResultsServices& services, QWidget* parent)
    : QWidget(parent), services_(services), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("jump_analysis_result_view"));
    layout_->setContentsMargins(0, 0, 0, 0);
    // Queued, because a change can start in a handler of a widget inside this view; the rebuild
    // then waits until control is back in the event loop.
    connect(&services_.source, &JumpResultsSource::changed, this, &JumpAnalysisResultView::rebuild,
            Qt::QueuedConnection);
    connect(&services_.favourites, &FavoriteMetricsProvider::changed, this,
            &JumpAnalysisResultView::rebuild, Qt::QueuedConnection);
    connect(&services_.settings, &UserSettingsProvider::changed, this,
            &JumpAnalysisResultView::rebuild, Qt::QueuedConnection);
    rebuild();
}

// Replaces everything below the layout. All part pointers are cleared first, so after an early
// return the accessors give null for whatever wasn't built.
void JumpAnalysisResultView::rebuild() {
    if (content_ != nullptr) {
        content_->hide();
        // Deferred deletion lets any widget of the old content that is still handling an event
        // finish; hiding it keeps old and new from showing together.
        content_->deleteLater();
    }
    message_ = nullptr;
    picker_ = nullptr;
    stancePicker_ = nullptr;
    details_ = nullptr;
    overlay_ = nullptr;
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    layout_->addWidget(content_);
    JumpResultsSource& source = services_.source;

    // Checked before the list, so an error is shown even if there are jumps.
    if (const std::optional<std::string> error = source.errorText()) {
        message_ = new QLabel(viewText(AppLocalizations::of()->jumpAnalysisError(*error)));
        message_->setObjectName(QStringLiteral("jump_analysis_error"));
        message_->setAlignment(Qt::AlignCenter);
        message_->setWordWrap(true);
        message_->setFont(AppTheme::font(16, 500));
        message_->setStyleSheet(QStringLiteral("color: #E57373;"));
        column->addWidget(message_);
        return;
    }
    if (source.jumpResults().empty()) {
        message_ = new QLabel(viewText(AppLocalizations::of()->noResultsToShow()));
        message_->setObjectName(QStringLiteral("no_results"));
        message_->setAlignment(Qt::AlignCenter);
        message_->setFont(AppTheme::font(18, 500));
        column->addWidget(message_);
        return;
    }
    const JumpResultsSource::Jump jump = source.chosenPlateResults();
    // There are jumps but none to show: the content stays empty, without a message or a strip.
    if (!jump)
        return;

    picker_ = new JumpPickerToggler(services_);
    column->addWidget(picker_);
    if (jump->singlePlate) {
        JumpResultsSource* sourcePointer = &source;
        // A weak pointer keeps the callback from prolonging the record's life; if the record is
        // gone by the time of the pick, nothing is changed and no notification is sent.
        std::weak_ptr<SingleJumpResult> weak = jump;
        stancePicker_ = new StancePicker(jump->stance(), [sourcePointer, weak](Stance stance) {
            if (const auto edited = weak.lock()) {
                edited->plotAnnotations.setStanceValueString(toJson(stance));
                sourcePointer->notifyRecordsChanged();
            }
        });
        stancePicker_->setObjectName(QStringLiteral("jump_stance_picker"));
        column->addWidget(stancePicker_, 0, Qt::AlignLeft);
    }
    column->addSpacing(12);

    auto* stack = new QWidget;
    stack->setObjectName(QStringLiteral("jump_details_stack"));
    auto* stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    JumpResultsSource* sourcePointer = &source;
    std::weak_ptr<SingleJumpResult> weak = jump;
    const TagsProvider* library = &services_.tags.tags;
    // The lambdas are matched to the fields of Callbacks by position: tags, armswing, discard.
    // Each one edits the record first and notifies after, so that listeners read the new state.
    JumpResultDetails::Callbacks callbacks{
        [sourcePointer, weak, library](const std::vector<std::string>& choice) {
            if (const auto edited = weak.lock()) {
                // The new tags are worked out from the library, the record's present tags and the
                // choice, and read when the callback runs rather than when the view was built.
                edited->tags = withTagChoice(*library, edited->tags, choice);
                sourcePointer->notifyRecordsChanged();
            }
        },
        [sourcePointer, weak](bool armswing) {
            if (const auto edited = weak.lock()) {
                edited->withArmswing = armswing;
                sourcePointer->notifyRecordsChanged();
            }
        },
        [sourcePointer, weak] {
            if (const auto edited = weak.lock()) {
                // Discarding only sets a flag, so the jump stays in the list and the overlay below
                // can restore it.
                edited->isArchived = true;
                sourcePointer->notifyRecordsChanged();
            }
        }};
    details_ = new JumpResultDetails(services_, jump, callbacks);
    stackLayout->addWidget(details_);
    // A discarded jump is dimmed to 0.3 and its details ignore the mouse, so they can't be edited
    // by mouse until the jump is restored. setGraphicsEffect hands the effect to the widget.
    if (jump->isArchived) {
        auto* effect = new QGraphicsOpacityEffect(details_);
        effect->setOpacity(discardedOpacity);
        details_->setGraphicsEffect(effect);
        details_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const auto texts = CloudModelsLocalizations::of();
    // Gets the stack instead of the details, which keeps it out of the dimming and the mouse block
    // above. It is also created for jumps that aren't discarded, with the flag false.
    overlay_ = new DiscardedOverlay(
        stack, jump->isArchived,
        [sourcePointer, weak] {
            if (const auto edited = weak.lock()) {
                edited->isArchived = false;
                sourcePointer->notifyRecordsChanged();
            }
        },
        viewText(texts->jumpDiscarded()), viewText(texts->restoreTrial()), overlayTop);
    column->addWidget(stack);
    // Takes the spare height, so the parts above stay together at the top.
    column->addStretch(1);
}

}  // namespace vg

#include "moc_jump_analysis_result_view.cpp"
