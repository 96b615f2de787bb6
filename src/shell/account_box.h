#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace vg {

class AuthProviderInterface;
class Clock;
class CrashReporter;
class LoginFields;
class OrganisationProvider;
class OrganisationSelector;

// The lower panel of the settings dialog, 350 wide: "Cloud account:", then the sign-in form
// while nobody is signed in, else the user's e-mail ("??" without one) and name, the
// organisation selector, "Sign out" and the version.
class AccountBox : public QWidget {
    Q_OBJECT

  public:
    static constexpr int boxWidth = 350;

    AccountBox(AuthProviderInterface& auth, OrganisationProvider& organisation,
               CrashReporter& crashReporter, const QString& version, Clock& clock,
               QWidget* parent = nullptr);

    bool showsLoginFields() const;
    LoginFields* loginFields() const { return login_; }
    QLabel* emailLine() const { return email_; }
    QLabel* nameLine() const { return name_; }
    OrganisationSelector* organisationSelector() const { return selector_; }
    QPushButton* signOutButton() const { return signOut_; }
    QLabel* versionLine() const { return version_; }

  private:
    void follow();

    AuthProviderInterface& auth_;
    OrganisationProvider& organisation_;
    QString versionNumber_;
    QLabel* title_;
    QStackedLayout* body_;
    LoginFields* login_;
    QWidget* details_;
    QLabel* email_;
    QLabel* name_;
    OrganisationSelector* selector_;
    QPushButton* signOut_;
    QLabel* version_;
};

}  // namespace vg
