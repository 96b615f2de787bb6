#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <optional>

#include "labels/product_table.h"

namespace vg {

class DialogHost;
class SerialLabelPrinter;

// The state of the accessory label dialog: the chosen accessory, how many labels to print and
// the busy flags; and its actions. An accessory has no serial: its labels carry "ACC". Emits
// changed() whenever what the dialog shows may have changed.
class AccessoryLabelDialogState : public QObject {
    Q_OBJECT

  public:
    static constexpr int minQuantity = 1;
    static constexpr int maxQuantity = 100;

    // What the dialog uses; each must outlive the state.
    struct Services {
        SerialLabelPrinter& labels;
        DialogHost& dialogs;
    };

    explicit AccessoryLabelDialogState(Services services, QObject* parent = nullptr);

    const std::optional<ProductRow>& selectedProduct() const { return selectedProduct_; }
    void setSelectedProduct(const std::optional<ProductRow>& row);
    bool isPrinting() const { return isPrinting_; }
    bool isSaving() const { return isSaving_; }
    int quantity() const { return quantity_; }
    // One more or one fewer, within 1 to 100.
    void increaseQuantity();
    void decreaseQuantity();
    // Why preview, save and print cannot start with what the dialog holds: no accessory
    // chosen. None when they can.
    std::optional<QString> refusal() const;
    // Whether preview, save and print may start: nothing running and no refusal.
    bool canAct() const;

    // Prints `quantity` labels, each its own print job, and stops at the first that is not
    // sent. Reports through the overlay messages; never fails.
    QCoro::Task<> printLabel();
    // Saves one label, whatever the quantity.
    QCoro::Task<> saveAsPdf();
    QCoro::Task<> showPreview();

  signals:
    void changed();

  private:
    void setPrinting(bool printing);
    void setSaving(bool saving);

    SerialLabelPrinter& labels_;
    DialogHost& dialogs_;
    std::optional<ProductRow> selectedProduct_;
    bool isPrinting_ = false;
    bool isSaving_ = false;
    int quantity_ = minQuantity;
};

}  // namespace vg
