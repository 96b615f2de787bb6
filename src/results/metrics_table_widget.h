#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/consolidated_metric.h"
#include "core/shared_enums.h"
#include "results/metric_rows.h"

class QLabel;
class QVBoxLayout;

namespace vg {

class Clock;
class FavoriteMetricsProvider;
class UserSettingsProvider;

// What a metrics table needs from outside. `openFilter` opens the metric filter dialog for
// the table's result (the "Select metrics..." row); a table of favourites refuses to be built
// without it, so that row never ships dead. A table of every metric (balance) has no such row.
struct MetricsTableServices {
    FavoriteMetricsProvider& favourites;
    UserSettingsProvider& settings;
    Clock& clock;
    std::function<void(const MetricsSubject&)> openFilter{};  // checked by the table
};

// The drag handle of a table row: pressing it starts a drag of the row, releasing drops it
// where the pointer is.
class MetricRowDragHandle : public QWidget {
    Q_OBJECT

  public:
    explicit MetricRowDragHandle(bool hidden, QWidget* parent = nullptr);

  signals:
    void dropped(QPoint globalPosition);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool hidden_;
    bool pressed_ = false;
};

// One row of the table: the drag handle, the display name, the Total cell (and with the
// laterality columns the left, right and asymmetry cells at 60 %) and an info button with the
// explanation of the first variant that has one.
class ConsolidatedMetricTableRow : public QFrame {
    Q_OBJECT

  public:
    static constexpr int unitSlotWidth = 28;
    static constexpr double lateralityOpacity = 0.6;

    ConsolidatedMetricTableRow(const ConsolidatedMetric& metric, int index, bool lightBackground,
                               bool hideDragHandle, bool showLateralityColumns,
                               AsymmetryFormula formula, Clock& clock, QWidget* parent = nullptr);

    int index() const { return index_; }
    const std::string& rowKey() const { return rowKey_; }
    // The texts of the value cells, left to right (empty for an empty cell), and their unit.
    QStringList valueTexts() const;
    QStringList unitTexts() const;
    MetricRowDragHandle* dragHandle() const { return handle_; }

    // The value text of a metric (none without a value) and of a symmetry index.
    static std::optional<std::string> formatValue(const Metric* metric) {
        return formatMetricValue(metric);
    }
    static std::optional<std::string> formatSymmetryValue(const Metric* metric,
                                                          AsymmetryFormula formula) {
        return vg::formatSymmetryValue(metric, formula);
    }

  private:
    QWidget* buildValueCell(const std::optional<std::string>& text,
                            const std::optional<std::string>& unit, bool isLateralityValue);

    int index_;
    std::string rowKey_;
    MetricRowDragHandle* handle_ = nullptr;
    std::vector<QLabel*> values_;
    std::vector<QLabel*> units_;
};

// The last row of a favourites table: an add icon and "Select metrics..."; a tap opens the
// metric filter dialog. Needs exactly one of a jump and an isometric trial.
class AddMoreMetricsBtnRow : public QFrame {
    Q_OBJECT

  public:
    AddMoreMetricsBtnRow(AnalysisType analysisType, const MetricsSubject& subject,
                         std::function<void(const MetricsSubject&)> open,
                         QWidget* parent = nullptr);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    MetricsSubject subject_;
    std::function<void(const MetricsSubject&)> open_;
};

// The metric values of one finished result in a rounded panel. For a jump or an isometric
// trial the rows are the user's favourites of that context in the user's order, reordered by
// dragging a row's handle and completed by the "Select metrics..." row; for a balance table
// every metric in table order. Two-sided results get Total, Left, Right and asymmetry
// columns, others one column. Rebuilt when the favourites change, and when the user settings
// change while the asymmetry column shows.
class MetricsTableWidget : public QFrame {
    Q_OBJECT

  public:
    static constexpr QRgb darkColor = 0xFF252F39;
    static constexpr QRgb lightColor = 0xFF354150;

    MetricsTableWidget(MetricsTableServices services, MetricsSubject subject,
                       bool lightBackground = false, QWidget* parent = nullptr);

    const MetricsSubject& subject() const { return subject_; }
    std::vector<const Metric*> allMetrics() const { return subject_.allMetrics(); }
    std::optional<Stance> activeStance() const { return subject_.activeStance(); }
    bool showLateralityColumns() const { return subject_.showLateralityColumns(); }
    bool usesFavourites() const { return !subject_.cop; }

    // The rows shown, in order.
    std::vector<ConsolidatedMetric> getVisibleMetrics() const;
    // The column labels over the values.
    QStringList columnLabels() const;
    std::vector<ConsolidatedMetricTableRow*> rows() const { return rows_; }
    AddMoreMetricsBtnRow* addMoreRow() const { return addMore_; }

    // A row dropped: old index o, new index n counted on the list before it is taken out.
    void handleReorder(int oldIndex, int newIndex);

  private:
    void rebuild();
    MetricKeyList favouriteKeys() const;
    void dropRow(int oldIndex, QPoint globalPosition);

    MetricsTableServices services_;
    MetricsSubject subject_;
    bool lightBackground_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QStringList columnLabels_;
    std::vector<ConsolidatedMetricTableRow*> rows_;
    AddMoreMetricsBtnRow* addMore_ = nullptr;
};

}  // namespace vg
