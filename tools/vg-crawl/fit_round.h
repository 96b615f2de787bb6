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
// buttons opened; after each press, what the press opened in the language on screen. A text
// that does not fit is a fault unless the list of expected ones (STATE | WIDGET | REASON,
// where STATE is "state/language" and WIDGET matches the widget's name or the text) names it.
class FitRound {
  public:
    FitRound(const ControlList& expected, CrawlReport& report, QString pictureFolder);

    // The stop in each language, then English again; the window's picture in each language
    // but English goes to the picture folder as STATE-LANGUAGE.png.
    void atStop(tour::TourContext& context, const QString& state,
                const std::function<QWidget*()>& root);
    // What a press opened (a dialog, a page, a popup) in the language on screen; a dialog or
    // page of a `kind` not seen before in German and Thai too, then English again.
    void checkOpened(tour::TourContext& context, const QString& state,
                     const std::function<QWidget*()>& opened, const QString& kind,
                     const QString& pressed);
    // A popup a press opened, in the language on screen.
    void checkPopup(const QString& state, QWidget* popup, const QString& pressed);

  private:
    // Runs `check` in German and Thai, then switches back to English.
    void inOtherLanguages(tour::TourContext& context, const QString& state,
                          const std::function<void(const QString& language)>& check);
    void checkShown(const QString& state, QWidget* root, const QString& pressed);
    // The menus the buttons under `root` open, each shown and closed again.
    void checkMenus(const QString& state, QWidget* root);
    void checkMenu(const QString& state, QMenu& menu, const QString& pressed);
    void take(const QString& state, const std::vector<UnfitText>& found, const QString& pressed);

    const ControlList& expected_;
    CrawlReport& report_;
    QString pictureFolder_;
    QSet<QString> reported_;
    QSet<QString> kindsInEachLanguage_;
};

}  // namespace vg::crawl
