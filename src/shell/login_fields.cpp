/*
 * Builds the sign-in form and runs one sign-in attempt at a time from press to outcome. The button
 * and Enter lead through `startSignIn` to the coroutine `signIn`, which checks both fields, awaits
 * the session's login and hands a failure to `reportFailure`. What the user sees of the session
 * does not come from that coroutine: `follow` reads the loading state and message whenever the
 * session signals a change. It also refreshes the labels, hints and button text when the language
 * changes.
 */
#include "shell/login_fields.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "account/auth_provider_interface.h"
#include "core/debug_log.h"
#include "l10n/localization_scope.h"
#include "platform/crash_reporter.h"
#include "platform/run_detached.h"
#include "shell/shell_texts.h"
#include "widgets/circular_progress.h"
#include "widgets/input_decoration.h"
#include "widgets/material_icons.h"
#include "widgets/ov_button.h"
#include "widgets/typeface.h"

namespace vg {

namespace {

// Created without a parent or text: the form's layout takes it over as a child, and `follow`
// writes the text.
QLabel* loginFieldLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(Typeface::font(Typeface::bodyMedium));
    label->setStyleSheet(QStringLiteral("color: #F5F5F5;"));
    return label;
}

QLineEdit* loginLineEdit(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setFont(Typeface::font(Typeface::bodyMedium));
    const InputDecoration decoration = inputDecorationForFields({}, {});
    // The border colour comes last, so it wins over a border colour set by the decoration's own
    // rules.
    edit->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: transparent; %1 }")
                            .arg(decoration.fieldStyleSheet() +
                                 QStringLiteral(" border-color: rgba(255,255,255,0.35);")));
    return edit;
}

// The texts in which the identity service says the sign-in itself was refused.
constexpr const char* kRefusedSignInTexts[] = {
    "Invalid credentials", "User not found",    "Wrong password",     "User disabled",
    "Wrong email",         "Permission denied", "Connection timeout",
};

}  // namespace

LoginFields::LoginFields(AuthProviderInterface& auth, CrashReporter& crashReporter, Clock& clock,
                         QWidget* parent)
    : QWidget(parent),
      auth_(auth),
      crashReporter_(crashReporter),
      emailLabel_(loginFieldLabel(QStringLiteral("email_label"))),
      email_(loginLineEdit(QStringLiteral("email_field"))),
      emailError_(new QLabel),
      passwordLabel_(loginFieldLabel(QStringLiteral("password_label"))),
      password_(loginLineEdit(QStringLiteral("password_field"))),
      eye_(new QToolButton),
      passwordError_(new QLabel),
      signIn_(new OvButton(
          QString(), [this] { startSignIn(); }, true)),
      spinner_(new CircularProgress(clock, 28)),
      message_(new QLabel) {
    setObjectName(QStringLiteral("login_fields"));
    // At most 400 wide; inside the 350-wide account box it takes the box's width.
    setMaximumWidth(formWidth);
    // Lets the form itself take the focus by Tab or click, so that Enter can reach `keyPressEvent`
    // while neither field has it.
    setFocusPolicy(Qt::StrongFocus);
    eye_->setObjectName(QStringLiteral("password_eye"));
    eye_->setCursor(Qt::PointingHandCursor);
    eye_->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    emailError_->setObjectName(QStringLiteral("email_error"));
    passwordError_->setObjectName(QStringLiteral("password_error"));
    for (QLabel* error : {emailError_, passwordError_}) {
        error->setFont(Typeface::font(12));
        error->setStyleSheet(QStringLiteral("color: #F07E7E;"));
        error->setWordWrap(true);
        error->hide();
    }
    signIn_->setObjectName(QStringLiteral("sign_in_button"));
    spinner_->setObjectName(QStringLiteral("sign_in_spinner"));
    spinner_->setStroke(3);
    message_->setObjectName(QStringLiteral("sign_in_message"));
    message_->setWordWrap(true);
    message_->setFont(Typeface::font(13));
    message_->setStyleSheet(QStringLiteral("color: red;"));

    auto* passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(4);
    passwordRow->addWidget(password_, 1);
    passwordRow->addWidget(eye_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(emailLabel_);
    column->addWidget(email_);
    column->addWidget(emailError_);
    column->addSpacing(6);
    column->addWidget(passwordLabel_);
    column->addLayout(passwordRow);
    column->addWidget(passwordError_);
    column->addSpacing(8);
    // Button and spinner are neighbours in the column and `follow` shows one of them at a time. A
    // hidden widget takes no room, so they appear in the same place.
    column->addWidget(signIn_, 0, Qt::AlignLeft);
    column->addWidget(spinner_, 0, Qt::AlignLeft);
    column->addWidget(message_);

    connect(eye_, &QToolButton::clicked, this, [this] { setPasswordHidden(!passwordHidden_); });
    connect(email_, &QLineEdit::returnPressed, this, &LoginFields::startSignIn);
    connect(password_, &QLineEdit::returnPressed, this, &LoginFields::startSignIn);
    connect(&auth_, &AuthProviderInterface::changed, this, &LoginFields::follow);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &LoginFields::follow);
    // Needed although `passwordHidden_` already starts true: a new line edit shows plain text and
    // the eye has no icon yet.
    setPasswordHidden(true);
    follow();
}

// Emptiness is tested first so that it gets its own message instead of "too short". The length
// counts UTF-16 units: "abcde" (5) fails, "abcdef" (6) passes, and a character outside the basic
// plane counts as two.
std::optional<QString> LoginFields::checkPassword(const QString& password) {
    const auto texts = shellTexts();
    if (password.isEmpty())
        return shellText(texts->passwordRequiredError());
    if (password.size() < minimumPasswordLength)
        return shellText(texts->passwordTooShortError());
    return std::nullopt;
}

// Sets the flag, echo mode, icon and `crossedOut` property together, so they cannot disagree. The
// crossed-out eye stands for the hidden state, not for the action a click performs.
void LoginFields::setPasswordHidden(bool hidden) {
    passwordHidden_ = hidden;
    password_->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setIcon(MaterialIcons::icon(
        hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), 20,
        QColor(255, 255, 255, 180)));
    eye_->setProperty("crossedOut", hidden);
}

// Emits on each failed check, even if the same text is already on show, so a repeated press brings
// the message into view again. An empty `problem` clears and hides the label left from an earlier
// attempt.
bool LoginFields::showFieldProblem(QLabel* label, const std::optional<QString>& problem) {
    label->setText(problem.value_or(QString()));
    label->setVisible(problem.has_value());
    if (problem)
        emit feedbackShown(label);
    return problem.has_value();
}

void LoginFields::follow() {
    const auto texts = shellTexts();
    emailLabel_->setText(shellText(texts->emailLabel()));
    email_->setPlaceholderText(shellText(texts->emailHint()));
    passwordLabel_->setText(shellText(texts->passwordLabel()));
    password_->setPlaceholderText(shellText(texts->passwordHint()));
    signIn_->setText(shellText(texts->signIn()));
    const bool loading = auth_.isLoading();
    signIn_->setVisible(!loading);
    spinner_->setVisible(loading);
    const bool shown = !auth_.message().isEmpty();
    // Worked out before the label is updated, since afterwards the texts would be equal. A
    // repeated signal with the same text gives false; a message that was cleared in between counts
    // as new, because the label was hidden. `isHidden` is used because `isVisible` is also false
    // when merely a parent is not shown.
    const bool appears = shown && (message_->isHidden() || message_->text() != auth_.message());
    message_->setText(auth_.message());
    message_->setVisible(shown);
    if (appears)
        emit feedbackShown(message_);
}

// Handles both the main Return key and the keypad's Enter; other keys go to the base class, which
// lets them pass on to the parent.
void LoginFields::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        startSignIn();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Adapts the coroutine to a plain slot: the task is handed over and the caller returns without
// waiting for the login.
void LoginFields::startSignIn() {
    runDetached(signIn(), "LoginFields", "sign-in");
}

QCoro::Task<> LoginFields::signIn() {
    // Neither the password nor the e-mail goes into the log.
    DebugLog::write("LoginFields", "Sign-in requested");
    // Copied before the wait, so a failure is reported with the e-mail that was submitted, even if
    // the field has been edited since.
    const QString email = email_->text();
    const QString password = password_->text();
    // Both checks run before their results are combined. Calling them inside the `||` would skip
    // the password check when the e-mail is missing and leave an outdated message under that
    // field.
    const bool emailMissing = showFieldProblem(
        emailError_, email.isEmpty() ? std::optional(shellText(shellTexts()->emailRequiredError()))
                                     : std::nullopt);
    const bool passwordFails = showFieldProblem(passwordError_, checkPassword(password));
    if (emailMissing || passwordFails)
        co_return;
    // The form can be destroyed while the login is awaited. After the wait no member may be
    // touched until this pointer has been tested.
    const QPointer<LoginFields> self(this);
    QString error;
    try {
        co_await auth_.login(email, password);
        co_return;
    } catch (const std::exception& e) {
        // The text is carried out of the handler in a local, because the exception object ends
        // with it.
        error = QString::fromUtf8(e.what());
    }
    // With the form gone, the failure goes unreported: the reporter is reached through a member of
    // it.
    if (!self)
        co_return;
    reportFailure(email, error);
}

// Sorts a failure by its text; the first match wins. "Network error: host not found" becomes a
// warning with the text attached, "Login failed: Wrong password" matches the refusal list, and
// "Unexpected reply" falls through to be captured as an exception.
void LoginFields::reportFailure(const QString& email, const QString& error) {
    // The session turns its failures into texts: a time-out starts "Connection timeout", a
    // failure of the network "Network error:".
    if (error.startsWith(QLatin1String("Connection timeout"))) {
        crashReporter_.captureMessage(QStringLiteral("Login timeout for email: ") + email,
                                      CrashLevel::warning);
        return;
    }
    if (error.startsWith(QLatin1String("Network error:"))) {
        crashReporter_.captureMessage(
            QStringLiteral("Network error during login for email: ") + email, CrashLevel::warning,
            {error});
        return;
    }
    for (const char* refused : kRefusedSignInTexts) {
        // Matches anywhere in the text and is case-sensitive. "Connection timeout" gets this far
        // when it stands later in the text, as the prefix test above has already returned.
        if (error.contains(QLatin1String(refused))) {
            crashReporter_.captureMessage(
                QStringLiteral("Failed login attempt using email: ") + email, CrashLevel::warning,
                {error});
            return;
        }
    }
    crashReporter_.captureException(QStringLiteral("SignInError"), error);
}

}  // namespace vg

#include "moc_login_fields.cpp"
