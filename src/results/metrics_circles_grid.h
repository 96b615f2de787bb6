#pragma once

#include <qcoro/qcorotask.h>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <optional>
#include <vector>

#include "core/shared_enums.h"

class QLabel;
class QPushButton;

namespace vg {

class Clock;
class ComparisonGridProvider;
class ViewDialogHost;
class MetricTable;
class SingleMetricSelectionDialog;

// One shown card of the metric grid.
struct GridEntry {
    QString key;
    QString name;
    // Each in display units, none when that result has no value.
    std::optional<double> value1;
    std::optional<double> value2;
    QString unit;
    int decimals = 0;  // shown with the unit
};

// Whether a metric's name holds the chooser's query, ignoring case.
bool gridMetricMatches(const QString& name, const QString& query);

// The metrics a chooser offers: those of the table with a value, not excluded, whose name
// holds the query (ignoring case), sorted by name ignoring case; as (key, name).
std::vector<std::pair<QString, QString>> offeredGridMetrics(const MetricTable& table,
                                                            const QStringList& excluded,
                                                            const QString& query);

// The donut cards of the comparison provider's grid keys for two metric tables, an add card,
// and an edit toggle. While editing each card has a remove button on its top-right corner,
// which asks before removing, and moves: held for 500 ms it is carried by the pointer (its
// place dimmed) and dropped on another card; with the keyboard, Ctrl+Left and Ctrl+Right move
// the focused card. Cards move by their positions among the shown cards; the provider's list,
// which may hold hidden keys, is reordered by those cards' keys. Follows the provider's
// changes.
class MetricsCirclesGrid : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds longPress{500};
    static constexpr double placeholderOpacity = 0.3;
    static constexpr double carriedOpacity = 0.7;
    static constexpr const char* removeDialogName = "remove_metric_confirmation";

    MetricsCirclesGrid(const MetricTable& first, const MetricTable& second, Stance firstStance,
                       Stance secondStance, ComparisonGridProvider& provider,
                       ViewDialogHost& dialogs, Clock& clock, QWidget* parent = nullptr);

    // The cards for the selected keys: those both tables have and one of them has a value for.
    std::vector<GridEntry> metricsToCompare() const;
    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    // Moves the shown card at `from` onto the shown card at `to`.
    void moveShown(int from, int to);
    void addMetric(const QString& key);
    // Opens the chooser over the window (as the add card does); a chosen key is added.
    SingleMetricSelectionDialog* openChooser();
    void removeMetric(const QString& key);
    // Asks "Remove Metric"; only a yes removes the key.
    QCoro::Task<> confirmRemove(QString key);
    QPushButton* editButton() const { return editButton_; }
    // The shown cards in order: each holds a donut and, while editing, its remove button.
    const std::vector<QWidget*>& cards() const { return holders_; }
    // The card being carried, if any, and the copy that follows the pointer.
    std::optional<int> draggedCard() const { return dragging_ ? pressed_ : std::nullopt; }
    QLabel* carriedCopy() const { return copy_; }
    QPushButton* addCard() const { return addCard_; }

  signals:
    // The add card was pressed (the chooser opens).
    void addRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild();
    QWidget* cardHolder(const GridEntry& entry);
    void press(int index, QPoint globalPosition);
    void startDrag();
    void carryTo(QPoint globalPosition);
    void drop(QPoint globalPosition);
    void endDrag();
    int cardAt(QPoint globalPosition) const;

    const MetricTable& first_;
    const MetricTable& second_;
    Stance firstStance_;
    Stance secondStance_;
    ComparisonGridProvider& provider_;
    ViewDialogHost& dialogs_;
    Clock& clock_;
    bool editing_ = false;
    std::vector<QWidget*> holders_;
    std::optional<int> pressed_;
    QPoint pressOffset_;
    int pressGeneration_ = 0;
    bool dragging_ = false;
    QLabel* copy_ = nullptr;
    QWidget* cards_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* addCard_ = nullptr;
};

}  // namespace vg
