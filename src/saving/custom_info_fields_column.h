#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "saving/saving_services.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vg {

class InfoSheetProvider;

// The right-hand column of the workbook tab: the switch that starts and stops using an info
// sheet (with its explanation dialog) and one input per custom field of the roster. The
// inputs write the roster's custom-field values in place; every field of one title is written
// together, so that the value the export takes (the later field's) is the one typed.
class CustomInfoFieldsColumn : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* infoDialogName = "info_sheet_info";
    static constexpr const char* screenshotAsset =
        "assets/example_info_sheet/info_sheet_screenshot.png";

    explicit CustomInfoFieldsColumn(SavingServices services, QWidget* parent = nullptr);

    // The explanation dialog's content: the text, the example picture (400 wide) and a
    // close button that closes it.
    static QWidget* infoDialog(const SavingServices& services);

    QCheckBox* infoSheetSwitch() const { return switch_; }
    // The input of the custom field with that title (a line edit, or the line edit of an
    // editable drop-down), or none.
    QLineEdit* fieldInput(const QString& title) const;

  private:
    void rebuild();
    QWidget* infoSheetRow();
    QWidget* customFieldsWidget();
    void writeValue(const QString& title, const QString& value);

    SavingServices services_;
    InfoSheetProvider& roster_;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> content_;
    QCheckBox* switch_ = nullptr;
    QHash<QString, QPointer<QLineEdit>> inputs_;
};

}  // namespace vg
