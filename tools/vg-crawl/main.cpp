// vg-crawl: the assembled application offscreen against vg-cloud, in the states a user meets
// (signed out; the coach on each analysis, results page and comparison dialog; the
// administrator on the service page and through the manufacturing workflow), where every
// visible, enabled control is pressed once from the same state. It fails on an exception that
// reaches the event loop, on a press without effect that expected-inert.txt does not name, on
// a text that does not fit its room (each state in English, German and Thai, and what each
// press opens) that expected-unfit.txt does not name, and (through the sanitizers) on any
// memory fault or crash. The report, per state every control
// pressed and its effect, goes to FOLDER/crawl-report.txt with a picture of each state.
//
//   vg-crawl --out FOLDER [--journeys NAME,NAME...]   (only the journeys named; all by default)
//            [--reopen-in LANGUAGE,...]   (the languages besides English in which the dialogs
//                                          presses open are opened again; de,th by default)
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

#include "control_list.h"
#include "crawl_application.h"
#include "crawl_report.h"
#include "crawler.h"
#include "journeys.h"
#include "language_round.h"
#include "shell/language_picker_button.h"
#include "tour_context.h"

namespace {

QString argument(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == name)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vg::crawl;
    const QString output = argument(argc, argv, "--out");
    const QStringList only =
        argument(argc, argv, "--journeys").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (output.isEmpty()) {
        std::fputs(
            "usage: vg-crawl --out FOLDER [--journeys NAME,NAME...] [--reopen-in LANG,...]\n",
            stderr);
        return 2;
    }
    QDir().mkpath(output);
    vg::tour::useOffscreenDesktop(output);
    vg::tour::useOwnConfigFolder(output);
    // The machines the crawl runs on have GStreamer without its base plug-ins, whose Qt back
    // end then fails inside QMediaPlayer's constructor; Qt's FFmpeg back end plays the jump
    // instructions' videos there.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    CrawlApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vigrant"));

    QElapsedTimer clock;
    clock.start();
    CrawlReport report(QDir(output).filePath(QStringLiteral("crawl-report.txt")));
    try {
        const ControlList inert = ControlList::read(QString::fromUtf8(VG_CRAWL_EXPECTED_INERT));
        const ControlList known = ControlList::read(QString::fromUtf8(VG_CRAWL_KNOWN_FAULTS));
        const ControlList unfit = ControlList::read(QString::fromUtf8(VG_CRAWL_EXPECTED_UNFIT));
        for (const ControlList::Entry& entry : inert.entries())
            report.note("expected inert: " + entry.state + " | " + entry.control + " | " +
                        entry.note);
        for (const ControlList::Entry& entry : known.entries())
            report.note("known fault: " + entry.state + " | " + entry.control + " | " + entry.note);
        for (const ControlList::Entry& entry : unfit.entries())
            report.note("expected unfit: " + entry.state + " | " + entry.control + " | " +
                        entry.note);

        CrawlSetup setup{application, QString::fromUtf8(VG_CLOUD_DEMO_SEED),
                         output,      inert,
                         known,       unfit,
                         report,      nullptr,
                         nullptr};
        if (const QString reopen = argument(argc, argv, "--reopen-in"); !reopen.isEmpty())
            setup.reopenLanguages = reopen.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The language pickers are pressed by the language round, with a recording held.
        setup.skip = [](QWidget* widget) {
            return qobject_cast<vg::LanguagePickerButton*>(widget) != nullptr;
        };
        setup.atStop = [&](vg::tour::TourContext& context, const QString& state) {
            if (state != QLatin1String("jump-results-page"))
                return;
            const QString round = QStringLiteral("language round");
            if (const ControlList::Entry* entry = known.find(state, round, round)) {
                report.note("the language round is not run, known fault: " + entry->note);
                return;
            }
            LanguageRound languages;
            const QStringList failures = languages.run(context);
            for (const QString& line : languages.results())
                report.pressed("language from the menu: " + line.section(':', 0, 0),
                               line.section(':', 1).trimmed());
            for (const QString& failure : failures)
                report.fault(state, "language round: " + failure);
        };
        std::vector<Journey> chosen;
        for (Journey& journey : journeys()) {
            if (only.isEmpty() || only.contains(journey.name))
                chosen.push_back(std::move(journey));
        }
        Crawler(setup).run(chosen);
    } catch (const std::exception& e) {
        report.fault(QStringLiteral("vg-crawl"), QString::fromUtf8(e.what()));
    }
    report.note(QStringLiteral("crawled in %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    const int faults = report.finish();
    std::printf("vg-crawl: %d fault(s) in %.1f s; report in %s\n", faults, clock.elapsed() / 1000.0,
                qPrintable(QDir(output).filePath(QStringLiteral("crawl-report.txt"))));
    return faults == 0 ? 0 : 1;
}
