#pragma once

#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace vg {

class AuthProviderInterface;
class CircularProgress;
class Clock;
class CrashReporter;
class OvButton;

// The sign-in form: e-mail, password (hidden until the eye is pressed) and "Sign in", which a
// spinner replaces while the session signs in; the session's message in red below. Enter
// runs the sign-in too. An empty e-mail or a password that fails its check never reaches the
// session: each is answered under its field, so a press is never silent. Failed sign-ins are
// reported to the crash client with the e-mail, never the password.
class LoginFields : public QWidget {
    Q_OBJECT

  public:
    static constexpr int formWidth = 400;
    static constexpr int minimumPasswordLength = 6;

    LoginFields(AuthProviderInterface& auth, CrashReporter& crashReporter, Clock& clock,
                QWidget* parent = nullptr);

    // The check of the password field: the message to show, none when it passes.
    static std::optional<QString> checkPassword(const QString& password);

    QLineEdit* emailField() const { return email_; }
    QLineEdit* passwordField() const { return password_; }
    QToolButton* eyeButton() const { return eye_; }
    QLabel* emailError() const { return emailError_; }
    QLabel* passwordError() const { return passwordError_; }
    OvButton* signInButton() const { return signIn_; }
    CircularProgress* spinner() const { return spinner_; }
    QLabel* sessionMessage() const { return message_; }

    // The sign-in action (the button and Enter).
    QCoro::Task<> signIn();

  signals:
    // A message under a field or the session's message has just been shown, for a
    // scrolling parent to bring into view.
    void feedbackShown(QWidget* message);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void follow();
    void setPasswordHidden(bool hidden);
    // Shows `problem` in `label`, or hides it; true when a problem is shown.
    bool showFieldProblem(QLabel* label, const std::optional<QString>& problem);
    void startSignIn();
    void reportFailure(const QString& email, const QString& error);

    AuthProviderInterface& auth_;
    CrashReporter& crashReporter_;
    QLabel* emailLabel_;
    QLineEdit* email_;
    QLabel* emailError_;
    QLabel* passwordLabel_;
    QLineEdit* password_;
    QToolButton* eye_;
    QLabel* passwordError_;
    OvButton* signIn_;
    CircularProgress* spinner_;
    QLabel* message_;
    bool passwordHidden_ = true;
};

}  // namespace vg
