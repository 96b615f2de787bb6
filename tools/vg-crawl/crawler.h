#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "control_list.h"
#include "controls.h"
#include "crawl_report.h"
#include "fit_round.h"
#include "tour_context.h"

namespace vg::crawl {

class CrawlApplication;
class PressObserver;

// A state the crawler presses through: its name and the widget whose controls are pressed.
struct CrawlStop {
    QString state;
    std::function<QWidget*(tour::TourContext&)> root;
    // What else belongs to the state beyond the pages, dialogs, session, device, recording,
    // analysis and language (a workflow's step, a page's tab); none: nothing.
    std::function<QString(tour::TourContext&)> detail = {};
    // Brings the state back cheaply after a press that left it (a tab chosen again, a step
    // gone back to); none, or when it does not help: the journey is built again.
    std::function<void(tour::TourContext&)> reenter = {};
};

// A road from a freshly started application through the states: tour steps, with the stops
// between them. Building the road again from the start reaches a stop again.
struct Journey {
    QString name;
    // The user the journey signs in, signed in again when a press signed them out.
    QString email = {};
    QString password = {};
    struct Leg {
        std::vector<tour::TourStep> steps;  // run before the stop
        CrawlStop stop;
    };
    // Makes the legs afresh (the steps keep what they share in the lambdas they hold).
    std::function<std::vector<Leg>()> legs;
};

// What the crawler needs besides the journeys.
struct CrawlSetup {
    CrawlApplication& application;
    QString demoSeed;
    QString outputFolder;
    const ControlList& expectedInert;
    // Known faults being mended elsewhere: NOTE "skip: ..." is not pressed (it would end the
    // run), any other note lets the press be inert.
    const ControlList& knownFaults;
    // Texts known not to fit their room, by "state/language" and widget or text (fit_round.h).
    const ControlList& expectedUnfit;
    CrawlReport& report;
    // Widgets whose controls another round presses (the language pickers).
    std::function<bool(QWidget*)> skip;
    // Run at a stop after its controls, with the stop's state built (the language round).
    std::function<void(tour::TourContext&, const QString& state)> atStop;
    // The languages besides English in which the fit check opens again each dialog a press
    // opened first (every stop is seen in English, German and Thai).
    QStringList reopenLanguages = FitRound::otherLanguages();
};

// Starts the application for each journey, walks it to each stop, and there presses every
// visible, enabled control once from the same state: after each press the dialogs it opened
// are closed, the pages it pushed popped and a value-like control put back; where that does
// not bring the state back, the journey is built again up to the stop.
class Crawler {
  public:
    explicit Crawler(CrawlSetup setup);
    ~Crawler();

    void run(const std::vector<Journey>& journeys);

  private:
    struct Built;

    // A fresh application walked to leg `stop` of `journey`; throws when a step fails.
    std::unique_ptr<Built> build(const Journey& journey, std::size_t stop);
    void crawlStop(const Journey& journey, std::size_t stop, std::unique_ptr<Built>& built);
    void press(Built& built, const CrawlStop& stop, const Control& control);
    // Presses what a press opened that belongs to the control pressed (a card's export).
    void pressFollowUps(Built& built, const CrawlStop& stop, const Control& opener);
    void restore(Built& built);
    void signInAgain(Built& built, const Journey& journey);
    QString fingerprint(Built& built) const;
    // The fit check of what a press opened: dialogs, a page, a popup.
    void checkOpened(Built& built, const CrawlStop& stop, const Control& control,
                     qsizetype dialogsBefore, int pagesBefore);
    // The stop in German and Thai, or (`reopen`) the dialogs its presses opened that no press
    // opened before, opened again in each of the setup's reopening languages (a dialog left
    // open need not follow a switch); then English again.
    void fitInOtherLanguages(Built& built, const CrawlStop& stop, bool reopen);

    CrawlSetup s_;
    FitRound fit_;
    // The dialogs (by name) the stop's presses opened first, and the press.
    struct Opened {
        Control control;
        QString kind;
    };
    std::vector<Opened> openedFirst_;
};

}  // namespace vg::crawl
