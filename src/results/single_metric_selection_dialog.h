#pragma once

#include <QDialog>
#include <QStringList>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vg {

class MetricTable;

// The chooser of the metric grid: the table's metrics with a value that are not in the grid,
// filtered by a search text and sorted by name; "Select" closes it with the metric's key.
class SingleMetricSelectionDialog : public QDialog {
    Q_OBJECT

  public:
    SingleMetricSelectionDialog(const MetricTable& table, QStringList excludedKeys,
                                QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    // The keys of the rows shown, in order.
    QStringList shownKeys() const { return shown_; }
    QString chosenKey() const { return chosen_; }

  signals:
    void metricChosen(const QString& key);

  private:
    // One row per metric offered without a search, built once; a search shows and hides them.
    void buildRows();
    void refilter();

    const MetricTable& table_;
    QStringList excluded_;
    QLineEdit* search_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowLayout_ = nullptr;
    std::vector<std::pair<QString, QWidget*>> rowWidgets_;
    QLabel* none_ = nullptr;
    QStringList shown_;
    QString chosen_;
};

}  // namespace vg
