#pragma once

#include <QPushButton>

#include "core/shared_enums.h"
#include "widgets/jump_instructions_dialog.h"

namespace vg {

class ChoiceProvider;
class ViewDialogHost;

// "Jump instructions" with a help icon, full width, shown only while the jump analysis is
// chosen; a press opens the jump instructions dialog without waiting for it.
class JumpInstructionsBtn : public QPushButton {
    Q_OBJECT

  public:
    JumpInstructionsBtn(ChoiceProvider& choice, ViewDialogHost& dialogs,
                        JumpInstructionsSources sources, QWidget* parent = nullptr);

    void showDialog();

  private:
    void follow();

    ChoiceProvider& choice_;
    ViewDialogHost& dialogs_;
    JumpInstructionsSources sources_;
    AnalysisType shownFor_;
};

}  // namespace vg
