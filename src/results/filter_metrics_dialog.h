#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/consolidated_metric.h"
#include "core/selected_metrics.h"
#include "core/shared_enums.h"
#include "results/jump_results_services.h"
#include "results/metric_rows.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vg {

class FavoriteMetricsProvider;
class JumpMetricTable;
class MetricTable;
class PreferencesStore;
class UserSettingsProvider;

// The preferences entry of the open metric groups: a JSON object of context keys, each with
// the display names of the groups open there.
inline constexpr const char* expandedMetricGroupsKey = "expandedMetricGroupsKey";

// The context key of a filter dialog: "jump_sj_Left", "isometric_Dual", …
std::string metricGroupsContextKey(AnalysisType type, JumpType jumpType, Stance stance);
// Whether the group is stored as open in that context; none when the entry is absent, false
// when it cannot be read.
std::optional<bool> loadMetricGroupExpansion(PreferencesStore& store, const std::string& context,
                                             const std::string& groupName);
// Adds (open) or removes the group in the context's list and writes the entry back at once,
// so that quick changes of several groups all survive; failures are ignored.
void saveMetricGroupExpansion(PreferencesStore& store, const std::string& context,
                              const std::string& groupName, bool open);
// The rows of a group in dialog order: complete metrics before those with missing values,
// each part by display name in code-unit order.
void sortFilterRows(std::vector<ConsolidatedMetric>& rows);

// One consolidated metric of the dialog: star, name, the result's values and an info button;
// a tap anywhere toggles the favourite. While a search runs, a matching row is highlighted and
// the others are dimmed to 40 %. The row is built once; a search or a star only marks it anew.
class ConsolidatedMetricRow : public QFrame {
    Q_OBJECT

  public:
    // How long the pointer rests on the name before its explanation shows.
    static constexpr std::chrono::milliseconds nameTooltipWait{500};

    ConsolidatedMetricRow(const ConsolidatedMetric& metric, bool isFavourite, bool withValues,
                          bool showLateralityColumns, AsymmetryFormula formula,
                          const std::vector<int>& columnWidths, Clock& clock,
                          std::function<void(const std::string&)> onToggle,
                          QWidget* parent = nullptr);

    const std::string& key() const { return key_; }
    bool isFavourite() const { return favourite_; }
    // Whether the name holds every word of the search (every row does without one).
    bool matchesSearch() const { return matches_; }
    QStringList valueTexts() const;

    // `searchQuery` empty: no search, neither highlighted nor dimmed.
    void setSearch(const QString& searchQuery);
    // Whether a search that the name does not match fades the row's texts.
    bool isDimmed() const { return searching_ && !matches_; }
    // The colour the row's texts stand on: its group's, or a matching row's.
    QColor backdrop() const;
    // Whether the row's group holds matches of the search, and so the colour the row stands on.
    void setGroupHighlighted(bool highlighted);
    void setFavourite(bool favourite);

    // "—" for an absent metric or value, a text metric's text, else the number (asymmetry
    // converted to the formula) with the metric's decimals.
    static QString cellText(const Metric* metric, bool isSI, AsymmetryFormula formula);
    // The unit beside a shown value: only beside a number.
    static QString cellUnit(const Metric* metric, const QString& shownValue);
    // The width a value cell needs for its number and unit, whole.
    static int cellWidth(const Metric* metric, bool isSI, AsymmetryFormula formula);
    static QFont valueFont();
    static QFont unitFont();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // A value cell's labels; no unit beside a text or "—".
    struct Cell {
        QLabel* value;
        QLabel* unit;
    };

    bool isHighlighted() const { return searching_ && matches_; }
    void showFavourite();
    // Repaints the row and its texts in the look of its search and group.
    void showSearchState();

    std::string key_;
    QString name_;
    bool favourite_;
    bool matches_ = true;
    bool searching_ = false;
    bool groupHighlighted_ = false;
    QLabel* star_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    std::vector<Cell> cells_;
    std::function<void(const std::string&)> onToggle_;
};

// A collapsible metric group: its name (with the number of search matches), the counts of
// favourites and metrics, and when open a column header and one row per metric. Its open
// state is remembered per context in the preferences.
class MetricGroupAccordion : public QFrame {
    Q_OBJECT

  public:
    // `rows`: how many metrics the body lists, and so the most matches the title can count.
    MetricGroupAccordion(QString name, QString trailing, bool expanded, QWidget* body, int rows,
                         std::function<void(bool)> onExpansion, QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    QString title() const;
    QString trailingText() const;
    void setExpanded(bool expanded);
    // The number of rows a search matched; none (no search or no match): the plain name.
    // With a number the group is highlighted and its title counts the matches.
    void setSearchMatches(std::optional<int> matches);
    void setTrailingText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The header's text: the name, and the count of matches when there is one.
    QString titleFor(std::optional<int> matches) const;
    void showSearchMatches();
    void showHighlight();

    QString name_;
    bool expanded_;
    std::optional<int> matches_;
    QToolButton* header_;
    QLabel* trailing_;
    QWidget* body_;
    std::function<void(bool)> onExpansion_;
};

// Where the user chooses the favourite metrics of a jump or an isometric trial: every metric
// of the result by group, with stars, values, a search and a clear-all button. Every star is
// stored at once by the favourites provider; the dialog follows its changes.
class FilterMetricsDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "filter_metrics";
    QSize sizeHint() const override;
    static QFont headingFont();
    static constexpr int widthLimit = 1100;

    // `givenJumpType` and `givenStance` stand in when there is no result. Throws
    // std::invalid_argument for an analysis type other than jump and isometric.
    FilterMetricsDialog(const JumpResultsServices& services, AnalysisType analysisType,
                        MetricsSubject subject, std::optional<JumpType> givenJumpType = {},
                        std::optional<Stance> givenStance = {}, QWidget* parent = nullptr);
    ~FilterMetricsDialog() override;

    JumpType effectiveJumpType() const;
    Stance effectiveStance() const;
    bool showLateralityColumns() const;
    std::string contextKey() const;
    QString contextChipText() const;

    void setSearch(const QString& text);
    QLineEdit* searchField() const { return search_; }
    std::vector<MetricGroupAccordion*> accordions() const { return accordions_; }
    std::vector<ConsolidatedMetricRow*> rows() const { return rows_; }
    // The groups as listed: display name and the row keys in order.
    std::vector<std::pair<std::string, std::vector<std::string>>> listedGroups() const;
    // The table whose metrics are listed: the jump's, the trial's chosen table when it holds
    // the 100-ms force, else an empty table of the kind (all values absent).
    const MetricTable& table() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Builds the groups and their rows once; searches and stars then only mark them.
    void buildList();
    void showSearch();
    // The clear button with its icon and enabled while there is a search, else blank.
    void showClearButton(bool shown);
    void showFavourites();
    QString groupCounts(const std::vector<ConsolidatedMetricRow*>& rows) const;
    // The width of each value column: its widest cell or heading, over every group.
    std::vector<int> columnWidths(const std::vector<ConsolidatedMetric>& all,
                                  const QStringList& headings) const;
    MetricKeyList favouriteKeys() const;
    void toggle(const std::string& key);

    JumpResultsServices services_;
    AnalysisType analysisType_;
    MetricsSubject subject_;
    std::optional<JumpType> givenJumpType_;
    std::optional<Stance> givenStance_;
    std::unique_ptr<MetricTable> emptyTable_;
    QString searchQuery_;
    std::map<std::string, bool> expanded_;
    QLineEdit* search_ = nullptr;
    QToolButton* clearSearch_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* listContent_ = nullptr;
    std::vector<MetricGroupAccordion*> accordions_;
    std::vector<ConsolidatedMetricRow*> rows_;
    // The rows of each accordion, in the same order.
    std::vector<std::vector<ConsolidatedMetricRow*>> groupRows_;
    std::vector<std::pair<std::string, std::vector<std::string>>> listed_;
    // The width the listed rows ask for: the values whole and the names up to a limit.
    int preferredListWidth_ = 0;
    QWidget* scroll_ = nullptr;
};

// Opens the dialog for the result through the dialog host (a click outside closes it).
void openFilterMetricsDialog(const JumpResultsServices& services, const MetricsSubject& subject);

}  // namespace vg
