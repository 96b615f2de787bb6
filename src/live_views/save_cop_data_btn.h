#pragma once

#include <QPushButton>
#include <functional>

namespace vg {

class CopProvider;

// "Save data" at the right end of the balance test's row: enabled once the test has made its
// trial; a press opens the saving dialog.
class SaveCopDataBtn : public QPushButton {
    Q_OBJECT

  public:
    static constexpr int buttonHeight = 54;

    SaveCopDataBtn(CopProvider& cop, std::function<void()> openSaving, QWidget* parent = nullptr);

    void saveDataBtnClicked();

  private:
    void rebuild();

    CopProvider& cop_;
    std::function<void()> openSaving_;
};

}  // namespace vg
