#pragma once

#include <QToolButton>

#include "shell/shell_services.h"

class QAction;
class QMenu;

namespace vg {

class LanguagePickerButton;

// The application menu behind a white menu icon (25): the administrators' five service
// entries, then Settings, Export raw .csv (enabled once a recording has logged a sample), the
// language and Sign in / Sign out. The entries follow the sign-in session and the
// organisation; the export entry follows the force data container.
class BurgerMenu : public QToolButton {
    Q_OBJECT

  public:
    static constexpr QRgb accentColor = 0xFF56CEF0;
    static constexpr QRgb orangeColor = 0xFFF4743B;
    static constexpr QRgb signOutColor = 0xFFF07E7E;
    static constexpr const char* csvDialogName = "export_raw_csv";
    static constexpr int csvPanelWidth = 400;

    explicit BurgerMenu(ShellServices& services, QWidget* parent = nullptr);

    QMenu* entries() const { return menu_; }
    // The visible entries' object names, top to bottom (the language picker as
    // "menu_language").
    QStringList visibleEntryNames() const;
    QAction* entry(const QString& objectName) const;

    void signOut();
    void openSettings();
    void openRawCsvExport();

    // Where the menu of this size opens: right-aligned under the button, inside the window.
    QPoint popupPosition(QSize menuSize) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild();
    void followContainer();
    QAction* addEntry(const QString& name, const QString& text, std::function<void()> action,
                      const QString& icon = {}, QRgb iconColor = 0xFFFFFFFF);
    QAction* addColouredEntry(const QString& name, const QString& text,
                              std::function<void()> action, const QString& icon, QRgb colour);

    ShellServices& s_;
    QMenu* menu_;
    QAction* exportCsv_ = nullptr;
};

}  // namespace vg
