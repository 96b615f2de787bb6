#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;

namespace vg {

class MetricChoiceDelegate;
class MetricTable;
class SearchListModel;
class SearchListView;

// The chooser of the metric grid: the table's metrics with a value that are not in the grid,
// filtered by a search text and sorted by name; "Select" closes it with the metric's key.
class SingleMetricSelectionDialog : public QDialog {
    Q_OBJECT

  public:
    SingleMetricSelectionDialog(const MetricTable& table, QStringList excludedKeys,
                                QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    // The keys of the rows shown, in order.
    QStringList shownKeys() const;
    QString chosenKey() const { return chosen_; }
    // The list of the offered metrics, painted from their names.
    SearchListView* list() const { return list_; }
    // Where a shown metric's "Select" is in the list's viewport; empty when it is not shown.
    QRect selectButtonRect(const QString& key) const;

  signals:
    void metricChosen(const QString& key);

  private:
    void refilter();
    void choose(int row);

    // Every metric offered without a search, in order: (key, name).
    std::vector<std::pair<QString, QString>> offered_;
    QLineEdit* search_ = nullptr;
    // Owned by the list.
    MetricChoiceDelegate* painter_ = nullptr;
    SearchListModel* model_ = nullptr;
    SearchListView* list_ = nullptr;
    QLabel* none_ = nullptr;
    QString chosen_;
};

}  // namespace vg
