#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QToolButton;

namespace vg {

class DropdownRowDelegate;
class ElidedLabel;
class SearchListModel;
class SearchListView;

// A drop-down whose menu filters its items by a search field: a field-like trigger with a
// floating label, the chosen item's name (or the hint) and an arrow; pressing it opens a popup
// below it, as wide as the trigger and at most 350 high, with the filter field on top and the
// items below. Items are told apart by their key (an id, or a name where equal names are one
// item): every item whose key is the selected key is drawn in the selection blue. A name too
// long for the trigger or a row ends in "…" and shows whole as a tooltip. The owner
// keeps the selection: choosing an item only emits chosen(); setItems() shows the owner's
// lists again, and keeps an open popup and its filter text.
class SearchableDropdown : public QWidget {
    Q_OBJECT

  public:
    static constexpr int popupMaxHeight = 350;
    static constexpr int itemPixels = 12;
    static constexpr QRgb selectedItemColor = 0xFF0EA5E9;
    static constexpr QRgb itemColor = 0xFFFFFFFF;

    struct Item {
        QString key;
        QString text;
    };

    SearchableDropdown(const QString& label, const QString& hint, const QString& filterHint,
                       QWidget* parent = nullptr);

    void setItems(std::vector<Item> items, std::optional<QString> selectedKey);
    // Whether a clear mark is shown while an item is selected; it emits cleared().
    void setClearable(bool clearable);

    const std::vector<Item>& items() const { return items_; }
    const std::optional<QString>& selectedKey() const { return selectedKey_; }
    // The text the trigger shows: the selected item's name, else the hint.
    QString shownText() const;
    bool showsHint() const;

    void openPopup();
    void closePopup();
    bool isPopupOpen() const;
    QLineEdit* filterField() const { return filter_; }
    // The open popup's list; none while the popup is closed.
    SearchListView* list() const;
    QToolButton* clearButton() const { return clear_; }
    // The names listed in the popup now, in order.
    QStringList listedTexts() const;
    // The colour the item at `index` of items() is written in: the selection blue for the
    // selected key.
    QColor itemTextColor(int index) const;
    // Chooses the item at `index` of items() (as a click on it does) and closes the popup.
    void choose(int index);

  signals:
    // An item was chosen: its index in items().
    void chosen(int index);
    void cleared();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refreshTrigger();
    // The owner's items were replaced: the open list shows them, narrowed by its filter.
    void refreshList();
    // The filter changed: only which items match is worked out again.
    void refilter();
    // The popup grows with its listed rows up to its maximum height; the list scrolls beyond.
    void fitListHeight();

    std::vector<Item> items_;
    std::optional<QString> selectedKey_;
    bool clearable_ = false;
    QString hint_;
    QLabel* label_;
    ElidedLabel* value_;
    QToolButton* clear_;
    QLabel* arrow_;
    QPointer<QFrame> popup_;
    // Parts of the open popup; they go with it.
    QPointer<QLineEdit> filter_;
    QPointer<SearchListModel> model_;
    QPointer<SearchListView> list_;
    QString filterHint_;
};

}  // namespace vg
