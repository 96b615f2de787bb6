#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "saving/saving_services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vg {

struct CustomInfoField;
class CircularProgress;
class InfoSheetProvider;

// The right-hand column of the workbook tab: the switch that starts and stops using an info
// sheet (with its explanation dialog) and one input per custom field of the roster. The
// inputs write the roster's custom-field values in place; every field of one title is written
// together, so that the value the export takes (the later field's) is the one typed. A field
// with suggestions takes only those: its drop-down cannot be typed into. A stored value that
// is not among them (from an older roster) is shown as it is, greyed in the list so that it
// cannot be chosen again, and kept until another is chosen.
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

    static constexpr const char* dropdownHint = "Select...";

    QCheckBox* infoSheetSwitch() const { return switch_; }
    // The progress ring shown in place of the switch while the roster loads, or none.
    CircularProgress* loadingRing() const { return loading_; }
    // The text field of the custom field with that title, or none (a field with suggestions
    // has a drop-down instead).
    QLineEdit* fieldInput(const QString& title) const;
    // The drop-down of the custom field with that title, or none.
    QComboBox* fieldDropdown(const QString& title) const;

  private:
    void rebuild();
    QWidget* infoSheetRow();
    QWidget* customFieldsWidget();
    QComboBox* dropdown(const CustomInfoField& field);
    void writeValue(const QString& title, const QString& value);

    SavingServices services_;
    InfoSheetProvider& roster_;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> content_;
    QCheckBox* switch_ = nullptr;
    CircularProgress* loading_ = nullptr;
    QHash<QString, QPointer<QLineEdit>> inputs_;
    QHash<QString, QPointer<QComboBox>> dropdowns_;
};

}  // namespace vg
