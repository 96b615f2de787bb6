#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/device_type.h"
#include "device/serial_number_for_cloud.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vg {

class Clock;
class RecentSerialRowDelegate;
class SearchListModel;
class SearchListView;
class SerialNumberService;
class ViewDialogHost;

// Up to 1000 recorded serial numbers of one device type with a search over serial, e-mail
// and PC name: "Recent Serial Numbers (N)", a close button, the search field with its clear
// button and result count, and one row per record with the time since it was recorded.
class RecentSerialNumbersDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "recent_serial_numbers";
    static constexpr const char* loadingDialogName = "recent_serial_numbers_loading";
    static constexpr int maxRows = 1000;

    RecentSerialNumbersDialog(std::vector<SerialNumberForCloud> rows, QDateTime now,
                              QWidget* parent = nullptr);

    // (Not show(): that is the widget's own.) Shows a loading card, fetches the rows and opens the
    // list, unless the calling screen has gone meanwhile; a failure ends in an "Error" alert.
    static QCoro::Task<> openFor(QPointer<QObject> context, ViewDialogHost& dialogs,
                                 SerialNumberService& serials, Clock& clock, DeviceType type);

    void setSearch(const QString& text);
    // The records listed, in order.
    std::vector<SerialNumberForCloud> shown() const;
    // The time since the record of the row (its place among all rows) as the row shows it.
    QString shownAge(int row) const;
    // The list of the rows; each row is painted from its serial number's record.
    SearchListView* list() const { return list_; }

  signals:
    void closeRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    std::vector<SerialNumberForCloud> rows_;
    QDateTime now_;
    QLineEdit* search_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLabel* count_ = nullptr;
    // Owned by the list.
    RecentSerialRowDelegate* painter_ = nullptr;
    SearchListModel* model_ = nullptr;
    SearchListView* list_ = nullptr;
    QLabel* none_ = nullptr;
};

}  // namespace vg
