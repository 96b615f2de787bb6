/*
 * Shows a form for an exercise name, sends the create call and reports the outcome in a snackbar.
 * open() fetches the identity token first and then has the dialog host build the form; Save leads
 * through savePressed() to the coroutine saveExercise(). saving_ blocks a second call while one is
 * running. The dialog can be destroyed while the call is awaited, so the coroutine works on local
 * copies and checks a QPointer before it touches the widget again.
 */
#include "saving/add_exercise_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "account/auth_provider_interface.h"
#include "account/organisation_changers.h"
#include "account/organisation_provider.h"
#include "core/debug_log.h"
#include "core/organisation_records.h"
#include "l10n/app_localizations.h"
#include "platform/clock.h"
#include "platform/run_detached.h"
#include "saving/saving_flow.h"
#include "widgets/circular_progress.h"
#include "widgets/ov_button.h"
#include "widgets/ov_form_field.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// The session's token, none when nobody is signed in or it gives none: the cloud then
// refuses the call and the dialog shows the failure.
QCoro::Task<std::optional<QString>> addExerciseToken(AuthProviderInterface* auth) {
    if (auth == nullptr || auth->currentUser() == nullptr)
        co_return std::nullopt;
    std::optional<QString> token;
    try {
        token = co_await auth->getIdToken();
    } catch (const std::exception& e) {
        // A failed fetch does not stop the dialog from opening: it is logged and the result is no
        // token.
        DebugLog::write("AddExerciseDialog", std::string("No identity token: ") + e.what());
        token.reset();
    }
    co_return token;
}

// A type of its own lets saveExercise() tell this case from other exceptions and take its message
// from SavingFlow::shownText().
class NoOrganisationForExercise : public std::runtime_error {
  public:
    NoOrganisationForExercise() : std::runtime_error("No organisation selected") {}
};

}  // namespace

AddExerciseDialog::AddExerciseDialog(AddExerciseServices services, DeviceType deviceType,
                                     std::optional<QString> idToken, QWidget* parent)
    : QWidget(parent), services_(services), deviceType_(deviceType), idToken_(std::move(idToken)) {
    setObjectName(QStringLiteral("add_exercise_dialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("QWidget#add_exercise_dialog { background: #252F39; border-radius: 8px; }"));
    // The 48 are the left and right margins of 24 each, which leaves the field its full 400.
    setFixedWidth(formWidth + 48);
    const auto texts = AppLocalizations::of();
    const QString exercise = QString::fromStdString(texts->exercise());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Add New ") + exercise);
    title->setObjectName(QStringLiteral("add_exercise_title"));
    title->setFont(Typeface::font(20, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: #F5F5F5; background: transparent;"));
    column->addWidget(title);
    const QString required = QStringLiteral("Please enter ") + exercise.toLower();
    name_ = ovFormField(exercise, KeyboardType::name,
                        {.maxLength = 50, .validator = [required](const QString& text) {
                             // The trimmed text decides, so three blanks give the same message as
                             // an empty field.
                             return text.trimmed().isEmpty() ? std::optional<QString>(required)
                                                             : std::nullopt;
                         }});
    name_->setObjectName(QStringLiteral("exercise_name_field"));
    name_->setFixedWidth(formWidth);
    // The field's fill is the dialog's own: an outline shows where to type.
    if (auto* box = name_->findChild<QWidget*>(QStringLiteral("field_box")))
        box->setStyleSheet(
            QStringLiteral("#field_box { background: #252F39; border: 1px solid"
                           " rgba(255,255,255,70); border-radius: 4px; }"));
    column->addWidget(name_);

    // Page 0 is the Save button and page 1 the ring. setSaving() and saveButton() rely on this
    // order.
    submit_ = new QStackedWidget;
    submit_->setObjectName(QStringLiteral("add_exercise_submit"));
    auto* save = new OvButton(QString::fromStdString(texts->save()), [this] { savePressed(); });
    save->setObjectName(QStringLiteral("add_exercise_save"));
    submit_->addWidget(save);
    auto* ring = new QWidget;
    auto* ringLayout = new QVBoxLayout(ring);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    ringLayout->addWidget(new CircularProgress(services_.clock, 32), 0, Qt::AlignCenter);
    submit_->addWidget(ring);
    // The size of the other forms' submit buttons.
    submit_->setFixedSize(150, 55);
    column->addWidget(submit_, 0, Qt::AlignHCenter);
}

QWidget* AddExerciseDialog::saveButton() const {
    return submit_->widget(0);
}

void AddExerciseDialog::setSaving(bool saving) {
    saving_ = saving;
    submit_->setCurrentIndex(saving ? 1 : 0);
}

void AddExerciseDialog::savePressed() {
    // A click during a running call is dropped here, before another coroutine is started.
    if (saving_)
        return;
    runDetached(saveExercise(), "AddExerciseDialog", "add exercise");
}

QCoro::Task<> AddExerciseDialog::saveExercise() {
    // Checked again because saveExercise() is public and can be called without savePressed(). An
    // invalid name ends the call before the ring appears.
    if (saving_ || !name_->validate())
        co_return;
    setSaving(true);
    // Taken before the first suspension: after the await, members may be gone, while these locals
    // live in the coroutine's frame. The copy of the services still refers to the same objects.
    QPointer<AddExerciseDialog> self(this);
    const AddExerciseServices services = services_;
    const QString name = name_->text().trimmed();
    const auto texts = AppLocalizations::of();
    std::optional<QString> failure;
    try {
        const QString organisationId = services.organisation.activeOrganisationId();
        // The cloud is not called without an active organisation; the exception takes the same way
        // out as a failed call.
        if (organisationId.isEmpty())
            throw NoOrganisationForExercise();
        const Exercise exercise{std::string(), name.toStdString(), deviceType_, std::nullopt};
        const DeviceType type = deviceType_;
        const std::optional<QString> token = idToken_;
        // The name sent is the trimmed one, so "  Squat " is created as "Squat".
        co_await services.changers.addExerciseFor(organisationId, exercise, type, token, *this);
    } catch (const NoOrganisationForExercise& e) {
        // This handler has to stand before the one for std::exception, which would otherwise catch
        // this type as well.
        failure = QString::fromStdString(texts->error()) + QStringLiteral(": ") +
                  SavingFlow::shownText(e);
    } catch (const CreateOutcomeUnknown&) {
        // An unknown outcome gets a text of its own without the error prefix, since the exercise
        // may exist after all.
        failure = QString::fromStdString(texts->exerciseCreateNotConfirmed());
    } catch (const std::exception& e) {
        failure = QString::fromStdString(texts->error()) + QStringLiteral(": ") +
                  QString::fromUtf8(e.what());
    }
    // If the dialog is gone, the coroutine ends without a message or a refresh, even when the call
    // succeeded. The handlers above only store their text, so this check comes before anything is
    // shown.
    if (!self)
        co_return;
    if (failure) {
        showErrorSnackbar(services.dialogs, *failure);
        // Brings Save back with the typed name still in the field.
        self->setSaving(false);
        co_return;
    }
    // The dialog closes with the name it created when it is the topmost one, as it is unless
    // something opened above it meanwhile.
    const QStringList open = services.dialogs.openDialogs();
    if (!open.isEmpty() && open.last() == QLatin1String(dialogName))
        services.dialogs.closeTopDialog(name);
    else
        services.dialogs.closeDialogShowing(self);
    showSuccessSnackbar(services.dialogs,
                        QString::fromStdString(texts->exerciseCreatedSuccessfully()));
    // The provider may be destroyed before the delay is over, so the callback holds a QPointer and
    // does nothing once it is null. It captures nothing of the dialog, which is being closed.
    QPointer<OrganisationProvider> organisation(&services.organisation);
    services.clock.callAfter(refreshDelay, nullptr, [organisation] {
        if (organisation)
            runDetached(organisation->refreshData(ListRefresh::newRead), "AddExerciseDialog",
                        "refresh after add");
    });
    // Closing may already have destroyed the dialog, hence the second check of self.
    if (self)
        self->setSaving(false);
}

QCoro::Task<> AddExerciseDialog::open(AddExerciseServices services, AuthProviderInterface* auth,
                                      DeviceType deviceType) {
    // The token is awaited before the request is made because build returns a widget directly and
    // cannot wait. The dialog keeps this token for all its tries.
    const std::optional<QString> token = co_await addExerciseToken(auth);
    DialogRequest request;
    request.name = QString::fromLatin1(dialogName);
    // Everything is captured by value, so the builder does not depend on this coroutine's locals.
    request.build = [services, deviceType, token]() -> QWidget* {
        return new AddExerciseDialog(services, deviceType, token);
    };
    ViewDialogHost& dialogs = services.dialogs;
    co_await dialogs.openWidgetDialog(std::move(request));
}

}  // namespace vg

#include "moc_add_exercise_dialog.cpp"
