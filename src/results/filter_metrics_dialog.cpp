#include "results/filter_metrics_dialog.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "account/favorite_metrics_provider.h"
#include "account/user_settings_provider.h"
#include "core/errors.h"
#include "core/isometric_metric_table.h"
#include "core/isometric_trial.h"
#include "core/jump_metric_table.h"
#include "core/metric.h"
#include "core/metric_laterality.h"
#include "core/number_format.h"
#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/preferences_store.h"
#include "platform/run_detached.h"
#include "widgets/app_theme.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/dialog_body.h"
#include "widgets/elided_label.h"
#include "widgets/info_icon_button.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/untoggle_all_btn.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// Whether the trial's chosen table holds a value for the 100-ms force; a table without it
// was never filled by an analysis, so the dialog lists an empty one instead.
bool trialHasForce100ms(const IsometricTrial* trial) {
    if (trial == nullptr)
        return false;
    const Metric* force = trial->chosenMetrics().getMetric("force_100ms");
    return force != nullptr && force->rawValue.has_value();
}

constexpr QRgb kFilterAmber = 0xFFFFC107;
constexpr double kFilterDimmedOpacity = 0.4;
// The opacity of the texts in the side and asymmetry columns.
constexpr double kFilterLateral = 0.7;
// A unit beside a value: white at 140 of 255.
constexpr QRgb kFilterUnitColour = 0x8CFFFFFF;
constexpr int kFilterUnitGap = 3;
// The room a name keeps at the least, and the most it asks for, before it is cut.
constexpr int kFilterNameMinimum = 90;
constexpr int kFilterNamePreferred = 240;
// The parts of a row beside its name and values: margins, star, info button, spacing.
constexpr int kFilterRowFixedParts = 8 + 18 + 6 + 6 + 24 + 8;
constexpr int kFilterColumnGap = 6;

QString filterText(const std::string& text) {
    return QString::fromStdString(text);
}

// What a row, its group and the dialog stand on, each painted by itself so that it is opaque to
// the painting system. The dialog opens over the results page, and its rounded corners let the
// page show through: a repaint of anything transparent in the dialog that stands on nothing opaque
// of its own repainted the page's part under it as well, charts and shadows included, and a
// keystroke that marked the groups cost tens of milliseconds for it. An opaque widget is
// repainted alone, with the transparent ones on it.
constexpr QRgb kFilterDialogFill = colors::dialog;
constexpr QRgb kFilterGroupFill = 0xFF2C3744;
// Over the dialog's colour: a group that holds matches.
constexpr QRgb kFilterGroupHighlight = qRgba(86, 206, 240, 25);
// Over its group's colour: a matching row.
constexpr QRgb kFilterRowHighlight = qRgba(86, 206, 240, 30);

// The colour of `top` laid over the opaque `bottom`.
QColor filterOver(QRgb top, const QColor& bottom) {
    const double alpha = qAlpha(top) / 255.0;
    const auto mix = [alpha](int up, int down) {
        return static_cast<int>(std::lround(up * alpha + down * (1.0 - alpha)));
    };
    return {mix(qRed(top), bottom.red()), mix(qGreen(top), bottom.green()),
            mix(qBlue(top), bottom.blue())};
}

QColor groupFill(bool highlighted) {
    return highlighted ? filterOver(kFilterGroupHighlight, QColor::fromRgba(kFilterDialogFill))
                       : QColor::fromRgba(kFilterGroupFill);
}

QColor rowFill(bool groupHighlighted, bool rowHighlighted) {
    const QColor group = groupFill(groupHighlighted);
    return rowHighlighted ? filterOver(kFilterRowHighlight, group) : group;
}

// The colour at the opacity.
QColor faded(QColor colour, double opacity) {
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

// A text of a metric's row, in its colour, or at 40 % while a search dims the row. The text
// reads its row's look when it is painted: a search repaints the row, and the texts on it with
// it. An opacity effect would look the same, but each effect paints by rendering its widget
// apart, and Qt walks the whole window's widgets for every such rendering; and a palette or a
// colour role of each text's own, switched for a search, sent every text of every row events
// twice a keystroke, which cost milliseconds too. An opaque text fills itself with the row's
// colour first and is repainted alone: for a text that changes without its row (the name is
// bolder for a favourite), which would else have everything under it painted again.
template <class Label>
class RowText final : public Label {
  public:
    RowText(const ConsolidatedMetricRow& row, const QString& text, const QColor& colour,
            double opacity, bool opaque)
        : Label(text),
          row_(row),
          shown_(faded(colour, opacity)),
          dimmed_(faded(colour, kFilterDimmedOpacity)),
          opaque_(opaque) {
        this->setTextFormat(Qt::PlainText);
        this->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }

  protected:
    // As QLabel draws a plain text, in the row's colours.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (opaque_)
            painter.fillRect(this->rect(), row_.backdrop());
        painter.setPen(row_.isDimmed() ? dimmed_ : shown_);
        const QString text = this->text();
        const bool leftToRight = !text.isRightToLeft();
        const int flags = QStyle::visualAlignment(leftToRight ? Qt::LeftToRight : Qt::RightToLeft,
                                                  this->alignment()) |
                          (leftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        painter.drawText(this->contentsRect(), flags, text);
    }

  private:
    const ConsolidatedMetricRow& row_;
    QColor shown_;
    QColor dimmed_;
    bool opaque_;
};

// Fills the widget with the colour in the role of its own palette, which makes it opaque.
void fillOpaque(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
    widget.setBackgroundRole(role);
    widget.setAutoFillBackground(true);
}

std::optional<QJsonObject> readExpansionEntry(PreferencesStore& store) {
    const std::optional<QString> text =
        store.getString(QString::fromLatin1(expandedMetricGroupsKey));
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error("unreadable open metric groups");
    return document.object();
}

}  // namespace

std::string metricGroupsContextKey(AnalysisType type, JumpType jumpType, Stance stance) {
    const std::string stanceWord = toString(stance);
    switch (type) {
        case AnalysisType::isometric:
            return "isometric_" + stanceWord;
        case AnalysisType::jump:
            return "jump_" + toJson(jumpType) + "_" + stanceWord;
        default:
            return name(type) + "_" + stanceWord;
    }
}

std::optional<bool> loadMetricGroupExpansion(PreferencesStore& store, const std::string& context,
                                             const std::string& groupName) {
    try {
        const std::optional<QJsonObject> entry = readExpansionEntry(store);
        if (!entry)
            return std::nullopt;
        const QJsonArray names = entry->value(filterText(context)).toArray();
        return names.contains(QJsonValue(filterText(groupName)));
    } catch (const std::exception&) {
        return false;
    }
}

void saveMetricGroupExpansion(PreferencesStore& store, const std::string& context,
                              const std::string& groupName, bool open) {
    try {
        QJsonObject entry = readExpansionEntry(store).value_or(QJsonObject());
        QJsonArray names;
        bool present = false;
        for (const QJsonValue& value : entry.value(filterText(context)).toArray()) {
            if (value.toString() == filterText(groupName)) {
                present = true;
                if (!open)
                    continue;
            }
            if (!names.contains(value))
                names.append(value);
        }
        if (open && !present)
            names.append(filterText(groupName));
        entry.insert(filterText(context), names);
        store.setString(QString::fromLatin1(expandedMetricGroupsKey),
                        QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
    } catch (const std::exception&) {
        // The open groups are a convenience: a failed write keeps the dialog as it is.
    }
}

void sortFilterRows(std::vector<ConsolidatedMetric>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ConsolidatedMetric& a, const ConsolidatedMetric& b) {
                         const bool aMissing = a.hasNullValues();
                         const bool bMissing = b.hasNullValues();
                         if (aMissing != bMissing)
                             return !aMissing;
                         // std::string compares bytes; UTF-16 code-unit order is kept for
                         // every text the definitions hold (no characters beyond the BMP).
                         return QString::fromStdString(a.displayName()) <
                                QString::fromStdString(b.displayName());
                     });
}

QString ConsolidatedMetricRow::cellText(const Metric* metric, bool isSI, AsymmetryFormula formula) {
    static const QString dash = QStringLiteral("\u2014");
    if (!metric)
        return dash;
    if (metric->key == "leg_stance")
        return filterText(metric->valueToString());
    if (metric->valueString && !metric->valueString->empty())
        return filterText(*metric->valueString);
    std::optional<double> value = metric->convertedValue();
    if (!value)
        return dash;
    if (isSI) {
        value = convertSymmetryIndex(value, formula);
        if (!value)
            return dash;
    }
    return filterText(formatForDisplay(*value, static_cast<int>(metric->decimalRepresentation())));
}

QFont ConsolidatedMetricRow::valueFont() {
    return AppTheme::font(12);
}

QFont ConsolidatedMetricRow::unitFont() {
    return AppTheme::font(10);
}

QString ConsolidatedMetricRow::cellUnit(const Metric* metric, const QString& shownValue) {
    // The unit only beside a number.
    const bool number = metric != nullptr && metric->key != "leg_stance" &&
                        !(metric->valueString && !metric->valueString->empty()) &&
                        shownValue != QStringLiteral("\u2014");
    return number ? filterText(metric->unit()) : QString();
}

int ConsolidatedMetricRow::cellWidth(const Metric* metric, bool isSI, AsymmetryFormula formula) {
    const QString value = cellText(metric, isSI, formula);
    const QString unit = cellUnit(metric, value);
    // Rounded up, and a pixel to spare: the labels measure in fractions of a pixel.
    int width =
        static_cast<int>(std::ceil(QFontMetricsF(valueFont()).horizontalAdvance(value))) + 1;
    if (!unit.isEmpty())
        width += kFilterUnitGap +
                 static_cast<int>(std::ceil(QFontMetricsF(unitFont()).horizontalAdvance(unit))) + 1;
    return width;
}

ConsolidatedMetricRow::ConsolidatedMetricRow(const ConsolidatedMetric& metric, bool isFavourite,
                                             bool withValues, bool showLateralityColumns,
                                             AsymmetryFormula formula,
                                             const std::vector<int>& columnWidths, Clock& clock,
                                             std::function<void(const std::string&)> onToggle,
                                             QWidget* parent)
    : QFrame(parent),
      key_(metricRowKey(metric)),
      name_(filterText(metric.displayName())),
      favourite_(isFavourite),
      onToggle_(std::move(onToggle)) {
    setObjectName(QStringLiteral("filter_row_") + filterText(key_));
    setCursor(Qt::PointingHandCursor);
    // It paints its backdrop itself, every pixel of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(6);
    star_ = new QLabel;
    star_->setObjectName(QStringLiteral("filter_star"));
    star_->setFixedSize(18, 18);
    row->addWidget(star_);
    // A long name gives way to the values: it is cut with "…", and its tooltip names it whole.
    const QColor text = palette().color(QPalette::WindowText);
    auto* name = new RowText<ElidedLabel>(*this, name_, text, 1.0, true);
    name->setObjectName(QStringLiteral("filter_name"));
    name->setMinimumWidth(0);
    nameLabel_ = name;
    showFavourite();
    // The name's explanation shows after the pointer rested on it for half a second.
    auto* named = new ConstrainedTooltip(
        name, filterText(metric.displayName() + ":\n" + metricRowExplanation(metric)), clock,
        {.maxWidth = 350, .waitDuration = nameTooltipWait});
    named->setObjectName(QStringLiteral("filter_name_tooltip"));
    named->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(named, 1);
    if (withValues) {
        std::size_t column = 0;
        auto addCell = [&](const Metric* variant, bool lateral, bool isSI) {
            auto* cell = new QWidget;
            cell->setObjectName(QStringLiteral("filter_value_cell"));
            auto* cellRow = new QHBoxLayout(cell);
            cellRow->setContentsMargins(0, 0, 0, 0);
            cellRow->setSpacing(kFilterUnitGap);
            const double opacity = lateral || isSI ? kFilterLateral : 1.0;
            auto* value =
                new RowText<QLabel>(*this, cellText(variant, isSI, formula), text, opacity, false);
            value->setObjectName(QStringLiteral("filter_value"));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setFont(valueFont());
            cellRow->addWidget(value, 1);
            const QString unit = cellUnit(variant, value->text());
            QLabel* unitLabel = nullptr;
            if (!unit.isEmpty()) {
                unitLabel = new RowText<QLabel>(*this, unit, QColor::fromRgba(kFilterUnitColour),
                                                opacity, false);
                unitLabel->setObjectName(QStringLiteral("filter_unit"));
                unitLabel->setFont(unitFont());
                cellRow->addWidget(unitLabel);
            }
            // The column is as wide as its widest cell: a number is never cut.
            const int width = column < columnWidths.size() ? columnWidths[column]
                                                           : cellWidth(variant, isSI, formula);
            cell->setFixedWidth(std::max(width, cellWidth(variant, isSI, formula)));
            ++column;
            row->addWidget(cell);
            cells_.push_back({value, unitLabel});
        };
        addCell(metric.base, false, false);
        if (showLateralityColumns) {
            addCell(metric.left, true, false);
            addCell(metric.right, true, false);
            addCell(metric.symmetryIndex, false, true);
        }
    }
    row->addWidget(new InfoIconButton(filterText(metricRowExplanation(metric)), clock));
}

void ConsolidatedMetricRow::setGroupHighlighted(bool highlighted) {
    if (highlighted == groupHighlighted_)
        return;
    groupHighlighted_ = highlighted;
    showSearchState();
}

QColor ConsolidatedMetricRow::backdrop() const {
    return rowFill(groupHighlighted_, isHighlighted());
}

void ConsolidatedMetricRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), groupFill(groupHighlighted_));
    if (!isHighlighted())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backdrop());
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void ConsolidatedMetricRow::setSearch(const QString& searchQuery) {
    const bool searching = !searchQuery.isEmpty();
    const bool matches = metricNameMatchesSearch(name_, searchQuery);
    if (searching == searching_ && matches == matches_)
        return;
    const bool wasHighlighted = isHighlighted();
    const bool wasDimmed = isDimmed();
    searching_ = searching;
    matches_ = matches;
    if (isHighlighted() != wasHighlighted || isDimmed() != wasDimmed)
        showSearchState();
}

void ConsolidatedMetricRow::setFavourite(bool favourite) {
    if (favourite == favourite_)
        return;
    favourite_ = favourite;
    showFavourite();
}

void ConsolidatedMetricRow::showFavourite() {
    star_->setPixmap(MaterialIcons::pixmap(
        favourite_ ? QStringLiteral("star") : QStringLiteral("star_border"), 18,
        favourite_ ? QColor::fromRgba(kFilterAmber) : QColor(255, 255, 255, 90)));
    nameLabel_->setFont(AppTheme::font(13, favourite_ ? 400 : 300));
}

void ConsolidatedMetricRow::showSearchState() {
    // The texts read the row's look as they are painted: the row repaints those that stand on
    // it, and the name, which is opaque, repaints itself.
    update();
    nameLabel_->update();
}

QStringList ConsolidatedMetricRow::valueTexts() const {
    QStringList texts;
    for (const Cell& cell : cells_)
        texts << cell.value->text();
    return texts;
}

void ConsolidatedMetricRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !key_.empty() && onToggle_)
        onToggle_(key_);
}

MetricGroupAccordion::MetricGroupAccordion(QString name, QString trailing, bool expanded,
                                           QWidget* body, int rows,
                                           std::function<void(bool)> onExpansion, QWidget* parent)
    : QFrame(parent),
      name_(std::move(name)),
      expanded_(expanded),
      body_(body),
      onExpansion_(std::move(onExpansion)) {
    setObjectName(QStringLiteral("metric_group"));
    // It paints its frame, and the dialog's colour around its rounded corners, itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
    // The room of the frame's line. It stays as it is when the thicker line of a highlight is
    // drawn: a group a pixel higher could bring in the list's scroll bar, and every group and
    // row would be laid out and painted anew.
    setContentsMargins(1, 1, 1, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);
    auto* headerRow = new QHBoxLayout;
    header_ = new QToolButton;
    header_->setObjectName(QStringLiteral("metric_group_header"));
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setAutoRaise(true);
    header_->setFont(AppTheme::font(14, 600));
    header_->setCursor(Qt::PointingHandCursor);
    trailing_ = new QLabel(trailing);
    trailing_->setObjectName(QStringLiteral("metric_group_counts"));
    trailing_->setFont(AppTheme::font(12));
    headerRow->addWidget(header_, 1, Qt::AlignLeft);
    headerRow->addWidget(trailing_);
    column->addLayout(headerRow);
    column->addWidget(body_);
    connect(header_, &QToolButton::clicked, this, [this] {
        setExpanded(!expanded_);
        if (onExpansion_)
            onExpansion_(expanded_);
    });
    setExpanded(expanded_);
    // The header is as wide as its widest title from the start, measured with its icon and
    // every count of matches it can show: a header that grew or shrank with the count had the
    // window repainted from its bottom in its place, the results page under the dialog included.
    int widest = 0;
    for (int matches = 1; matches <= std::max(rows, 1); ++matches) {
        header_->setText(titleFor(matches));
        widest = std::max(widest, header_->sizeHint().width());
    }
    header_->setMinimumWidth(widest);
    showSearchMatches();
    showHighlight();
}

void MetricGroupAccordion::setSearchMatches(std::optional<int> matches) {
    if (matches == matches_)
        return;
    const bool wasHighlighted = matches_.has_value();
    matches_ = matches;
    showSearchMatches();
    if (matches_.has_value() != wasHighlighted)
        showHighlight();
    // Laid out now, before the list is painted: laid out later, the list would be painted
    // twice for one keystroke.
    layout()->activate();
}

QString MetricGroupAccordion::titleFor(std::optional<int> matches) const {
    QString title = name_;
    if (matches)
        title += QStringLiteral("  (%1 %2)")
                     .arg(*matches)
                     .arg(filterText(*matches == 1
                                         ? CloudModelsLocalizations::of()->metricGroupMatch()
                                         : CloudModelsLocalizations::of()->metricGroupMatches()));
    // A "&" in a group name is text, not a shortcut mark.
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void MetricGroupAccordion::showSearchMatches() {
    header_->setText(titleFor(matches_));
}

void MetricGroupAccordion::showHighlight() {
    const bool highlighted = matches_.has_value();
    // The header and the counts change with the search: each fills itself, and so is
    // repainted alone.
    fillOpaque(*header_, QPalette::Button, groupFill(highlighted));
    fillOpaque(*trailing_, QPalette::Window, groupFill(highlighted));
    QPalette counts = trailing_->palette();
    counts.setColor(QPalette::WindowText,
                    highlighted ? QColor::fromRgba(colors::accent) : QColor(255, 255, 255, 150));
    trailing_->setPalette(counts);
    update();
}

void MetricGroupAccordion::paintEvent(QPaintEvent*) {
    const bool highlighted = matches_.has_value();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kFilterDialogFill));
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = highlighted ? 1.5 : 1.0;
    painter.setPen(
        QPen(highlighted ? QColor::fromRgba(colors::accent) : QColor(255, 255, 255, 30), line));
    painter.setBrush(groupFill(highlighted));
    const double inset = line / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
}

void MetricGroupAccordion::setTrailingText(const QString& text) {
    trailing_->setText(text);
}

QString MetricGroupAccordion::title() const {
    return QString(header_->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString MetricGroupAccordion::trailingText() const {
    return trailing_->text();
}

void MetricGroupAccordion::setExpanded(bool expanded) {
    expanded_ = expanded;
    header_->setIcon(MaterialIcons::icon(
        expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 18, Qt::white));
    body_->setVisible(expanded);
}

FilterMetricsDialog::FilterMetricsDialog(const JumpResultsServices& services,
                                         AnalysisType analysisType, MetricsSubject subject,
                                         std::optional<JumpType> givenJumpType,
                                         std::optional<Stance> givenStance, QWidget* parent)
    : QFrame(parent),
      services_(services),
      analysisType_(analysisType),
      subject_(std::move(subject)),
      givenJumpType_(givenJumpType),
      givenStance_(givenStance) {
    if (analysisType != AnalysisType::jump && analysisType != AnalysisType::isometric)
        throw ArgumentError("Invalid analysis type: " + toString(analysisType) +
                            ". Expected AnalysisType.isometric or AnalysisType.jump.");
    if (analysisType == AnalysisType::jump && !subject_.jump)
        emptyTable_ = std::make_unique<JumpMetricTable>(effectiveJumpType(), effectiveStance());
    if (analysisType == AnalysisType::isometric && !trialHasForce100ms(subject_.trial.get()))
        emptyTable_ =
            std::make_unique<IsometricMetricTable>(givenStance.value_or(Stance::DUAL), false);
    setObjectName(QStringLiteral("filter_metrics_dialog"));
    // Its rounded background is painted, not styled: a style sheet on the dialog would style
    // every widget inside it, and a styled widget is repainted with what lies under it.
    setMaximumWidth(widthLimit);
    const auto texts = CloudModelsLocalizations::of();

    auto* column =
        DialogBody::fill(*this, QColor::fromRgba(kFilterDialogFill), QMargins(20, 10, 12, 16));
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("FilterMetricsCloseButton"));
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), 20, Qt::white));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this,
            [this] { services_.dialogs.closeDialog(QString::fromLatin1(dialogName)); });
    top->addWidget(close);
    column->addLayout(top);

    auto* head = new QHBoxLayout;
    auto* prefix = new QLabel(filterText(texts->metricsTableTogglePrefix()));
    auto* star = new QLabel;
    star->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("star"), 16, QColor::fromRgba(kFilterAmber)));
    auto* suffix = new QLabel(filterText(texts->metricsTableToggleSuffix()));
    head->addWidget(prefix);
    head->addWidget(star);
    head->addWidget(suffix);
    head->addStretch(1);
    head->addWidget(new UntoggleAllBtn(analysisType_, effectiveJumpType(), effectiveStance(),
                                       services_.favourites));
    column->addLayout(head);

    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("filter_search"));
    DialogBody::fillUnder(*search_, QColor::fromRgba(kFilterDialogFill));
    search_->setPlaceholderText(filterText(texts->searchMetricsHint()));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 16, Qt::white),
                       QLineEdit::LeadingPosition);
    clearSearch_ = new QToolButton;
    clearSearch_->setObjectName(QStringLiteral("filter_search_clear"));
    clearSearch_->setAutoRaise(true);
    DialogBody::fillUnder(*clearSearch_, QColor::fromRgba(kFilterDialogFill));
    showClearButton(false);
    connect(clearSearch_, &QToolButton::clicked, this, [this] { setSearch(QString()); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        searchQuery_ = text.toLower();
        showClearButton(!text.isEmpty());
        showSearch();
    });
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(clearSearch_);
    column->addLayout(searchRow);

    auto* chip = new QLabel(contextChipText());
    chip->setObjectName(QStringLiteral("filter_context_chip"));
    chip->setStyleSheet(
        QStringLiteral("background: #354150; border-radius: 10px; padding: 3px 10px;"));
    column->addWidget(chip, 0, Qt::AlignLeft);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows fit the dialog's width: the names give way, the values never do.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_ = scroll;
    listContent_ = new QWidget;
    // The list and its view fill themselves: moved groups repaint the list alone.
    for (QWidget* part : {static_cast<QWidget*>(scroll), scroll->viewport(), listContent_})
        fillOpaque(*part, QPalette::Window, QColor::fromRgba(kFilterDialogFill));
    DialogBody::fillUnderScrollBar(*scroll, QColor::fromRgba(kFilterDialogFill));
    list_ = new QVBoxLayout(listContent_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(6);
    scroll->setWidget(listContent_);
    column->addWidget(scroll, 1);

    connect(&services_.favourites, &FavoriteMetricsProvider::changed, this,
            &FilterMetricsDialog::showFavourites);
    buildList();
}

FilterMetricsDialog::~FilterMetricsDialog() = default;

JumpType FilterMetricsDialog::effectiveJumpType() const {
    if (subject_.jump)
        return subject_.jump->plotAnnotations.jumpType();
    return givenJumpType_.value_or(JumpType::cmj);
}

Stance FilterMetricsDialog::effectiveStance() const {
    if (subject_.jump)
        return subject_.jump->stance();
    if (subject_.trial)
        return subject_.trial->stance;
    return givenStance_.value_or(Stance::DUAL);
}

bool FilterMetricsDialog::showLateralityColumns() const {
    if (subject_.jump || subject_.trial)
        return subject_.showLateralityColumns();
    return effectiveStance() == Stance::DUAL;
}

std::string FilterMetricsDialog::contextKey() const {
    return metricGroupsContextKey(analysisType_, effectiveJumpType(), effectiveStance());
}

QString FilterMetricsDialog::contextChipText() const {
    const auto texts = CloudModelsLocalizations::of();
    const Stance stance = effectiveStance();
    if (analysisType_ == AnalysisType::isometric) {
        QString text = filterText(texts->isometricMetricsDialogTitle());
        if (subject_.trial && stance == Stance::LEFT)
            text += QStringLiteral(" - Left");
        else if (subject_.trial && stance == Stance::RIGHT)
            text += QStringLiteral(" - Right");
        return text;
    }
    QString text = filterText(toJson(effectiveJumpType())).toUpper();
    if (stance != Stance::DUAL)
        text += QStringLiteral(" - ") + filterText(texts->singleLegJumpLabel());
    return text;
}

const MetricTable& FilterMetricsDialog::table() const {
    if (emptyTable_)
        return *emptyTable_;
    if (analysisType_ == AnalysisType::jump)
        return subject_.jump->metricTable;
    return std::as_const(*subject_.trial).chosenMetrics();
}

MetricKeyList FilterMetricsDialog::favouriteKeys() const {
    if (analysisType_ == AnalysisType::isometric)
        return services_.favourites.selectedIsometricMetrics().selectedIsometricMetrics;
    return services_.favourites.jumpMetrics(effectiveJumpType(), effectiveStance());
}

void FilterMetricsDialog::toggle(const std::string& key) {
    if (analysisType_ == AnalysisType::isometric)
        services_.favourites.toggleSelectedIsometricMetric(key);
    else
        services_.favourites.toggleSelectedJumpMetric(key, effectiveJumpType(), effectiveStance());
}

void FilterMetricsDialog::setSearch(const QString& text) {
    search_->setText(text);
}

void FilterMetricsDialog::showClearButton(bool shown) {
    // The button is never hidden: one shown at the first letter and hidden at the last Backspace
    // had the window repainted from its bottom in its place, the results page under the dialog
    // included. Blank and disabled, it looks and acts as if it were not there.
    clearSearch_->setEnabled(shown);
    clearSearch_->setIcon(shown ? MaterialIcons::icon(QStringLiteral("close"), 16, Qt::white)
                                : QIcon());
}

std::vector<std::pair<std::string, std::vector<std::string>>> FilterMetricsDialog::listedGroups()
    const {
    return listed_;
}

void FilterMetricsDialog::buildList() {
    const auto texts = CloudModelsLocalizations::of();
    const MetricTable& metricTable = table();
    const MetricKeyList favourites = favouriteKeys();
    const bool laterality = showLateralityColumns();
    const bool withValues = subject_.jump || subject_.trial;
    const AsymmetryFormula formula = services_.settings.asymmetryFormula();
    const std::vector<ConsolidatedMetric> all = consolidateMetrics(metricTable.getAllMetrics());
    const std::string context = contextKey();
    QStringList headings;
    if (laterality) {
        headings << filterText(texts->total()) << filterText(texts->stanceLeftLabel())
                 << filterText(texts->stanceRightLabel()) << asymmetryColumnLabel(formula);
    } else {
        const Stance stance = effectiveStance();
        headings << filterText(stance == Stance::LEFT    ? texts->stanceLeftLabel()
                               : stance == Stance::RIGHT ? texts->stanceRightLabel()
                                                         : texts->total());
    }
    const std::vector<int> widths = withValues ? columnWidths(all, headings) : std::vector<int>{};
    int valuesWidth = 0;
    for (const int width : widths)
        valuesWidth += width + kFilterColumnGap;
    int widestName = 0;
    for (const ConsolidatedMetric& metric : all)
        widestName = std::max(widestName, QFontMetrics(AppTheme::font(13, 400))
                                              .horizontalAdvance(filterText(metric.displayName())));
    // The accordion's frame and the scroll bar around the rows.
    constexpr int kAround = 2 * 8 + 2 + 14;
    scroll_->setMinimumWidth(kFilterRowFixedParts + kFilterNameMinimum + valuesWidth + kAround);
    preferredListWidth_ = kFilterRowFixedParts + std::min(widestName + 2, kFilterNamePreferred) +
                          valuesWidth + kAround;
    updateGeometry();

    for (const MetricGroup& group : metricTable.metricGroups()) {
        std::vector<ConsolidatedMetric> rows;
        for (const ConsolidatedMetric& metric : all)
            if (metricRowGroupKey(metric) == group.key)
                rows.push_back(metric);
        if (rows.empty())
            continue;
        sortFilterRows(rows);

        auto* body = new QWidget;
        auto* bodyColumn = new QVBoxLayout(body);
        bodyColumn->setContentsMargins(0, 0, 0, 0);
        bodyColumn->setSpacing(1);
        auto* header = new QWidget;
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(8, 0, 8, 0);
        headerRow->setSpacing(kFilterColumnGap);
        // Boxes in place of the star and the info button, so the headings stand over their
        // columns (a spacer would take no spacing beside it).
        const auto placeOf = [](int width) {
            auto* box = new QWidget;
            box->setFixedSize(width, 1);
            return box;
        };
        headerRow->addWidget(placeOf(18));
        headerRow->addStretch(1);
        for (int i = 0; withValues && i < headings.size(); ++i) {
            auto* label = new QLabel(headings[i]);
            label->setObjectName(QStringLiteral("filter_column_heading"));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setFont(headingFont());
            label->setFixedWidth(widths[static_cast<std::size_t>(i)]);
            headerRow->addWidget(label);
        }
        headerRow->addWidget(placeOf(24));
        bodyColumn->addWidget(header);

        std::vector<std::string> keys;
        std::vector<ConsolidatedMetricRow*> groupRows;
        for (const ConsolidatedMetric& metric : rows) {
            const std::string key = metricRowKey(metric);
            keys.push_back(key);
            const bool isFavourite =
                std::find(favourites.begin(), favourites.end(), key) != favourites.end();
            auto* row = new ConsolidatedMetricRow(metric, isFavourite, withValues, laterality,
                                                  formula, widths, services_.clock,
                                                  [this](const std::string& k) { toggle(k); });
            rows_.push_back(row);
            groupRows.push_back(row);
            bodyColumn->addWidget(row);
        }
        // The open state: read once per dialog, then kept.
        auto known = expanded_.find(group.name);
        if (known == expanded_.end())
            known = expanded_
                        .emplace(group.name, loadMetricGroupExpansion(services_.preferences,
                                                                      context, group.name)
                                                 .value_or(false))
                        .first;
        const std::string groupName = group.name;
        auto* accordion = new MetricGroupAccordion(
            filterText(group.name), groupCounts(groupRows), known->second, body,
            static_cast<int>(groupRows.size()), [this, context, groupName](bool open) {
                expanded_[groupName] = open;
                saveMetricGroupExpansion(services_.preferences, context, groupName, open);
            });
        accordions_.push_back(accordion);
        groupRows_.push_back(std::move(groupRows));
        listed_.emplace_back(group.name, keys);
        list_->addWidget(accordion);
    }
    list_->addStretch(1);
}

void FilterMetricsDialog::showSearch() {
    const bool searching = !searchQuery_.isEmpty();
    for (std::size_t i = 0; i < accordions_.size(); ++i) {
        int matches = 0;
        for (ConsolidatedMetricRow* row : groupRows_[i]) {
            row->setSearch(searchQuery_);
            matches += row->matchesSearch() ? 1 : 0;
        }
        const bool marked = searching && matches > 0;
        for (ConsolidatedMetricRow* row : groupRows_[i])
            row->setGroupHighlighted(marked);
        accordions_[i]->setSearchMatches(marked ? std::optional(matches) : std::nullopt);
    }
    // The groups' new heights, before the list is painted.
    list_->activate();
}

void FilterMetricsDialog::showFavourites() {
    const MetricKeyList favourites = favouriteKeys();
    for (std::size_t i = 0; i < accordions_.size(); ++i) {
        for (ConsolidatedMetricRow* row : groupRows_[i])
            row->setFavourite(std::find(favourites.begin(), favourites.end(), row->key()) !=
                              favourites.end());
        accordions_[i]->setTrailingText(groupCounts(groupRows_[i]));
    }
}

QString FilterMetricsDialog::groupCounts(const std::vector<ConsolidatedMetricRow*>& rows) const {
    const auto texts = CloudModelsLocalizations::of();
    const auto favouriteCount =
        std::count_if(rows.begin(), rows.end(),
                      [](const ConsolidatedMetricRow* row) { return row->isFavourite(); });
    return QStringLiteral("%1 %2 \u00B7 %3 %4")
        .arg(favouriteCount)
        .arg(filterText(texts->metricGroupToggled()))
        .arg(rows.size())
        .arg(filterText(texts->metricGroupTotal()));
}

QFont FilterMetricsDialog::headingFont() {
    return AppTheme::font(11, 600);
}

std::vector<int> FilterMetricsDialog::columnWidths(const std::vector<ConsolidatedMetric>& all,
                                                   const QStringList& headings) const {
    const AsymmetryFormula formula = services_.settings.asymmetryFormula();
    const QFontMetricsF heading(headingFont());
    std::vector<int> widths;
    for (const QString& text : headings)
        widths.push_back(static_cast<int>(std::ceil(heading.horizontalAdvance(text))) + 1);
    for (const ConsolidatedMetric& metric : all) {
        const Metric* cells[] = {metric.base, metric.left, metric.right, metric.symmetryIndex};
        for (std::size_t i = 0; i < widths.size() && i < 4; ++i)
            widths[i] =
                std::max(widths[i], ConsolidatedMetricRow::cellWidth(cells[i], i == 3, formula));
    }
    return widths;
}

QSize FilterMetricsDialog::sizeHint() const {
    QSize hint = QFrame::sizeHint();
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    hint.setWidth(std::min(widthLimit, std::max(hint.width(), preferredListWidth_ + margins.left() +
                                                                  margins.right())));
    return hint;
}

void FilterMetricsDialog::paintEvent(QPaintEvent*) {
    DialogBody::paintRounded(*this, QColor::fromRgba(kFilterDialogFill), 12);
}

void openFilterMetricsDialog(const JumpResultsServices& services, const MetricsSubject& subject) {
    ViewDialogHost* dialogs = &services.dialogs;
    const AnalysisType type = subject.trial ? AnalysisType::isometric : AnalysisType::jump;
    DialogRequest request{QString::fromLatin1(FilterMetricsDialog::dialogName),
                          [services, subject, type]() -> QWidget* {
                              return new FilterMetricsDialog(services, type, subject);
                          },
                          true, QMargins(32, 32, 32, 32)};
    runDetached(
        [](ViewDialogHost* host, DialogRequest request) -> QCoro::Task<> {
            co_await host->openWidgetDialog(std::move(request));
        }(dialogs, std::move(request)),
        "FilterMetricsDialog", "Metric filter");
}

}  // namespace vg

#include "moc_filter_metrics_dialog.cpp"
