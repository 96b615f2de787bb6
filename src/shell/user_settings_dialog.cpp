/*
 * Builds the settings dialog and opens it through the dialog host. showUserSettingsDialog() hands
 * the host a request with a build function, and the close button asks the same host to close the
 * dialog by name. Inside, a scroll area holds the preferences and the account box, while the close
 * button stays outside it and doesn't scroll away. Feedback from the sign-in form is scrolled into
 * view once the layout has settled.
 */
#include "shell/user_settings_dialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/run_detached.h"
#include "shell/account_box.h"
#include "shell/login_fields.h"
#include "shell/shell_services.h"
#include "shell/user_preferences_screen.h"
#include "widgets/app_theme.h"
#include "widgets/content_sized_scroll_area.h"
#include "widgets/material_icons.h"
#include "widgets/view_dialog_host.h"

namespace vg {

UserSettingsDialog::UserSettingsDialog(ShellServices& s, std::function<void()> close,
                                       QWidget* parent)
    : QFrame(parent),
      close_(new QToolButton),
      preferences_(new UserPreferencesScreen(s.userSettings, s.dialogs)),
      account_(new AccountBox(s.auth, s.organisation, s.crashReporter, s.version, s.clock)),
      scroll_(new ContentSizedScrollArea) {
    setObjectName(QStringLiteral("user_settings_dialog"));
    setMaximumWidth(maxWidth);
    setStyleSheet(QStringLiteral("QFrame#user_settings_dialog { background: %1;"
                                 " border-radius: 12px; }")
                      .arg(QColor::fromRgba(AppTheme::surface).name()));
    close_->setObjectName(QStringLiteral("user_settings_close"));
    close_->setIcon(MaterialIcons::icon(QStringLiteral("close"), 22, Qt::white));
    close_->setIconSize(QSize(22, 22));
    close_->setCursor(Qt::PointingHandCursor);
    close_->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    connect(close_, &QToolButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("user_settings_content"));
    content->setStyleSheet(
        QStringLiteral("QWidget#user_settings_content { background: transparent; }"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(24, 0, 24, 24);
    contentColumn->setSpacing(20);
    contentColumn->addWidget(preferences_, 0, Qt::AlignHCenter);
    contentColumn->addWidget(account_, 0, Qt::AlignHCenter);
    scroll_->setObjectName(QStringLiteral("user_settings_scroll"));
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    // The content has its layout and widgets before it is handed over, as QScrollArea requires for
    // the content to show properly.
    scroll_->setWidget(content);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    column->addWidget(close_, 0, Qt::AlignLeft);
    column->addWidget(scroll_, 1);
    // Room for the account box plus the content margins (24 on each side) and the outer margins (8
    // on each side), so the box isn't cut off sideways.
    setMinimumWidth(AccountBox::boxWidth + 2 * 24 + 16);
    connect(account_->loginFields(), &LoginFields::feedbackShown, this,
            &UserSettingsDialog::bringIntoView);
}

void UserSettingsDialog::bringIntoView(QWidget* message) {
    // Once the dialog has grown for the message (its layouts settle from the event loop);
    // where the window is too low for all of it, the content scrolls to the message.
    QPointer<QWidget> shown(message);
    // Queued with the dialog as context, so the call is dropped if the dialog goes first; the
    // QPointer covers the message going first.
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
            // Handles pending layout requests now, so the scroll below works with final positions.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (shown && shown->isVisible())
                scroll_->ensureWidgetVisible(shown, 0, 8);
        },
        Qt::QueuedConnection);
}

void showUserSettingsDialog(ShellServices& services) {
    DialogRequest request;
    request.name = QString::fromLatin1(UserSettingsDialog::dialogName);
    request.insets = QMargins(UserSettingsDialog::windowInset, UserSettingsDialog::windowInset,
                              UserSettingsDialog::windowInset, UserSettingsDialog::windowInset);
    // The build function keeps this pointer, so the services must stay alive for as long as the
    // request and its dialog are in use.
    ShellServices* s = &services;
    request.build = [s] {
        ViewDialogHost* dialogs = &s->dialogs;
        return new UserSettingsDialog(*s, [dialogs] {
            dialogs->closeDialog(QString::fromLatin1(UserSettingsDialog::dialogName));
        });
    };
    // The lambda captures nothing on purpose: parameters are kept in the coroutine frame, whereas
    // captures would vanish with the temporary lambda at the first suspension. The host is still
    // held by reference and must outlive the dialog.
    runDetached(
        [](ViewDialogHost& host, DialogRequest request) -> QCoro::Task<> {
            co_await host.openWidgetDialog(std::move(request));
        }(services.dialogs, std::move(request)),
        "UserSettingsDialog", "settings dialog");
}

}  // namespace vg

#include "moc_user_settings_dialog.cpp"
