#pragma once

#include <QComboBox>

namespace vg {

class AssetLocator;
class LocaleProvider;

// The language choice of the application menu: a compact drop-down without underline, one
// item per offered language (its flag, an 8-pixel gap and its own name), the current one
// selected. Choosing an item switches the language (not waited for).
class LanguagePickerButton : public QComboBox {
    Q_OBJECT

  public:
    LanguagePickerButton(LocaleProvider& locale, const AssetLocator& assets,
                         QWidget* parent = nullptr);

  private:
    void follow();
    void choose(int index);

    LocaleProvider& locale_;
    bool following_ = false;
};

}  // namespace vg
