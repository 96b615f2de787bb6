#pragma once

#include <QImage>
#include <QWidget>

#include "live_views/take_cop_position_dialog_state.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vg {

class AssetLocator;
class DialogHost;

// The take-position dialog's content, 450 wide: while detecting, the two plate indicators
// (lit green when in use), the instructions, the 2-second hold bar and Cancel; then the
// countdown with the plates in use; then the start of the measurement.
class TakeCopPositionDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* footAssetKey =
        "submodules/vigrant_cloud_models/assets/icons/foot_left.png";
    static constexpr int contentWidth = 450;
    static constexpr QSize holdBarSize{250, 6};
    static constexpr QRgb green = 0xFF8AF28E;
    static constexpr QRgb track = 0xFF252F39;

    TakeCopPositionDialog(DialogHost& host, ForceDataContainer& container, Clock& clock,
                          const AssetLocator& assets, QWidget* parent = nullptr);

    const TakeCopPositionDialogState& state() const { return *state_; }
    QStackedWidget* pages() const { return pages_; }
    QWidget* leftIndicator() const { return leftIndicator_; }
    QWidget* rightIndicator() const { return rightIndicator_; }
    QProgressBar* holdBar() const { return holdBar_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* countdownLabel() const { return countdownValue_; }
    QWidget* miniPlates() const { return miniPlates_; }

  private:
    QWidget* buildDetectionPage();
    QWidget* buildCountdownPage();
    QWidget* buildCompletePage();
    void rebuild();
    void rebuildMiniPlates();

    DialogHost& host_;
    QImage foot_;
    TakeCopPositionDialogState* state_;
    QStackedWidget* pages_;
    QWidget* leftIndicator_ = nullptr;
    QWidget* rightIndicator_ = nullptr;
    QLabel* leftLabel_ = nullptr;
    QLabel* rightLabel_ = nullptr;
    QProgressBar* holdBar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* countdownValue_ = nullptr;
    QWidget* miniPlates_ = nullptr;
    std::optional<std::pair<bool, bool>> miniPlatesShown_;
};

// The dialog as the window shows it: the content in a rounded frame.
QWidget* takeCopPositionDialog(DialogHost& host, ForceDataContainer& container, Clock& clock,
                               const AssetLocator& assets);

}  // namespace vg
