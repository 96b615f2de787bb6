/*
 * Offers the jump instructions while the jump analysis is picked. The button listens to the choice
 * provider for its visibility and to the localization scope for its label. A press packs
 * everything the dialog needs into a request and hands it to the dialog host in a detached
 * coroutine, so the click handler does not wait for the dialog to close.
 */
#include "widgets/jump_instructions_btn.h"

#include "l10n/cloud_models_localizations.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "platform/run_detached.h"
#include "widgets/material_icons.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {

JumpInstructionsBtn::JumpInstructionsBtn(ChoiceProvider& choice, ViewDialogHost& dialogs,
                                         JumpInstructionsSources sources, QWidget* parent)
    : QPushButton(parent),
      choice_(choice),
      dialogs_(dialogs),
      sources_(std::move(sources)),
      shownFor_(choice.pickedAnalysisType()) {
    setObjectName(QStringLiteral("jump_instructions_button"));
    // An alpha of 0.7 is about 178 of 255, the value the style sheet uses for the text, so icon
    // and label look equally dim.
    QColor dimmed = Qt::white;
    dimmed.setAlphaF(0.7);
    setText(QString::fromStdString(CloudModelsLocalizations::of()->jumpInstructionsTitle()));
    setIcon(MaterialIcons::icon(QStringLiteral("help_outline"), 18, dimmed));
    setIconSize(QSize(18, 18));
    setFont(Typeface::font(14));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(
        QStringLiteral("QPushButton { color: rgba(255,255,255,178); background: transparent;"
                       " border: none; padding: 10px 12px; }"));
    connect(this, &QPushButton::clicked, this, &JumpInstructionsBtn::showDialog);
    connect(&choice_, &ChoiceProvider::changed, this, &JumpInstructionsBtn::follow);
    // The label follows the interface's language.
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this, [this] {
        setText(QString::fromStdString(CloudModelsLocalizations::of()->jumpInstructionsTitle()));
    });
    // shownFor_ was read from the provider in the initialiser list; follow() acts on later
    // differences only, so the first visibility is set here.
    setVisible(shownFor_ == AnalysisType::jump);
}

void JumpInstructionsBtn::follow() {
    // Only a change of the analysis type matters.
    if (choice_.pickedAnalysisType() == shownFor_)
        return;
    // Remembered so that the next change signal can be compared against it.
    shownFor_ = choice_.pickedAnalysisType();
    setVisible(shownFor_ == AnalysisType::jump);
}

void JumpInstructionsBtn::showDialog() {
    DialogRequest request;
    request.name = QString::fromLatin1(JumpInstructionsDialog::dialogName);
    // The build function captures this pointer, the size and a copy of the sources, but not the
    // button itself, so it does not depend on the button when the host calls it. The host must
    // still exist when the dialog is closed.
    ViewDialogHost* dialogs = &dialogs_;
    const QSize windowSize = window()->size();
    const JumpInstructionsSources sources = sources_;
    request.build = [dialogs, windowSize, sources] {
        // The locale is read when the dialog is built, whereas the window size dates from the
        // press. The close callback uses the same name as the request, by which the host finds the
        // dialog.
        return new JumpInstructionsDialog(
            sources, LocalizationScope::current().locale(), windowSize, [dialogs] {
                dialogs->closeDialog(QString::fromLatin1(JumpInstructionsDialog::dialogName));
            });
    };
    // The request is moved into the coroutine's own parameter and so survives the return of
    // showDialog(). The host is passed by reference and must outlive the coroutine.
    runDetached(
        [](ViewDialogHost& host, DialogRequest request) -> QCoro::Task<> {
            co_await host.openWidgetDialog(std::move(request));
        }(dialogs_, std::move(request)),
        "JumpInstructionsBtn", "jump instructions dialog");
}

}  // namespace vg

#include "moc_jump_instructions_btn.cpp"
