/*
 * Lays out the bar across the top of a page: logo and product words at the left, the title in the
 * middle, then the user's e-mail, the device status and the menu. The constructor builds the whole
 * row once, handing the shared services on to the status and menu widgets. After that the bar
 * itself changes in two ways: `setTitle` replaces the title, and `followUser` updates the e-mail
 * whenever the session signals a change.
 */
#include "shell/ov_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include "account/auth_provider_interface.h"
#include "platform/asset_locator.h"
#include "shell/burger_menu.h"
#include "shell/connected_device_status.h"
#include "shell/shell_texts.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {

OvAppBar::OvAppBar(const QString& title, ShellServices& services, QWidget* parent)
    : QWidget(parent),
      s_(services),
      title_(new QLabel(title)),
      email_(new QLabel),
      status_(new ConnectedDeviceStatus(services.devices, services.organisation, services.dialogs,
                                        services.clock)),
      menu_(new BurgerMenu(services)) {
    setObjectName(QStringLiteral("ov_app_bar"));
    setFixedHeight(barHeight);
    // A subclass of plain `QWidget` does not paint a style sheet background unless this attribute
    // is set.
    setAttribute(Qt::WA_StyledBackground, true);
    // Selecting by object name keeps the background from being inherited by the child widgets.
    setStyleSheet(QStringLiteral("QWidget#ov_app_bar { background: %1; }")
                      .arg(QColor::fromRgba(background).name()));

    auto* leading = new QWidget;
    leading->setObjectName(QStringLiteral("app_bar_leading"));
    leading->setFixedWidth(leadingWidth);
    auto* lead = new QHBoxLayout(leading);
    lead->setContentsMargins(40, 0, 0, 0);
    lead->setSpacing(0);
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("app_bar_logo"));
    logo->setFixedSize(24, 24);
    QPixmap mark(s_.assets.path(QString::fromLatin1(logoAsset)));
    // Makes the picture 24 logical pixels wide whatever its real size: 96 pixels give a ratio of
    // 4, and 96 / 4 = 24. The extra pixels remain available to sharp screens.
    mark.setDevicePixelRatio(mark.width() / 24.0);
    logo->setPixmap(mark);
    logo->setScaledContents(true);
    auto* product = new QLabel(QStringLiteral("VIGRANT"));
    product->setObjectName(QStringLiteral("app_bar_product"));
    product->setFont(Typeface::font(Typeface::headlineMedium + 4, QFont::ExtraBold));
    product->setStyleSheet(QStringLiteral("color: white;"));
    auto* maker = new QLabel(QStringLiteral("by Orvane"));
    maker->setObjectName(QStringLiteral("app_bar_maker"));
    maker->setFont(Typeface::font(12, QFont::Thin));
    maker->setStyleSheet(QStringLiteral("color: %1;").arg(shellCss(shellWhite(0.54))));
    lead->addWidget(logo);
    lead->addSpacing(10);
    lead->addWidget(product);
    lead->addSpacing(10);
    lead->addWidget(maker, 0, Qt::AlignBottom);
    lead->addStretch(1);
    // The maker line sits on the product word's baseline.
    maker->setContentsMargins(0, 0, 0, 17);

    title_->setObjectName(QStringLiteral("app_bar_title"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(Typeface::font(Typeface::headlineMedium, QFont::Bold));
    title_->setStyleSheet(QStringLiteral("color: white;"));

    email_->setObjectName(QStringLiteral("app_bar_email"));
    email_->setFont(Typeface::font(14));
    email_->setStyleSheet(QStringLiteral("color: white;"));
    email_->setContentsMargins(32, 0, 32, 0);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 40, 0);
    row->setSpacing(0);
    row->addWidget(leading);
    // The title alone stretches, so it is centred in the space left between its neighbours, not in
    // the bar. A longer e-mail or a wider status moves it to the left.
    row->addWidget(title_, 1);
    row->addWidget(email_);
    row->addWidget(status_);
    row->addSpacing(16);
    row->addWidget(menu_);

    connect(&s_.auth, &AuthProviderInterface::changed, this, &OvAppBar::followUser);
    // Sets the first state, since a session that is already signed in need not signal again.
    followUser();
}

// The width comes from the layout; the height matches the fixed one set in the constructor.
QSize OvAppBar::sizeHint() const {
    return {QWidget::sizeHint().width(), barHeight};
}

void OvAppBar::setTitle(const QString& title) {
    title_->setText(title);
}

void OvAppBar::followUser() {
    const AuthUser* user = s_.auth.currentUser();
    email_->setVisible(user != nullptr);
    if (user != nullptr)
        email_->setText(user->email().value_or(QStringLiteral("??")));
}

}  // namespace vg

#include "moc_ov_app_bar.cpp"
