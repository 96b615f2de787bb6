#pragma once

#include <QComboBox>
#include <QFrame>
#include <QStringList>
#include <functional>

class QLabel;

namespace vg {

// The drop-down of a connect-dialog tab: the shared field decoration (the grey floating label
// "Device", the hint shown while nothing is chosen, the outline) on a panel of the standard
// decoration in the dialog's colour. Entries carry rich text (a dimmed serial, a green
// "[Paired]"), drawn scaled down to fit both in the list and in the closed field. Setting
// the entries never signals; only the user's choice does.
class ConnectDeviceDropdown : public QWidget {
    Q_OBJECT

  public:
    // The item role that holds an entry's rich text.
    static constexpr int richTextRole = Qt::UserRole + 1;

    // `above` and `below`: the room kept free around the panel.
    ConnectDeviceDropdown(const QString& objectName, int above, int below,
                          QWidget* parent = nullptr);

    // Replaces the entries (rich text each) and shows `current` chosen (-1: none, with the
    // hint).
    void setEntries(const QStringList& richLabels, int current, const QString& hint);
    QComboBox* comboBox() const { return combo_; }
    QLabel* floatingLabel() const { return label_; }
    QFrame* panel() const { return panel_; }
    int count() const { return combo_->count(); }
    int currentIndex() const { return combo_->currentIndex(); }
    QString hint() const { return combo_->placeholderText(); }
    // The entry's text without markup.
    QString plainText(int index) const { return combo_->itemText(index); }
    QString richText(int index) const { return combo_->itemData(index, richTextRole).toString(); }

  signals:
    // The user chose the entry.
    void chosen(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> arrowPlacer_;
    QFrame* panel_;
    QLabel* label_;
    QComboBox* combo_;
    QStringList shown_;
};

}  // namespace vg
