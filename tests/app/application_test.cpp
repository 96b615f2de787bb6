/*
 * Starts the whole application offscreen and checks it from outside: the order of start-up,
 * results navigation, language switches, preferences that cannot be read, the window's size, icon
 * and text scale, and the question asked on closing. The tests reach the running services through
 * the registry or the root view and compare what the user would see or what ends up in the
 * preferences file. Time comes from a clock that moves only when a test advances it, so delays
 * such as the page push or the preferences' save have to be stepped over by hand. Changes that
 * arrive through the event loop are waited for in real time, up to a limit.
 */
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QWidgetAction>

#include "account/favorite_metrics_provider.h"
#include "account/locale_provider.h"
#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "app/window_start_size.h"
#include "app_test_fixture.h"
#include "core/jump_metric_table.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live_views/results_navigation.h"
#include "platform/web_api_key.h"
#include "results/jump_results_page.h"
#include "shell/analysis_type_header.h"
#include "shell/app_bar_page.h"
#include "shell/burger_menu.h"
#include "shell/language_picker_button.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "support/task_result.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/dialog_barrier.h"
#include "widgets/titled_snackbar_view.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

// Keeps the order and the repeats of `steps`; the order of `wanted` has no effect. The joined
// result therefore shows the sequence in which the steps ran, and a step that ran twice would
// appear twice.
QStringList only(const QStringList& steps, const QStringList& wanted) {
    QStringList kept;
    for (const QString& step : steps) {
        if (wanted.contains(step))
            kept << step;
    }
    return kept;
}

// Does not start the application by itself: each test calls startApp, so that it can write
// preferences or change the options first.
class ApplicationTest : public test::AppTest {};

TEST_F(ApplicationTest, StartUpRunsItsStepsInOrderWithoutWaitingForTheWindow) {
    AppOptions options = this->options();
    options.settings.webApiKey = QStringLiteral("dummy-web-api-key");
    startApp(std::move(options));
    const QStringList& steps = app_->startupSteps();
    // Only the named steps are compared, so a further step in between does not break the test,
    // while a missing, repeated or reordered one does.
    EXPECT_EQ(only(steps, {Application::stepBinding, Application::stepCloseHandler,
                           Application::stepWindowStartSize, Application::stepWebApiKey,
                           Application::stepServiceLocator, Application::stepLocale,
                           Application::stepCrashReporting})
                  .join(", "),
              "PointerEventFilterBinding, WindowCloseLogic::init, setWindowStartSize, "
              "webApiKey, setupServiceLocator, setLocale, runWithCrashReporting");
    // The window was shown from the event loop, after the steps that followed its request had
    // run on.
    ASSERT_TRUE(steps.contains(Application::stepWindowShown));
    // A step that is absent has the index -1, which is why the presence of the window step is
    // asserted before the two positions are compared.
    EXPECT_GT(steps.indexOf(Application::stepWindowShown), steps.indexOf("webApiKey"));
    EXPECT_EQ(WebApiKey::value(), "dummy-web-api-key");

    // The registry's table in its order: the two built entries and the named slots.
    QStringList services;
    for (const QString& step : steps) {
        if (step.startsWith("register ") || step.startsWith("slot "))
            services << step;
    }
    EXPECT_EQ(
        services.join(", "),
        "register ForceDataContainer, register DeviceConnectionProvider, "
        "register AuthProviderInterface, register AfterConnectionDialogManager, "
        "register OrganisationProvider, register TagsProvider, register UserSettingsProvider, "
        "register FavoriteMetricsProvider, register ChoiceProvider, "
        "register LivePogoJumpAnalysisProvider, register CopConditionsManager, register "
        "CopProvider, "
        "register LocaleProvider, register UsbFirmwareUploader, register FirmwareUpdateProvider, "
        "register LiveIsometricAnalysisProvider, register ManufacturingTools, "
        "register SerialNumberService, register SerialRecordKeeper, "
        "register CalibrationService, "
        "register SerialLabelPrinter");
    // The joined lists above have already shown these four names to be present, so an index of -1
    // cannot decide either comparison.
    EXPECT_GT(steps.indexOf("register ForceDataContainer"), steps.indexOf("setupServiceLocator"));
    EXPECT_LT(steps.indexOf("register SerialLabelPrinter"), steps.indexOf("setLocale"));
    // The registry holds two more entries than the list of "register" steps: the last two names
    // here were registered without leaving such a step.
    EXPECT_EQ(app_->registry().registrationOrder().join(", "),
              "ForceDataContainer, DeviceConnectionProvider, AuthProviderInterface, "
              "AfterConnectionDialogManager, OrganisationProvider, TagsProvider, "
              "UserSettingsProvider, FavoriteMetricsProvider, ChoiceProvider, "
              "LivePogoJumpAnalysisProvider, CopConditionsManager, CopProvider, LocaleProvider, "
              "UsbFirmwareUploader, FirmwareUpdateProvider, LiveIsometricAnalysisProvider, "
              "ManufacturingTools, "
              "SerialNumberService, SerialRecordKeeper, CalibrationService, "
              "SerialLabelPrinter, "
              "ApplicationLabelPrinting, ConnectDialogCloser");
    // The after-connection prompts are made once the firmware provider exists; the language
    // table with the first lookup of the language; the cloud services of manufacturing on
    // their first use.
    EXPECT_EQ(
        app_->registry().creationOrder().join(", "),
        "ForceDataContainer, DeviceConnectionProvider, AuthProviderInterface, "
        "OrganisationProvider, TagsProvider, UserSettingsProvider, "
        "FavoriteMetricsProvider, ChoiceProvider, CopConditionsManager, UsbFirmwareUploader, "
        "FirmwareUpdateProvider, AfterConnectionDialogManager, LiveIsometricAnalysisProvider, "
        "ManufacturingTools, SerialLabelPrinter, ApplicationLabelPrinting, LocaleProvider, "
        "ConnectDialogCloser, LivePogoJumpAnalysisProvider, CopProvider");
    ASSERT_NE(app_->root(), nullptr);
    EXPECT_EQ(app_->window().pageStack()->currentWidget()->objectName(), "recording_page");
    saveScreenshot(app_->window().grab(), "app_window_started");
}

TEST_F(ApplicationTest, ViewResultsOpensTheJumpResultsPageAndBackReturnsToTheRecordingPage) {
    startApp(options());
    ResultsNavigation& navigation = app_->root()->resultsNavigation();
    ASSERT_TRUE(navigation.hasResultsPage(AnalysisType::jump));

    navigation.openResultsPage(AnalysisType::jump);
    // The clock stands still until it is moved, so the delay before the push has to be stepped
    // over here. The wait that follows runs the real event loop and ends as soon as the second
    // page is on the stack; 30 s is only its limit.
    clock_.advance(ResultsNavigation::pushDelay);
    QStackedWidget* pages = app_->window().pageStack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->count() == 2; }, 30'000));
    // The entry on the stack is the frame with the app bar, and the results page sits inside it.
    // That is why the same current widget is searched for the page here and cast to the frame
    // below.
    auto* page = AppBarPage::pageIn<JumpResultsPage>(pages->currentWidget());
    ASSERT_NE(page, nullptr);
    // Under the application's app bar, untitled.
    auto* framed = qobject_cast<AppBarPage*>(pages->currentWidget());
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->appBar()->geometry().top(), 0);
    EXPECT_EQ(framed->appBar()->height(), OvAppBar::barHeight);
    EXPECT_GE(page->geometry().top(), OvAppBar::barHeight);
    // Nothing recorded: nothing to save.
    EXPECT_FALSE(page->header()->saveButton()->isEnabled());
    saveScreenshot(app_->window().grab(), "app_jump_results_empty");

    page->header()->backButton()->click();
    // Going back must take the results page off the stack, not merely switch to the page under it,
    // hence the count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->count() == 1; }, 30'000));
    EXPECT_EQ(pages->currentWidget()->objectName(), "recording_page");
}

TEST_F(ApplicationTest, NoLookupEverSeesAnUnloadedUserSettingsProvider) {
    int lookupsBeforeRegistration = 0;
    startApp(options(), [&](Application& app) {
        // Called at each turn of start-up before that turn's events are handled. From the first
        // turn at which the registry knows the provider, it must already have loaded its values.
        if (auto* settings = app.registry().find<UserSettingsProvider>())
            EXPECT_TRUE(settings->isInitialized());
        else
            ++lookupsBeforeRegistration;
    });
    // At least one turn has to come before the registration. Without this check the test could
    // pass by looking only after the provider had long been ready.
    EXPECT_GT(lookupsBeforeRegistration, 0);
    EXPECT_TRUE(app_->registry().get<UserSettingsProvider>().isInitialized());
}

// Replaces the whole preferences file with `values`. It has to run before startApp for the values
// to be there when the application starts. A failed ASSERT leaves only this helper: the test is
// marked as failed but its body goes on.
void writePreferences(const QString& folder, const QJsonObject& values) {
    QFile file(QDir(folder).filePath(PreferencesStore::fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
}

TEST_F(ApplicationTest, TheSavedLanguageIsRestoredBeforeTheRootViewWithItsTablesAndTexts) {
    // The metric selection is stored as a string that itself holds JSON, not as a nested object,
    // hence the raw string inside the JSON value.
    writePreferences(preferences_.path(), {{"selected_locale", "de"},
                                           {"selectedIsometricMetricsKey",
                                            R"({"selectedIsometricMetrics":["rfd_max"]})"}});
    startApp(options());
    const AppRoot::Providers& providers = app_->root()->providers();
    EXPECT_EQ(providers.locale.locale().toString(), "de");
    EXPECT_EQ(LocalizationScope::current().locale().toString(), "de");
    // The language has to reach two separate sources of text: the cloud models' catalogue, and the
    // metric table with its names.
    EXPECT_EQ(CloudModelsLocalizations::of()->jumpHeight(), "Sprunghöhe");
    EXPECT_EQ(JumpMetricTable(JumpType::cmj, Stance::DUAL).metricByKey("jump_height_ni")->name,
              "Sprunghöhe (Kraftstoß)");
    EXPECT_TRUE(providers.favoriteMetrics.isInitialized());
    EXPECT_EQ(providers.favoriteMetrics.selectedIsometricMetrics().selectedIsometricMetrics,
              (MetricKeyList{"rfd_max"}));

    // A later switch brings the catalogues along.
    test::TaskResult<void> switched(providers.locale.setLocale(Locale("fi")));
    ASSERT_TRUE(switched.isDone());
    EXPECT_EQ(LocalizationScope::current().locale().toString(), "fi");
}

TEST_F(ApplicationTest, LanguageTourGermanTraditionalChineseEnglish) {
    startApp(options());
    LocaleProvider& locales = app_->root()->providers().locale;
    struct Step {
        Locale locale;
        const char* settingsText;
        const char* jumpHeightName;
        const char* screenshot;
    };
    // For zh_TW the two sources differ: the application's own text is in Traditional characters,
    // while the metric name is expected in Simplified ones. English comes last, so that it is
    // reached by a switch back and not just by being the starting language.
    const std::vector<Step> steps = {
        {Locale("de"), "Einstellungen", "Sprunghöhe (Kraftstoß)", "app_language_de"},
        {Locale("zh", {}, "TW"), "設定", "跳跃高度（冲量）", "app_language_zh_TW"},
        {Locale("en"), "Settings", "Jump Height (Impulse)", "app_language_en"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.screenshot);
        test::TaskResult<void> switched(locales.setLocale(step.locale));
        ASSERT_TRUE(switched.isDone());
        EXPECT_EQ(locales.locale(), step.locale);
        EXPECT_EQ(LocalizationScope::current().locale(), step.locale);
        EXPECT_EQ(AppLocalizations::of()->settings(), step.settingsText);
        EXPECT_EQ(JumpMetricTable(JumpType::cmj, Stance::DUAL).metricByKey("jump_height_ni")->name,
                  step.jumpHeightName);
        // Lets the events posted by the switch run, so that the picture shows the new texts and
        // layout.
        QCoreApplication::processEvents();
        saveScreenshot(app_->window().grab(), step.screenshot);
    }
}

TEST_F(ApplicationTest, ChoosingALanguageInTheMenusOwnPickerRetextsThePages) {
    startApp(options());
    ResultsNavigation& navigation = app_->root()->resultsNavigation();
    RecordingPage* recording = app_->root()->recordingPage();
    // The English label is kept for comparison. The later checks ask only that the tab's text is
    // no longer this one, so they do not depend on the wording of the translations.
    const QString balance = recording->tabs()->button(AnalysisType::centerOfPressure)->label();
    ASSERT_EQ(balance, "Balance");
    // Chosen on the recording page, then on a results page under its own app bar.
    const auto choose = [this](OvAppBar& bar, const QString& language) {
        BurgerMenu* menu = bar.menu();
        // popup() returns at once, whereas exec() would block the test until the menu was closed.
        menu->entries()->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        auto* action = qobject_cast<QWidgetAction*>(menu->entry("menu_language"));
        ASSERT_NE(action, nullptr);
        auto* picker = qobject_cast<LanguagePickerButton*>(action->defaultWidget());
        ASSERT_NE(picker, nullptr);
        // findText gives -1 for a language the picker does not offer. Without the check that
        // follows, setCurrentIndex(-1) would just clear the selection.
        const int index = picker->findText(language);
        ASSERT_GE(index, 0);
        picker->setCurrentIndex(index);
        // The wait ends at any language other than English, so `choose` needs English as the
        // current language when it is called. Otherwise the condition would hold before the choice
        // had any effect. Which language arrived is checked after the call.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return app_->root()->providers().locale.locale().toString() != "en"; }, 30'000));
        QCoreApplication::processEvents();
        menu->entries()->hide();
    };
    choose(*recording->appBar(), QStringLiteral("Deutsch"));
    EXPECT_EQ(LocalizationScope::current().locale().toString(), "de");
    EXPECT_NE(recording->tabs()->button(AnalysisType::centerOfPressure)->label(), balance);
    saveScreenshot(app_->window().grab(), "app_language_from_menu_de");

    navigation.openResultsPage(AnalysisType::jump);
    clock_.advance(ResultsNavigation::pushDelay);
    QStackedWidget* pages = app_->window().pageStack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->count() == 2; }, 30'000));
    auto* framed = qobject_cast<AppBarPage*>(pages->currentWidget());
    ASSERT_NE(framed, nullptr);
    // Back to English before the second choice: with German still set, the wait inside `choose`
    // would pass immediately.
    test::TaskResult<void> back(app_->root()->providers().locale.setLocale(Locale("en")));
    ASSERT_TRUE(back.isDone());
    choose(*framed->appBar(), QStringLiteral("Suomi"));
    EXPECT_EQ(LocalizationScope::current().locale().toString(), "fi");
    // The results page and the recording page under it survive the switch.
    EXPECT_EQ(pages->count(), 2);
    auto* results = AppBarPage::pageIn<JumpResultsPage>(pages->currentWidget());
    ASSERT_NE(results, nullptr);
    EXPECT_NE(recording->tabs()->button(AnalysisType::centerOfPressure)->label(), balance);
    // The results page reads in the new language too, its header's buttons included.
    const QString save = QString::fromStdString(AppLocalizations::of()->saveData());
    // Guards the wait below. If the Finnish text were the same as the English one, a button that
    // had never been updated would satisfy it.
    ASSERT_NE(save, "Save data");
    // Only the save button is waited for; the title and the back button are read right after it
    // and have to have changed by then.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return results->header()->saveButton()->text() == save; }, 30'000));
    EXPECT_EQ(results->header()->title()->text(),
              QString::fromStdString(AppLocalizations::of()->jumpResults()));
    EXPECT_EQ(results->header()->backButton()->text(),
              QString::fromStdString(AppLocalizations::of()->back()));
    saveScreenshot(app_->window().grab(), "app_jump_results_fi");
}

TEST_F(ApplicationTest, AStoredLanguageOfAnotherTypeStartsInEnglish) {
    // A number stands where the language's text is expected. Start-up has to fall back to English
    // instead of failing on the type.
    writePreferences(preferences_.path(), {{"selected_locale", 7}});
    startApp(options());
    EXPECT_EQ(app_->root()->providers().locale.locale().toString(), "en");
    EXPECT_EQ(LocalizationScope::current().locale().toString(), "en");
    EXPECT_EQ(JumpMetricTable(JumpType::cmj, Stance::DUAL).metricByKey("jump_height_ni")->name,
              "Jump Height (Impulse)");
    // Replaced, so that the next start reads a language again.
    app_->preferences().flush();
    // The flush has written the pending change, so the file can be read without moving the clock
    // past the save delay.
    QFile file(app_->preferences().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("selected_locale"), "en");
}

// A preferences file that cannot be read (here a folder in its place) no longer ends the start:
// the run uses the defaults, tells the user in the window and writes nothing over the file.
TEST_F(ApplicationTest, UnreadablePreferencesStartWithTheDefaultsSaySoAndStayUntouched) {
    const QString file = QDir(preferences_.path()).filePath(PreferencesStore::fileName);
    // mkpath makes a folder under the file's own name. It cannot be opened as a file whatever
    // rights the user has, while a file without read permission could still be read by a
    // superuser.
    ASSERT_TRUE(QDir().mkpath(file));
    QFile inside(QDir(file).filePath("kept.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    // Something of the user's inside the folder, so that the checks at the end notice if the
    // folder has been emptied or replaced.
    inside.write("mine");
    inside.close();

    startApp(options());
    auto& settings = app_->registry().get<UserSettingsProvider>();
    EXPECT_EQ(settings.selectedUnit(), ForceUnit::kilogram);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return app_->dialogHost().currentSnackbar() != nullptr; }, 30'000));
    const TitledSnackbar& shown = app_->dialogHost().currentSnackbar()->snackbar();
    EXPECT_EQ(shown.title, "Settings will not be kept");
    // The path is shown with the platform's own separators, so the expected text has to be
    // converted in the same way.
    EXPECT_TRUE(shown.message.startsWith(QDir::toNativeSeparators(file) + " could not be read."))
        << shown.message.toStdString();
    QCoreApplication::processEvents();
    saveScreenshot(app_->window().grab(), "app_settings_not_kept");

    // A real change of a setting, which has to take effect for this run and would normally cause a
    // save.
    settings.updateSelectedUnit(ForceUnit::newton);
    EXPECT_EQ(settings.selectedUnit(), ForceUnit::newton);
    // Gives both ways of saving their chance to write over the folder: the delayed one, with twice
    // its delay, and the explicit flush.
    clock_.advance(PreferencesStore::saveDelay * 2);
    app_->preferences().flush();
    // Shown once: nothing waits behind it, and it goes after its time.
    clock_.advance(Application::settingsNotKeptNoticeDuration);
    QCoreApplication::processEvents();
    EXPECT_EQ(app_->dialogHost().currentSnackbar(), nullptr);
    // The application is destroyed before the disk is looked at, so that a write made while it
    // shuts down would be caught as well.
    app_.reset();
    EXPECT_TRUE(QFileInfo(file).isDir());
    EXPECT_EQ(QDir(file).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"kept.txt"});
    // The pattern also matches temporary or backup files whose names begin like the preferences
    // file's; none may have been left beside it.
    EXPECT_EQ(QDir(preferences_.path()).entryList({"shared_preferences*"}, QDir::AllEntries),
              QStringList{PreferencesStore::fileName});
}

// The notice in the languages whose texts are longest or need their own glyphs.
TEST_F(ApplicationTest, TheSettingsNotKeptNoticeFitsInGermanAndThai) {
    startApp(options());
    LocaleProvider& locales = app_->root()->providers().locale;
    for (const char* language : {"de", "th"}) {
        SCOPED_TRACE(language);
        test::TaskResult<void> switched(locales.setLocale(Locale(language)));
        ASSERT_TRUE(switched.isDone());
        // The notice is built directly, so no unreadable preferences are needed here. The path is
        // part of the message and adds to the length that has to fit.
        const TitledSnackbar notice = Application::settingsNotKeptNotice(
            QDir(preferences_.path()).filePath(PreferencesStore::fileName));
        // Shows that the title was translated and did not stay in English. How the text fits is to
        // be seen in the saved pictures.
        EXPECT_NE(notice.title, "Settings will not be kept");
        app_->dialogHost().showSnackbar(notice);
        QCoreApplication::processEvents();
        saveScreenshot(app_->window().grab(), QStringLiteral("app_settings_not_kept_") + language);
        // Lets this notice run out, so that the next language's notice does not meet one still on
        // show.
        clock_.advance(Application::settingsNotKeptNoticeDuration);
        QCoreApplication::processEvents();
    }
}

TEST_F(ApplicationTest, TheWindowOpensAt1200By800CentredWhateverStateTheHostLeftItIn) {
    struct Case {
        const char* name;
        Qt::WindowStates state;
        bool shownBefore;
    };
    const Case cases[] = {
        {"maximised", Qt::WindowMaximized, true},
        {"full screen", Qt::WindowFullScreen, true},
        {"minimised", Qt::WindowMinimized, true},
        {"hidden and small", Qt::WindowNoState, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument, the call at each turn, is left empty. The third runs after the
        // application has been built but before start(), so the window is already in the odd state
        // when start-up sets its size.
        startApp(options(), {}, [&](Application& app) {
            app.window().resize(300, 200);
            app.window().setWindowState(c.state);
            if (c.shownBefore)
                app.window().show();
        });
        MainWindow& window = app_->window();
        EXPECT_TRUE(window.isVisible());
        // The state can also carry Qt::WindowActive, which is expected for the window in use. Only
        // the three flags that would change its size or hide it are looked at.
        EXPECT_EQ(window.windowState() &
                      (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized),
                  Qt::WindowNoState);
        EXPECT_EQ(window.size(), QSize(1200, 800));
        // The area without task bars and docks is what counts. Without a frame, on an area of 1920
        // by 1080 at the origin, a window of 1200 by 800 stands at (360, 140). Both centres are
        // then (959, 539), since QRect halves 0 + 1919 and 360 + 1559 to the same whole number,
        // and the offset is 0.
        const QRect screen = window.screen()->availableGeometry();
        // The window stands in the middle of the screen, give or take its frame's border.
        const QPoint offCentre = window.frameGeometry().center() - screen.center();
        EXPECT_LE(std::abs(offCentre.x()), 2) << offCentre.x();
        EXPECT_LE(std::abs(offCentre.y()), 2) << offCentre.y();
        EXPECT_EQ(QApplication::activeWindow(), &window);
        // startApp builds the new application before its assignment would release the old one.
        // Without this reset, two of them would exist side by side in the next round.
        app_.reset();
    }
}

// The window carries the application's icon on every platform (on Windows the title bar,
// task bar and window switcher show it), the same as the packaged icon file.
TEST_F(ApplicationTest, TheWindowShowsTheApplicationsIcon) {
    startApp(options());
    const QIcon icon = app_->window().windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QIcon packaged(app_->assets().path(QString::fromLatin1(Application::iconAsset)));
    ASSERT_FALSE(packaged.isNull());
    // Icons cannot be compared directly, so both are drawn at the same size and compared pixel by
    // pixel.
    const QImage shown = icon.pixmap(32, 32).toImage();
    // Two null images count as equal, so the comparison that follows means something only if this
    // one holds a picture.
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(shown, packaged.pixmap(32, 32).toImage());
}

TEST_F(ApplicationTest, TheSystemTextScaleIsShownAtMost1point6) {
    // One value above the limit, which is cut to 1.6, and one below 1, which is kept: the scale is
    // limited upwards, and 0.8 is not raised to 1.
    for (const auto& [system, shown] : {std::pair{2.0, 1.6}, std::pair{0.8, 0.8}}) {
        AppOptions options = this->options();
        options.systemTextScale = system;
        startApp(std::move(options));
        EXPECT_DOUBLE_EQ(app_->textScale(), shown);
        // The base size is 14 pixels: 14 × 1.6 = 22.4 gives 22, and 14 × 0.8 = 11.2 gives 11.
        EXPECT_EQ(QApplication::font().pixelSize(), qRound(14 * shown));
        app_.reset();
    }
}

// ---- the close guard ------------------------------------------------------------------------

class CloseGuardTest : public test::AppTest {
  protected:
    // Every test of this group begins with a started application. If start-up fails its ASSERT
    // here, googletest does not run the test body, so no test works on an application that is only
    // half started.
    CloseGuardTest() { startApp(options()); }

    ForceDataContainer& container() { return app_->registry().get<ForceDataContainer>(); }

    // A recording of a few samples, still running.
    void record() {
        auto device = std::make_shared<Device>();
        device->deviceType = DeviceType::cable;
        device->serialNumber = "CABLE-TEST-0001";
        device->setLastSentSampleRate(
            SampleRate{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::ADS1220});
        // Logging is left running on purpose: a test that needs a finished recording calls
        // stopLogging itself. The three samples added next are the ones counted after Cancel.
        container().startLogging(device);
        for (double newtons : {10.0, 200.0, 400.0})
            container().add(ForceSample(newtons), device);
        QCoreApplication::processEvents();
    }

    // Looked up anew at each call. It is null when no dialog is open or when the one on top is of
    // another kind, so the tests assert it before using it.
    ConfirmationDialog* warning() {
        return qobject_cast<ConfirmationDialog*>(app_->dialogHost().topDialog());
    }

    void requestClose() {
        // close() only asks: with recorded data the window stays up and the question appears
        // instead. The turn of the event loop lets that happen before the test looks.
        app_->window().close();
        QCoreApplication::processEvents();
    }
};

TEST_F(CloseGuardTest, WithoutRecordedDataTheWindowClosesAtOnce) {
    requestClose();
    EXPECT_FALSE(app_->window().isVisible());
    EXPECT_TRUE(app_->dialogHost().openDialogs().isEmpty());
}

TEST_F(CloseGuardTest, ARecordingIsStoppedThenTheQuestionAsksOnceAndCancelKeepsEverything) {
    record();
    requestClose();
    // The recording ends with the request itself, before the question has been answered.
    EXPECT_FALSE(container().isLogging());
    ASSERT_NE(warning(), nullptr);
    EXPECT_EQ(warning()->objectName(), "shutdown_unsaved_data_warning");
    saveScreenshot(app_->window().grab(), "close_guard_warning");
    // A second request while the question is open asks nothing more.
    requestClose();
    // The list holds exactly one name: the second request neither opened another dialog nor closed
    // the first.
    EXPECT_EQ(app_->dialogHost().openDialogs(), QStringList{"shutdown_unsaved_data_warning"});

    QTest::mouseClick(warning()->cancelLink(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(app_->window().isVisible());
    EXPECT_TRUE(container().hasAnySample());
    EXPECT_EQ(container().loggedSamples().size(), 3u);
    // Cancel has to leave no decision open, besides keeping the window and its samples.
    EXPECT_FALSE(app_->window().isDecidingClose());
}

TEST_F(CloseGuardTest, AClickOutsideTheQuestionKeepsTheWindow) {
    record();
    requestClose();
    ASSERT_NE(warning(), nullptr);
    // The click goes to the widget the dialog lies on, near its top left corner and away from the
    // dialog. It has to count as Cancel, not as consent to lose the data.
    QTest::mouseClick(warning()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(app_->dialogHost().openDialogs().isEmpty());
    EXPECT_TRUE(app_->window().isVisible());
    EXPECT_TRUE(container().hasAnySample());
}

TEST_F(CloseGuardTest, SavedDataStillAsksAndShutdownClosesWithTheLastChangeInTheFile) {
    record();
    container().stopLogging();
    // Marks this very recording as saved. The question still has to come, because the samples are
    // still held.
    container().markSavedToCloud(container().recordingNumber());
    // The clock is not moved between this change and the reading of the file, so a delayed save
    // cannot be what wrote it.
    app_->registry().get<UserSettingsProvider>().setHideBodyWeight(true);
    requestClose();
    ASSERT_NE(warning(), nullptr);
    QTest::mouseClick(warning()->confirmButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app_->window().isVisible());
    // Written when the guard let the window close, not a save delay later.
    QFile file(app_->preferences().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("hideBodyWeight"), true);
}

TEST_F(CloseGuardTest, AChangeRightBeforeQuittingIsInTheFile) {
    app_->registry().get<UserSettingsProvider>().updateSelectedUnit(ForceUnit::newton);
    // Quit the event loop right away: what happens when the application is told to quit.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // The queued quit is handled once this loop runs. Called directly beforehand, quit() would
    // have had no loop to end, and exec() would not return.
    QCoreApplication::exec();
    QFile file(app_->preferences().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The unit is stored under a short code, not under the enumerator's name.
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("_selectedForceUnit"), "N");
}

}  // namespace
}  // namespace vg
