/*
 * Checks the jump instructions dialog, its video player and the button that opens it, mostly
 * against a video controller whose loading the test holds and ends by hand. The fixture copies the
 * articles into a temporary folder, so a test can edit or remove the English file before it builds
 * a dialog. The widgets get their controllers from a factory that also keeps guarded pointers to
 * them, and answerAll later ends the waiting initialisations while a shared log counts creations
 * and releases. A widget must therefore exist before answerAll is called. The last test plays a
 * real clip instead, fetched from a small HTTP server on a thread of its own.
 */
#include <qcoro/qcorosignal.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include "account/jump_instructions_loader.h"
#include "account/organisation_lists.h"
#include "live/choice_provider.h"
#include "shared_widgets_fixture.h"
#include "widgets/jump_instruction_video_player.h"
#include "widgets/jump_instructions_btn.h"
#include "widgets/jump_instructions_dialog.h"
#include "widgets/multimedia_video_controller.h"

namespace vg {
namespace {

// The application's media back end, chosen before the application object exists.
const bool ffmpegBackend = (MultimediaVideoController::preferFfmpegBackend(), true);

// A video controller whose initialisation the test holds, then lets succeed or fail.
class HeldVideoController : public VideoController {
    Q_OBJECT

  public:
    // Kept outside the controllers, so that a release can still be counted and read once the
    // controller is gone.
    struct Log {
        std::vector<QUrl> created;
        int released = 0;
    };

    HeldVideoController(QUrl url, Log& log) : url_(std::move(url)), log_(log) {
        // Reads the member, because the parameter has already been moved from.
        log_.created.push_back(url_);
    }
    ~HeldVideoController() override { ++log_.released; }

    // Suspends until answered() is emitted, so an answer given before this runs is missed. A
    // refused load reaches the awaiting caller as an exception, and initialized_ then stays false.
    QCoro::Task<> initialize() override {
        co_await qCoro(this, &HeldVideoController::answered);
        if (!succeed_)
            throw std::runtime_error("unreadable");
        initialized_ = true;
    }
    void answer(bool succeed) {
        // Set before the signal, because the resumed initialisation reads it.
        succeed_ = succeed;
        emit answered();
    }
    bool isInitialized() const override { return initialized_; }
    bool isPlaying() const override { return playing_; }
    QSize videoSize() const override { return {16, 9}; }
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 1000; }
    void play() override {
        playing_ = true;
        // Emitted after the flag changes, so a listener that asks isPlaying() gets the new state.
        emit changed();
    }
    void pause() override {
        playing_ = false;
        emit changed();
    }
    void seek(qint64) override {}
    QWidget* view() override { return nullptr; }

  signals:
    void answered();

  private:
    QUrl url_;
    // The destructor writes to it, so the log must outlive every controller that refers to it.
    Log& log_;
    bool succeed_ = false;
    bool initialized_ = false;
    bool playing_ = false;
};

struct HeldVideos {
    HeldVideoController::Log log;
    // Guarded pointers that do not own: an entry turns null when its controller is destroyed, and
    // answerAll skips it.
    std::vector<QPointer<HeldVideoController>> controllers;

    VideoControllerFactory factory() {
        // Captures this, so the HeldVideos object must stay in place for as long as a widget may
        // call the factory.
        return [this](const QUrl& url) {
            auto controller = std::make_unique<HeldVideoController>(url, log);
            // Noted before the return, which hands ownership to the caller.
            controllers.emplace_back(controller.get());
            return controller;
        };
    }
    void answerAll(bool succeed) {
        for (auto& controller : controllers)
            if (controller)
                controller->answer(succeed);
        // The awaiting coroutines resume from the event loop.
        QCoreApplication::processEvents();
        // A second pass takes up work that the first may have left queued.
        QCoreApplication::processEvents();
    }
};

class NoOrganisation : public OrganisationLists {
  public:
    const std::vector<Team>& teams() const override { return teams_; }
    const std::vector<AthleteMetadata>& athletes() const override { return athletes_; }
    bool isAthlete() const override { return false; }
    std::optional<std::string> linkedAthleteId() const override { return std::nullopt; }
    bool isFetchingData() const override { return false; }

  private:
    // Members rather than temporaries, since the accessors return references that must stay valid
    // after the call.
    std::vector<Team> teams_;
    std::vector<AthleteMetadata> athletes_;
};

class JumpInstructionsTest : public test::SharedWidgetTest {
  protected:
    JumpInstructionsTest() {
        // The articles, edited per test in a copy.
        const QString source = (QString::fromUtf8(VG_ASSET_DIR) + QStringLiteral("/")) +
                               JumpInstructionsLoader::folder;
        const QString target = assetsDir_.path() + "/" + JumpInstructionsLoader::folder;
        // The folder is made first because QFile::copy does not create missing directories. All
        // this runs after loader_ was constructed, so the loader is built over a folder that is
        // still empty.
        QDir().mkpath(target);
        for (const QString& file : QDir(source).entryList(QDir::Files))
            QFile::copy(source + "/" + file, target + "/" + file);
    }
    // Held initialisations end while their log exists.
    ~JumpInstructionsTest() override { videos_.answerAll(false); }

    QString englishPath() const {
        return assetsDir_.path() + "/" + JumpInstructionsLoader::folder +
               "/jump_instructions_en.json";
    }
    // Reads the file afresh on each call, so it reflects an earlier writeEnglish. A missing file
    // gives an empty object.
    QJsonObject english() const {
        QFile file(englishPath());
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    void writeEnglish(const QJsonObject& articles) {
        QFile file(englishPath());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QJsonDocument(articles).toJson());
    }

    // The base address only serves to resolve video addresses: the held controllers record their
    // URL and never open it.
    JumpInstructionsSources sources(VideoControllerFactory videos) {
        return {loader_, QUrl("http://127.0.0.1:9/portal/"), std::move(videos)};
    }

    // The declaration order matters: assets_ is built from the path of assetsDir_, and loader_
    // from assets_. Destruction runs the other way, so the folder is removed last.
    QTemporaryDir assetsDir_;
    AssetLocator assets_{assetsDir_.path()};
    JumpInstructionsLoader loader_{assets_};
    HeldVideos videos_;
};

TEST_F(JumpInstructionsTest, TheDialogFollowsTheWindowWithinItsBounds) {
    struct Case {
        QSize window;
        QSize dialog;
    };
    // The first window gives 80 % of each side: 1000 × 700 becomes 800 × 560. For 500 × 400 that
    // would be 400 × 320, which is raised to 480 × 400; for 1600 × 1200 it would be 1280 × 960,
    // which is cut to 960 × 760.
    for (const Case c : {Case{{1000, 700}, {800, 560}}, Case{{500, 400}, {480, 400}},
                         Case{{1600, 1200}, {960, 760}}})
        EXPECT_EQ(JumpInstructionsDialog::sizeFor(c.window), c.dialog) << c.window.width();
}

TEST_F(JumpInstructionsTest, TabsFollowTheArticlesInJumpTypeOrder) {
    {
        // The enclosing block destroys this dialog before the articles are edited.
        JumpInstructionsDialog all(sources(videos_.factory()), Locale("en"), {1000, 700}, nullptr,
                                   window_.get());
        EXPECT_EQ(all.tabLabels().size(), 3);
        EXPECT_EQ(all.size(), QSize(800, 560));
        all.show();
        // Ends the loading first, so the picture shows the settled error state and not a load in
        // progress.
        videos_.answerAll(false);
        grabbed(all, "jump_instructions_dialog");
    }
    QJsonObject articles = english();
    articles.remove("cmj");
    writeEnglish(articles);
    // A new loader reads the edited folder, since loader_ has already served the first dialog.
    JumpInstructionsLoader fresh(assets_);
    JumpInstructionsDialog two({fresh, QUrl("http://127.0.0.1:9/"), videos_.factory()},
                               Locale("en"), {1000, 700}, nullptr, window_.get());
    ASSERT_EQ(two.tabLabels().size(), 2);
    // With cmj removed, sj supplies the first tab. Its label is read back from the file, so the
    // check does not depend on the wording.
    EXPECT_EQ(
        two.tabLabels().front(),
        QString::fromStdString(english()["sj"].toObject()["tabLabel"].toString().toStdString()));
    EXPECT_EQ(two.tabBar()->currentIndex(), 0);
}

TEST_F(JumpInstructionsTest, UnreadableArticlesShowOnlyTheLoadError) {
    // Must come before the dialog is built, which is when the missing file shows.
    QFile::remove(englishPath());
    JumpInstructionsDialog dialog(sources(videos_.factory()), Locale("en"), {1000, 700}, nullptr,
                                  window_.get());
    EXPECT_TRUE(dialog.showsLoadError());
    EXPECT_TRUE(dialog.tabLabels().isEmpty());
    EXPECT_EQ(dialog.findChild<QLabel*>("load_error")->text(), "Could not load jump instructions.");
    EXPECT_EQ(dialog.findChild<QPushButton*>("got_it_button"), nullptr);
}

TEST_F(JumpInstructionsTest, VideoAddressesResolveAgainstThePortal) {
    const QUrl base("https://portal.example/app/");
    struct Case {
        const char* videoUrl;
        const char* address;
    };
    // The base ends in a slash, so a relative path is added after app/; without that slash, URL
    // rules would replace the last segment. An empty address gives the base itself, and an
    // absolute one ignores the base.
    for (const Case c : {Case{"videos/instructions/cmj.mp4",
                              "https://portal.example/app/videos/instructions/cmj.mp4"},
                         Case{"", "https://portal.example/app/"},
                         Case{"http://127.0.0.1:8080/clip.mp4", "http://127.0.0.1:8080/clip.mp4"}})
        EXPECT_EQ(JumpInstructionVideoPlayer::resolve(base, c.videoUrl), QUrl(c.address))
            << c.videoUrl;
}

TEST_F(JumpInstructionsTest, AVideoThatCannotLoadShowsThePlaceholderAndTheSteps) {
    // Even an empty address creates a controller, which is why one release is expected below.
    JumpInstructionVideoPlayer player(QUrl("http://127.0.0.1:9/"), "", videos_.factory(),
                                      window_.get());
    ASSERT_NE(player.placeholder(), nullptr);
    EXPECT_TRUE(player.placeholder()->isLoading());
    videos_.answerAll(false);
    EXPECT_TRUE(player.hasError());
    // Fetched again, as the placeholder shown while loading need not be the object that shows the
    // error.
    ASSERT_NE(player.placeholder(), nullptr);
    EXPECT_EQ(player.placeholder()->message(), "Could not load video.");
    // The failed controller is released while the player is still alive, not only when the player
    // goes.
    EXPECT_EQ(videos_.log.released, 1);
    player.resize(300, 300);
    grabbed(player, "video_placeholder_error");
}

TEST_F(JumpInstructionsTest, ALoadedVideoStartsPausedAndATapToggles) {
    JumpInstructionVideoPlayer player(QUrl("http://127.0.0.1:9/"), "clip.mp4", videos_.factory(),
                                      window_.get());
    player.resize(320, 240);
    player.show();
    videos_.answerAll(true);
    ASSERT_NE(player.controller(), nullptr);
    EXPECT_EQ(player.placeholder(), nullptr);
    auto* overlay = player.findChild<PlayPauseOverlay*>();
    ASSERT_NE(overlay, nullptr);
    // A finished load does not start playback; only the first tap does.
    EXPECT_TRUE(overlay->showsPlaySymbol());
    QTest::mouseClick(overlay, Qt::LeftButton);
    EXPECT_TRUE(player.controller()->isPlaying());
    EXPECT_FALSE(overlay->showsPlaySymbol());
    QTest::mouseClick(overlay, Qt::LeftButton);
    EXPECT_FALSE(player.controller()->isPlaying());
}

TEST_F(JumpInstructionsTest, ClosingDuringInitialisationReleasesQuietly) {
    auto player = std::make_unique<JumpInstructionVideoPlayer>(QUrl("http://127.0.0.1:9/"),
                                                               "clip.mp4", videos_.factory());
    player.reset();
    // The controller outlives its player here, because its initialisation is still suspended and
    // will touch the controller when it resumes.
    EXPECT_EQ(videos_.log.released, 0);
    // Even a successful answer now only lets the controller go, with no player left to receive it.
    videos_.answerAll(true);
    EXPECT_EQ(videos_.log.released, 1);
    // The guarded pointer is null by now, so nothing is answered and the count stays at one.
    videos_.answerAll(false);
    EXPECT_EQ(videos_.log.released, 1);
}

TEST_F(JumpInstructionsTest, TheButtonShowsOnlyForJumpAndOpensTheDialog) {
    // Declared before the choice provider and the button that depend on it, so it is destroyed
    // after them.
    NoOrganisation organisation;
    ChoiceProvider choice(organisation, nullptr, clock_);
    JumpInstructionsBtn button(choice, *host_, sources(videos_.factory()), window_.get());
    button.resize(300, 44);
    button.show();
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.text(), "Jump instructions");
    grabbed(button, "jump_instructions_button");
    QTest::mouseClick(&button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(host_->openDialogs(), QStringList{"jump_instructions"});
    // findChild searches descendants only, so the cast below covers the case where the top dialog
    // is itself the instructions dialog.
    auto* dialog = host_->topDialog()->findChild<JumpInstructionsDialog*>();
    if (!dialog)
        dialog = qobject_cast<JumpInstructionsDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(640, 480));  // 80 % of the 800 × 600 window
    videos_.answerAll(false);
    for (int round = 0; round < 4; ++round)  // the square placeholder settles its height
        QCoreApplication::processEvents();
    auto* placeholder = dialog->pages()->currentWidget()->findChild<VideoPlaceholder*>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->height(), placeholder->width());
    saveScreenshot(window_->grab(), "jump_instructions_open");
    QTest::mouseClick(dialog->findChild<QPushButton*>("got_it_button"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(host_->openDialogs().isEmpty());

    // The button follows the provider by itself: the test changes only the picked type, and the
    // button hides and returns.
    choice.setPickedAnalysisType(AnalysisType::isometric);
    EXPECT_FALSE(button.isVisible());
    choice.setPickedAnalysisType(AnalysisType::jump);
    EXPECT_TRUE(button.isVisible());
}

// Serves one file over HTTP on 127.0.0.1, whatever is asked.
class OneFileServer : public QTcpServer {
  public:
    explicit OneFileServer(QByteArray body) : body_(std::move(body)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // the call returns null.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    // A request can arrive in pieces. The blank line ends its headers, and nothing
                    // is sent before it is seen.
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    request_.clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " +
                                  QByteArray::number(body_.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body_);
                    // Closes only after the pending bytes are written, so the body is not cut off.
                    socket->disconnectFromHost();
                });
                // Without this, finished sockets would stay as children of the server until it is
                // destroyed.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

  private:
    QByteArray body_;
    QByteArray request_;
};

// The server on a thread of its own: the media back end opens its address synchronously.
class ServerThread {
  public:
    // The server is created without a parent, as moveToThread requires. The thread must be running
    // before the blocking call, which waits for its event loop; once the constructor returns, the
    // port is known. No port is passed to listen, so the system picks a free one.
    explicit ServerThread(QByteArray body) : server_(new OneFileServer(std::move(body))) {
        thread_.start();
        server_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            server_, [this] { server_->listen(QHostAddress::LocalHost); },
            Qt::BlockingQueuedConnection);
    }
    // The server is deleted on its own thread, where its sockets live, and the blocking call waits
    // for that. Only then is the loop ended and joined, since a QThread must not be destroyed
    // while it runs.
    ~ServerThread() {
        QMetaObject::invokeMethod(
            server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    quint16 port() const { return server_->serverPort(); }
    bool isListening() const { return server_->isListening(); }

  private:
    QThread thread_;
    // Owned by this class, but deleted on thread_ by the destructor.
    OneFileServer* server_;
};

TEST_F(JumpInstructionsTest, ASelfMadeClipPlaysFromALoopbackServer) {
    // Decides what a missing decoder means: a failure on CI, a skipped test elsewhere.
    const bool ci = qEnvironmentVariable("CI") == "true";
    QFile clip((QString::fromUtf8(VG_TEST_DATA_DIR) + QStringLiteral("/instruction_clip.mp4")));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    ServerThread server(clip.readAll());
    ASSERT_TRUE(server.isListening());
    const QUrl address(QString("http://127.0.0.1:%1/clip.mp4").arg(server.port()));

    MultimediaVideoController controller(address);
    bool done = false;
    std::string failure;
    // The coroutine reaches its captures through the lambda object, so the lambda is a named
    // variable that outlives the suspension; a temporary would leave them dangling.
    auto start = [&]() -> QCoro::Task<> {
        try {
            co_await controller.initialize();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // Reached after success and failure alike, so the wait below ends as soon as the outcome
        // is known and not at its 20 s limit.
        done = true;
    };
    auto task = start();
    // Decoding runs on the media back end's own threads: this waits for it, it does not sleep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    if (!failure.empty()) {
        if (ci)
            FAIL() << "No media decoder: " << failure;
        GTEST_SKIP() << "No media decoder for the clip here (" << failure
                     << "); install Debian's Qt Multimedia FFmpeg plugin";
    }
    auto* view = qobject_cast<QVideoWidget*>(controller.view());
    ASSERT_NE(view, nullptr);
    view->resize(128, 96);
    view->show();
    // Attached before play(), so the first frame cannot slip past.
    QSignalSpy frames(view->videoSink(), &QVideoSink::videoFrameChanged);
    controller.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() > 0; }, 20000));
    const QVideoFrame frame = frames.last().first().value<QVideoFrame>();
    // This is the size of the clip's own frames, independent of the 128 × 96 view.
    EXPECT_EQ(frame.size(), QSize(64, 48));
    // Converting to an image shows that the frame holds readable pixels, beyond reporting a size.
    EXPECT_FALSE(frame.toImage().isNull());
    frame.toImage().save(
        (QString::fromUtf8(VG_SCREENSHOT_DIR) + QStringLiteral("/instruction_clip_frame.png")));
}

}  // namespace
}  // namespace vg

#include "jump_instructions_test.moc"
