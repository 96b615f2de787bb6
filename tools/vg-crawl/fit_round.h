#pragma once

#include <QSet>
#include <QString>
#include <functional>

#include "control_list.h"
#include "crawl_report.h"
#include "text_fit.h"
#include "tour_context.h"

class QMenu;
class QWidget;

namespace vg::crawl {

// Whether the texts on screen fit their room (see text_fit.h). At each stop the crawl checks
// the state in English, German (long words) and Thai (tall glyphs), with the menus of its
// buttons opened, and after each press what the press opened; a dialog or page met for the
// first time is opened again in German and Thai at the end of the stop. A text
// that does not fit is a fault unless the list of expected ones (STATE | WIDGET | REASON,
// where STATE is "state/language" and WIDGET matches the widget's name or the text) names it.
class FitRound {
  public:
    FitRound(const ControlList& expected, CrawlReport& report, QString pictureFolder);

    // The state's texts in the language on screen, with the menus of its buttons opened; in
    // a language other than English the window's picture goes to the picture folder as
    // STATE-LANGUAGE.png.
    void checkState(const QString& state, QWidget* root);
    // What a press opened (a dialog, a page, a popup), in the language on screen.
    void checkOpened(const QString& state, QWidget* opened, const QString& pressed);
    // Whether a dialog or page of this kind is met for the first time: the crawler then opens
    // it again in each other language (an open dialog need not follow a switch).
    bool firstOfKind(const QString& kind);
    // The languages besides English, in their order.
    static QStringList otherLanguages();
    // Switches the application's language as the menu's picker does and waits until the
    // screen reads in it; false (and a fault) when it did not switch.
    bool switchTo(tour::TourContext& context, const QString& state, const QString& language);
    // What a press opened again in the language on screen, with its picture as
    // STATE-KIND-LANGUAGE.png.
    void checkOpenedAgain(const QString& state, QWidget* opened, const QString& kind,
                          const QString& pressed);

  private:
    void checkShown(const QString& state, QWidget* root, const QString& pressed);
    // The menus the buttons under `root` open, each shown and closed again.
    void checkMenus(const QString& state, QWidget* root);
    void checkMenu(const QString& state, QMenu& menu, const QString& pressed);
    void take(const QString& state, const std::vector<UnfitText>& found, const QString& pressed);

    const ControlList& expected_;
    CrawlReport& report_;
    QString pictureFolder_;
    QSet<QString> reported_;
    QSet<QString> kindsSeen_;
};

}  // namespace vg::crawl
