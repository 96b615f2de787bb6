/*
 * Shows one of two stacked views under a title that stays: the sign-in form, or the details of the
 * signed-in user. No button switches the view directly; follow() reads the auth provider's current
 * user and sets the page, the size policies and the texts from it. It runs once at the end of
 * construction and again when the session, the organisation data or the language reports a change,
 * so a single path serves the first display and the updates.
 */
#include "shell/account_box.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "l10n/localization_scope.h"
#include "platform/run_detached.h"
#include "shell/login_fields.h"
#include "shell/organisation_selector.h"
#include "shell/shell_texts.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/typeface.h"

namespace vg {

namespace {

// The label starts without a parent; the layout it is added to gives it one.
QLabel* accountLine(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(Typeface::font(14));
    label->setStyleSheet(QStringLiteral("color: white;"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

AccountBox::AccountBox(AuthProviderInterface& auth, OrganisationProvider& organisation,
                       CrashReporter& crashReporter, const QString& version, Clock& clock,
                       QWidget* parent)
    : QWidget(parent),
      auth_(auth),
      organisation_(organisation),
      versionNumber_(version),
      title_(new QLabel),
      login_(new LoginFields(auth, crashReporter, clock)),
      details_(new QWidget),
      email_(accountLine(QStringLiteral("account_email"))),
      name_(accountLine(QStringLiteral("account_name"))),
      selector_(new OrganisationSelector(organisation)),
      signOut_(new QPushButton),
      version_(new QLabel) {
    setObjectName(QStringLiteral("account_box"));
    setFixedWidth(boxWidth);
    ovBoxDecoration().applyTo(*this);
    title_->setObjectName(QStringLiteral("cloud_account_title"));
    title_->setFont(Typeface::font(20, QFont::DemiBold));
    title_->setStyleSheet(QStringLiteral("color: white;"));
    signOut_->setObjectName(QStringLiteral("account_sign_out"));
    QFont underlined = Typeface::font(14);
    underlined.setUnderline(true);
    signOut_->setFont(underlined);
    signOut_->setCursor(Qt::PointingHandCursor);
    signOut_->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: transparent; border: none; padding: 6px 0; }"));
    version_->setObjectName(QStringLiteral("account_version"));
    version_->setFont(Typeface::font(11));
    version_->setStyleSheet(QStringLiteral("color: #9E9E9E;"));

    auto* details = new QVBoxLayout(details_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    details->addWidget(email_);
    details->addWidget(name_);
    details->addWidget(selector_);
    details->addWidget(signOut_, 0, Qt::AlignLeft);
    details->addWidget(version_);

    auto* bodyHolder = new QWidget;
    // Assigned here and not in the initialiser list, so follow() and showsLoginFields() must not
    // run before this point.
    body_ = new QStackedLayout(bodyHolder);
    body_->addWidget(login_);
    body_->addWidget(details_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addWidget(bodyHolder);

    // Starts the sign-out without waiting for it. The handler leaves the view as it is; the form
    // returns once a change signal finds no current user.
    connect(signOut_, &QPushButton::clicked, this,
            [this] { runDetached(auth_.signOutAll(), "AccountBox", "sign-out"); });
    connect(&auth_, &AuthProviderInterface::changed, this, &AccountBox::follow);
    connect(&organisation_, &OrganisationProvider::changed, this, &AccountBox::follow);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &AccountBox::follow);
    // Comes last because it needs the stack and both of its pages in place.
    follow();
}

// Answers from the page on show, not from the session, so it reflects the last follow().
bool AccountBox::showsLoginFields() const {
    return body_->currentWidget() == login_;
}

void AccountBox::follow() {
    const auto texts = shellTexts();
    title_->setText(shellText(texts->cloudAccountTitle()));
    const AuthUser* user = auth_.currentUser();
    if (user == nullptr) {
        body_->setCurrentWidget(login_);
        // The form is as tall as its visible rows; the details' height must not count.
        login_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        details_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // The hidden details keep their previous texts, which the next pass with a user
        // overwrites.
        return;
    }
    // The reverse of the branch above. A stacked layout takes the largest hint of its pages but
    // counts an Ignored one as zero: with a form 300 high and details 200 high, the body asks for
    // 200 here.
    details_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    login_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    body_->setCurrentWidget(details_);
    email_->setText(shellText(texts->emailLabel()) + QStringLiteral(":   ") +
                    user->email().value_or(QStringLiteral("??")));
    name_->setText(shellText(texts->usernameLabel()) + QStringLiteral(":   ") +
                   organisation_.userName());
    signOut_->setText(shellText(texts->signOut()));
    version_->setText(shellText(texts->versionLabel()) + QStringLiteral(": ") + versionNumber_);
}

}  // namespace vg

#include "moc_account_box.cpp"
