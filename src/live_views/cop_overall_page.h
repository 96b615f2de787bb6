#pragma once

#include <QWidget>

#include "live_views/cop_page_overlay_type.h"
#include "live_views/cop_page_services.h"

class QLabel;

namespace vg {

class CopPageContent;
class DisableScreenOverlay;

// The balance test's live page. While the plate's rate is being switched the page is dimmed
// under a spinner; without a device it is dimmed under the connect-device button; on a device
// that is no force plate it is dimmed under the reason; otherwise it is the recording row,
// the plate drawing and the metrics.
class CopOverallPage : public QWidget {
    Q_OBJECT

  public:
    enum class Shown { settingSampleRate, notConnected, ready, notSupported };

    explicit CopOverallPage(CopPageServices services, QWidget* parent = nullptr);

    Shown shown() const { return shown_; }
    CopPageOverlayType overlayType() const;
    CopPageContent* content() const { return content_; }
    DisableScreenOverlay* notSupportedOverlay() const { return overlay_; }
    // The layer over the page that blocks input while the rate switches or no device is
    // connected.
    QWidget* blocker() const { return blocker_; }
    QWidget* settingUpPanel() const { return settingUpPanel_; }
    QWidget* connectButton() const { return connectButton_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void placeBlocker();

    CopPageServices services_;
    CopPageContent* content_;
    DisableScreenOverlay* overlay_;
    QWidget* blocker_;
    QWidget* settingUpPanel_;
    QLabel* settingUpText_;
    QWidget* connectButton_ = nullptr;
    Shown shown_ = Shown::ready;
};

}  // namespace vg
