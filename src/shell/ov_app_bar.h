#pragma once

#include <QWidget>

#include "shell/shell_services.h"

class QLabel;

namespace vg {

class BurgerMenu;
class ConnectedDeviceStatus;

// The top bar of the recording and results pages, 56 high on 0xFF354150: the mark, "VIGRANT"
// and "by Orvane" in a 460-wide leading block, the title centred (bold), then the signed-in
// e-mail ("??" for a user without one), the device status, the menu.
class OvAppBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int barHeight = 56;
    static constexpr QRgb background = 0xFF354150;
    static constexpr int leadingWidth = 460;
    static constexpr const char* logoAsset = "assets/icons/ov_White_icon.png";

    OvAppBar(const QString& title, ShellServices& services, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QLabel* emailLabel() const { return email_; }
    ConnectedDeviceStatus* deviceStatus() const { return status_; }
    BurgerMenu* menu() const { return menu_; }
    QSize sizeHint() const override;

  private:
    void followUser();

    ShellServices& s_;
    QLabel* title_;
    QLabel* email_;
    ConnectedDeviceStatus* status_;
    BurgerMenu* menu_;
};

}  // namespace vg
