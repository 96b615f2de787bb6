#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "core/shared_enums.h"

class QPushButton;

namespace vg {

class ComparisonGridProvider;
class MetricTable;
class SingleMetricSelectionDialog;

// One shown card of the metric grid.
struct GridEntry {
    QString key;
    QString name;
    double value1 = 0;
    double value2 = 0;
    QString unit;
    int decimals = 0;
};

// The metrics a chooser offers: those of the table with a value, not excluded, whose name
// holds the query (ignoring case), sorted by name ignoring case; as (key, name).
std::vector<std::pair<QString, QString>> offeredGridMetrics(const MetricTable& table,
                                                            const QStringList& excluded,
                                                            const QString& query);

// The donut cards of the comparison provider's grid keys for two metric tables, an add card,
// and an edit toggle (while editing each card has a remove button). Cards move by their
// positions among the shown cards; the provider's list, which may hold hidden keys, is
// reordered by those cards' keys. Follows the provider's changes.
class MetricsCirclesGrid : public QWidget {
    Q_OBJECT

  public:
    MetricsCirclesGrid(const MetricTable& first, const MetricTable& second, Stance firstStance,
                       Stance secondStance, ComparisonGridProvider& provider,
                       QWidget* parent = nullptr);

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
    QPushButton* editButton() const { return editButton_; }
    QPushButton* addCard() const { return addCard_; }

  signals:
    // The add card was pressed (the chooser opens).
    void addRequested();

  private:
    void rebuild();

    const MetricTable& first_;
    const MetricTable& second_;
    Stance firstStance_;
    Stance secondStance_;
    ComparisonGridProvider& provider_;
    bool editing_ = false;
    QWidget* cards_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* addCard_ = nullptr;
};

}  // namespace vg
