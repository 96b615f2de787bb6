#pragma once

#include <QFrame>
#include <functional>

class QScrollArea;
class QToolButton;

namespace vg {

class AccountBox;
struct ShellServices;
class UserPreferencesScreen;

// The settings dialog, at most 450 wide with rounded corners (12): a close button at the
// top-left, the user preferences and the account box. It is as tall as its content, as far
// as the window allows, and scrolls beyond that; a message the sign-in form shows is brought
// into view.
class UserSettingsDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "user_settings";
    static constexpr int maxWidth = 450;
    static constexpr int windowInset = 32;

    UserSettingsDialog(ShellServices& services, std::function<void()> close,
                       QWidget* parent = nullptr);

    UserPreferencesScreen* preferences() const { return preferences_; }
    AccountBox* accountBox() const { return account_; }
    QToolButton* closeButton() const { return close_; }
    QScrollArea* scrollArea() const { return scroll_; }

  private:
    void bringIntoView(QWidget* message);

    QToolButton* close_;
    UserPreferencesScreen* preferences_;
    AccountBox* account_;
    QScrollArea* scroll_;
};

// Opens the settings dialog over the window; it stays until closed.
void showUserSettingsDialog(ShellServices& services);

}  // namespace vg
