#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/shared_enums.h"
#include "saving/saving_services.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace vg {

class SaveButtonRing;

// The CSV tab of the saving dialog (also shown alone from the application menu): exports the
// recording of the force data container as the force channels, or the eight plate corners
// when the plates reported them, with the time-stamp column the user picks, to a file the user
// chooses. Writes the file itself; the bytes come from the container.
class CsvSavingTab : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* preferEightChannelKey = "preferEightChannelExport";
    static constexpr QRgb activeColor = 0xFF0EA5E9;
    static constexpr QRgb mutedColor = 0xFF92959C;
    static constexpr QRgb panelColor = 0xFF252F39;

    explicit CsvSavingTab(SavingServices services, QWidget* parent = nullptr);

    // The rate line's text ("Sample rate: 960 Hz"): whole rates without decimals, others with
    // one; none without a rate (under ten logged samples).
    static std::optional<QString> sampleRateText(std::optional<double> rate);

    // The export of the button; public for the views that start it another way.
    QCoro::Task<> exportRawCsv();

    bool isExporting() const { return exporting_; }
    std::optional<bool> eightChannels() const { return eightChannels_; }
    QPushButton* exportButton() const { return exportButton_; }

  private:
    // What decides the tab's widgets; a change of anything else (a new sample, the rate's
    // figure, the chosen time stamp) updates the widgets in place, so that a recording does
    // not replace them under the user's pointer.
    struct Layout {
        bool anySample = false;
        bool copData = false;
        bool copAnalysis = false;
        bool sampleRate = false;
        bool operator==(const Layout&) const = default;
    };
    Layout layoutNow() const;
    // Rebuilds when the layout changed, else updates the shown values.
    void refresh();
    void updateInPlace();
    void rebuild();
    QWidget* explanationText();
    QWidget* timestampFormatSection();
    QWidget* channelSelectionSection();
    QWidget* exportButtonRow();
    void loadChannelPreference();
    void saveChannelPreference(bool eight);
    void setExporting(bool exporting);

    SavingServices services_;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> content_;
    std::optional<Layout> builtLayout_;
    QPushButton* exportButton_ = nullptr;
    SaveButtonRing* exportRing_ = nullptr;
    bool exporting_ = false;
    std::optional<bool> eightChannels_;
};

}  // namespace vg
