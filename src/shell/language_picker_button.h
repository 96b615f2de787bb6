#pragma once

#include <QComboBox>
#include <vector>

namespace vg {

class AssetLocator;
class LocaleProvider;

// The language choice of the application menu: a compact drop-down without underline, one
// item per offered language (its flag, an 8-pixel gap and its own name), the current one
// selected. Choosing an item switches the language (not waited for). Every page's menu holds
// one, so only the flag on show is drawn when it is built; the others are drawn when the
// list first opens.
class LanguagePickerButton : public QComboBox {
    Q_OBJECT

  public:
    LanguagePickerButton(LocaleProvider& locale, const AssetLocator& assets,
                         QWidget* parent = nullptr);

    void showPopup() override;
    // Whether the item's flag has been drawn (tests).
    bool hasFlag(int index) const;

  private:
    void follow();
    void choose(int index);
    void drawFlag(int index);

    LocaleProvider& locale_;
    const AssetLocator& assets_;
    std::vector<bool> flagDrawn_;
    bool following_ = false;
};

}  // namespace vg
