#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "account/cloud_database.h"
#include "account/tags_provider.h"
#include "core/result_trial.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/build_settings.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "platform/run_detached.h"
#include "platform/stored_list.h"
#include "platform/urls.h"
#include "shared_widgets_fixture.h"
#include "support/bad_stored_lists.h"
#include "support/cloud_server.h"
#include "support/label_fit.h"
#include "support/recording_file_launcher.h"
#include "widgets/circular_progress.h"
#include "widgets/ov_button.h"
#include "widgets/search_list.h"
#include "widgets/tag_trial_dropdown.h"
#include "widgets/tags_for_all.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The token as a finished task (a coroutine of its own: a capturing lambda must not be one).
QCoro::Task<QString> readyToken(QString token) {
    co_return token;
}

// A click on the tick box of a listed tag, as the user gives it.
void clickTick(TagListDialog& list, const QString& tagId) {
    const QRect box = list.tickRect(tagId);
    ASSERT_FALSE(box.isEmpty()) << tagId.toStdString();
    QTest::mouseClick(list.list()->viewport(), Qt::LeftButton, {}, box.center());
}

// The demo organisation's tag library on vg-cloud: Baseline (g-1), fatigued "after training"
// (g-2) enabled; Old (g-3) disabled.
class TagChooserTest : public test::SharedWidgetTest {
  protected:
    TagChooserTest() {
        BuildSettings settings;
        settings.databaseUrl = server_.databaseUrl();
        database_ = std::make_unique<CloudDatabase>(Urls(settings), HttpClient(clock_));
        token_ = signIn("owner@alpha.example", "owner-pass");
        tags_ = std::make_unique<TagsProvider>(
            *database_,
            ListSession{[this] { return readyToken(token_); },
                        [this] { return signedIn_ ? QStringLiteral("u-owner") : QString(); }},
            signIns_, clock_);
        tags_->setActiveOrganisation([] { return QStringLiteral("org-a"); });
    }

    QString signIn(const QString& email, const QString& password) {
        QNetworkAccessManager network;
        QNetworkRequest request(
            QUrl(server_.identityUrl() + "accounts:signInWithPassword?key=" + server_.apiKey()));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QJsonObject body{
            {"email", email}, {"password", password}, {"returnSecureToken", true}};
        QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson());
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        const QByteArray answer = reply->readAll();
        const QString token = QJsonDocument::fromJson(answer).object().value("idToken").toString();
        EXPECT_FALSE(token.isEmpty())
            << answer.toStdString() << " " << reply->errorString().toStdString();
        delete reply;
        return token;
    }

    void loadLibrary() {
        runDetached(tags_->setOrganizationId("org-a"), "test", "load tags");
        clock_.advance(TagsProvider::loadDelay);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tags_->isInitialized(); }, 10000));
    }

    // A tag library whose loads fail: nothing answers at its address.
    void useUnreachableLibrary() {
        BuildSettings settings;
        settings.databaseUrl = QStringLiteral("http://127.0.0.1:9/");
        const CloudDatabase unreachable{Urls(settings), HttpClient(clock_)};
        tags_ =
            std::make_unique<TagsProvider>(unreachable,
                                           ListSession{[this] { return readyToken(token_); },
                                                       [] { return QStringLiteral("u-owner"); }},
                                           signIns_, clock_);
        tags_->setActiveOrganisation([] { return QStringLiteral("org-a"); });
    }

    int tagRequests() const {
        int count = 0;
        for (const QJsonValue& entry : server_.requestLog())
            if (QJsonDocument(entry.toObject()).toJson().contains("tag_library"))
                ++count;
        return count;
    }

    TagChooserServices services() {
        return {*tags_, *host_, launcher_, QUrl("http://127.0.0.1:9/portal/")};
    }

    test::CloudServer server_{clock_};
    std::unique_ptr<CloudDatabase> database_;
    QString token_;
    bool signedIn_ = true;
    // Announces sign-ins and sign-outs as the sign-in session does.
    SignInSession signIns_;
    std::unique_ptr<TagsProvider> tags_;
    test::RecordingFileLauncher launcher_;
    std::vector<TagIds> changes_;

    TagChangeAction recordChanges() {
        return [this](TagIds ids) -> QCoro::Task<> {
            changes_.push_back(ids);
            co_return;
        };
    }

    // A chooser of the ids in `column`, made as narrow as the pogo summary gives it, on show.
    TagTrialDropdown* inNarrowColumn(QWidget& column, const TagIds& ids) {
        column.setFixedWidth(250);
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* dropdown = new TagTrialDropdown(services(), ids, recordChanges());
        layout->addWidget(dropdown);
        layout->addStretch();
        column.resize(250, 200);
        column.show();
        QCoreApplication::processEvents();
        return dropdown;
    }
};

TEST_F(TagChooserTest, OnlyASpinnerUntilTheFirstFetchEnds) {
    TagTrialDropdown dropdown(services(), {"g-1"}, recordChanges(), std::nullopt, window_.get());
    EXPECT_TRUE(dropdown.showsSpinnerOnly());
    dropdown.resize(300, 40);
    dropdown.show();
    // The app's turning ring, centred in the 40-pixel box; not a thin bar.
    EXPECT_EQ(dropdown.findChild<QProgressBar*>(), nullptr);
    auto* ring = dropdown.findChild<CircularProgress*>(QStringLiteral("progress_ring"));
    ASSERT_NE(ring, nullptr);
    EXPECT_GE(ring->height(), 16);
    EXPECT_NEAR(ring->mapTo(&dropdown, ring->rect().center()).x(), dropdown.width() / 2, 2);
    grabbed(dropdown, "tag_dropdown_loading");
    loadLibrary();
    EXPECT_FALSE(dropdown.showsSpinnerOnly());
    EXPECT_EQ(dropdown.shownTagIds(), TagIds{"g-1"});
}

TEST_F(TagChooserTest, DisabledOrDeletedIdsAreNotShownAndDroppedFromTheNextChange) {
    loadLibrary();
    TagTrialDropdown dropdown(services(), {"g-3", "g-1", "deleted", "g-2"}, recordChanges(),
                              std::nullopt, window_.get());
    dropdown.resize(360, 60);
    dropdown.show();
    EXPECT_EQ(dropdown.shownTagIds(), (TagIds{"g-1", "g-2"}));
    grabbed(dropdown, "tag_dropdown_chips");
    QTest::mouseClick(dropdown.chipCloseButton("g-2"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_.back(), TagIds{"g-1"});

    // The owner applies; removing the last chip hands [] and shows the placeholder.
    dropdown.setTagIds(changes_.back());
    QTest::mouseClick(dropdown.chipCloseButton("g-1"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes_.back(), TagIds{});
    dropdown.setTagIds({});
    EXPECT_EQ(dropdown.findChild<QLabel*>("placeholder")->text(), "Select tags...");
    EXPECT_FALSE(dropdown.isSaving());
    grabbed(dropdown, "tag_dropdown_placeholder");
}

TEST_F(TagChooserTest, TheListSearchesNamesAndDescriptionsIgnoringCase) {
    loadLibrary();
    std::optional<TagIds> confirmed;
    TagListDialog list(
        services(), {"g-1"}, [&](TagIds ids) { confirmed = ids; }, window_.get());
    list.show();
    EXPECT_EQ(list.listedNames(), (QStringList{"Baseline", "fatigued"}));
    grabbed(list, "tag_list_dialog");
    list.setSearch("TRAINING");
    EXPECT_EQ(list.listedNames(), QStringList{"fatigued"});
    list.setSearch("base");
    EXPECT_EQ(list.listedNames(), QStringList{"Baseline"});
    list.setSearch("nothing like it");
    EXPECT_EQ(list.emptyText(), "No tags yet");
    list.setSearch("");
    clickTick(list, "g-2");
    QTest::mouseClick(list.okButton(), Qt::LeftButton);
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(*confirmed, (TagIds{"g-1", "g-2"}));

    QTest::mouseClick(list.editButton(), Qt::LeftButton);
    ASSERT_EQ(launcher_.urls.size(), 1);
    EXPECT_EQ(launcher_.urls.front().toString(), "http://127.0.0.1:9/portal/#/exercises");
}

// Typing into the list's search keeps the list it built for the library (a keystroke that built
// its rows again cost the UI thread a tenth of a second with 200 tags) and lists the tags whose
// name or description holds the text; a tick stays through searches that hide its tag.
TEST_F(TagChooserTest, TypingListsTheTagsTheSearchFinds) {
    loadLibrary();
    TagListDialog list(services(), {}, nullptr, window_.get());
    list.show();
    SearchListView* rows = list.list();
    const SearchListModel* model = &rows->rows();
    ASSERT_EQ(model->rowCount(), 2);
    clickTick(list, "g-2");
    auto* field = list.findChild<QLineEdit*>("search_tags");
    const std::vector<std::pair<QString, QStringList>> steps = {{"a", {"Baseline", "fatigued"}},
                                                                {"af", {"fatigued"}},
                                                                {"aft", {"fatigued"}},
                                                                {"af", {"fatigued"}},
                                                                {"a", {"Baseline", "fatigued"}},
                                                                {"", {"Baseline", "fatigued"}},
                                                                {"b", {"Baseline"}},
                                                                {"ba", {"Baseline"}},
                                                                {"bax", {}},
                                                                {"ba", {"Baseline"}},
                                                                {"b", {"Baseline"}},
                                                                {"", {"Baseline", "fatigued"}}};
    for (const auto& [text, listed] : steps) {
        if (text.size() > field->text().size())
            QTest::keyClick(field, text.back().toLatin1());
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(field->text(), text);
        EXPECT_EQ(list.listedNames(), listed);
        EXPECT_EQ(!list.tickRect("g-1").isEmpty(), listed.contains("Baseline"));
        EXPECT_EQ(!list.tickRect("g-2").isEmpty(), listed.contains("fatigued"));
        EXPECT_EQ(list.emptyText(), listed.isEmpty() ? "No tags yet" : "");
        EXPECT_EQ(list.list(), rows);
        EXPECT_EQ(&rows->rows(), model);
    }
    EXPECT_TRUE(list.isTicked("g-2"));
    EXPECT_FALSE(list.isTicked("g-1"));
}

// The keyboard ticks a tag as a click does: the arrows move along the listed tags, Space ticks
// and unticks the one reached.
TEST_F(TagChooserTest, TheKeyboardTicksTheListedTags) {
    loadLibrary();
    std::optional<TagIds> confirmed;
    TagListDialog list(
        services(), {}, [&](TagIds ids) { confirmed = ids; }, window_.get());
    list.show();
    list.setSearch("a");
    list.list()->setFocus();
    QTest::keyClick(list.list(), Qt::Key_Down);
    QTest::keyClick(list.list(), Qt::Key_Down);
    QTest::keyClick(list.list(), Qt::Key_Space);
    EXPECT_TRUE(list.isTicked("g-2"));
    EXPECT_FALSE(list.isTicked("g-1"));
    grabbed(list, "tag_list_keyboard");
    QTest::keyClick(list.list(), Qt::Key_Up);
    QTest::keyClick(list.list(), Qt::Key_Space);
    QTest::keyClick(list.list(), Qt::Key_Down);
    QTest::keyClick(list.list(), Qt::Key_Space);
    QTest::mouseClick(list.okButton(), Qt::LeftButton);
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(*confirmed, TagIds{"g-1"});
}

// A click on a tag's name ticks it as a click on its box does, and a second one unticks it;
// Space then ticks the row clicked, as the keyboard's row. OK hands the ticked tags to the
// chooser's owner.
TEST_F(TagChooserTest, AClickOnATagsNameTicksIt) {
    loadLibrary();
    TagTrialDropdown dropdown(services(), {}, recordChanges(), std::nullopt, window_.get());
    dropdown.resize(300, 40);
    dropdown.show();
    QTest::mouseClick(&dropdown, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* list = qobject_cast<TagListDialog*>(host_->topDialog());
    ASSERT_NE(list, nullptr);
    const auto clickName = [list](const QString& tagId) {
        const QRect name = list->nameRect(tagId);
        ASSERT_FALSE(name.isEmpty()) << tagId.toStdString();
        // Beside the tick box, not on it.
        ASSERT_FALSE(name.intersects(list->tickRect(tagId))) << tagId.toStdString();
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, name.center());
    };
    clickName("g-1");
    EXPECT_TRUE(list->isTicked("g-1"));
    clickName("g-2");
    clickName("g-2");
    EXPECT_FALSE(list->isTicked("g-2"));
    grabbed(*list, "tag_list_name_clicked");
    // The row clicked is the keyboard's row: Space ticks it again.
    QTest::keyClick(list->list(), Qt::Key_Space);
    EXPECT_TRUE(list->isTicked("g-2"));
    QTest::mouseClick(list->okButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_.back(), (TagIds{"g-1", "g-2"}));
}

TEST_F(TagChooserTest, TwoQuickRefreshClicksMakeOneRequest) {
    loadLibrary();
    const int before = tagRequests();
    TagListDialog list(services(), {}, nullptr, window_.get());
    list.show();
    QTest::mouseClick(list.refreshButton(), Qt::LeftButton);
    EXPECT_FALSE(list.refreshButton()->isEnabled());
    QTest::mouseClick(list.refreshButton(), Qt::LeftButton);
    clock_.advance(TagsProvider::loadDelay);
    const bool settled = QTest::qWaitFor([&] { return !tags_->isRefreshing(); }, 10000);
    ASSERT_TRUE(settled) << "requests " << tagRequests() << " before " << before << " refreshing "
                         << tags_->isRefreshing();
    QCoreApplication::processEvents();
    EXPECT_EQ(tagRequests() - before, 1);
    EXPECT_TRUE(list.refreshButton()->isEnabled());
}

TEST_F(TagChooserTest, SignedOutThereIsNoRefreshOrEditButton) {
    loadLibrary();
    signedIn_ = false;
    tags_->clearOrganization();
    TagListDialog list(services(), {}, nullptr, window_.get());
    list.show();
    EXPECT_EQ(list.refreshButton(), nullptr);
    EXPECT_EQ(list.editButton(), nullptr);
    EXPECT_EQ(list.emptyText(), "Log in to use tags");
    grabbed(list, "tag_list_signed_out");
}

// Nobody signed in and nobody told so, as at a start without a stored session: no library
// will come, so no spinner; the field and the list say that tags need a signed-in account.
// Signing in brings the spinner until the organisation's library is loaded; signing out again
// says so at once.
TEST_F(TagChooserTest, SignedOutTheFieldSaysThatTagsNeedASignIn) {
    signedIn_ = false;
    tags_ = std::make_unique<TagsProvider>(
        *database_,
        ListSession{[this] { return readyToken(token_); },
                    [this] { return signedIn_ ? QStringLiteral("u-owner") : QString(); }},
        signIns_, clock_);
    TagTrialDropdown dropdown(services(), {"g-1"}, recordChanges(), std::nullopt, window_.get());
    dropdown.resize(300, 40);
    dropdown.show();
    EXPECT_FALSE(dropdown.showsSpinnerOnly());
    EXPECT_EQ(dropdown.findChild<CircularProgress*>(QStringLiteral("progress_ring")), nullptr);
    auto* field = dropdown.findChild<QLabel*>("placeholder");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Log in to use tags");
    grabbed(dropdown, "tag_dropdown_signed_out");

    // A click opens the list, which says the same.
    QTest::mouseClick(&dropdown, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* list = qobject_cast<TagListDialog*>(host_->topDialog());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->emptyText(), "Log in to use tags");
    EXPECT_EQ(list->refreshButton(), nullptr);
    host_->closeAllDialogs();

    signedIn_ = true;
    emit signIns_.userChanged(true);
    EXPECT_TRUE(dropdown.showsSpinnerOnly());
    loadLibrary();
    EXPECT_EQ(dropdown.shownTagIds(), TagIds{"g-1"});

    signedIn_ = false;
    emit signIns_.userChanged(false);
    EXPECT_FALSE(dropdown.showsSpinnerOnly());
    EXPECT_TRUE(dropdown.shownTagIds().isEmpty());
    EXPECT_EQ(dropdown.findChild<QLabel*>("placeholder")->text(), "Log in to use tags");
}

// A load that fails ends the spinner with the reason, in the field and in the list, whose
// refresh tries again; the tags held from before stay listed under the reason.
TEST_F(TagChooserTest, AFailedLoadEndsTheSpinnerAndSaysTheTagsCouldNotBeLoaded) {
    useUnreachableLibrary();
    TagTrialDropdown dropdown(services(), {"g-1"}, recordChanges(), std::nullopt, window_.get());
    dropdown.resize(300, 40);
    dropdown.show();
    runDetached(tags_->setOrganizationId("org-a"), "test", "load tags");
    EXPECT_TRUE(dropdown.showsSpinnerOnly());
    clock_.advance(TagsProvider::loadDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tags_->isInitialized(); }, 30000));
    EXPECT_EQ(tags_->libraryState(), TagsProvider::LibraryState::failed);
    EXPECT_FALSE(dropdown.showsSpinnerOnly());
    EXPECT_EQ(dropdown.findChild<QLabel*>("placeholder")->text(),
              "Tags could not be loaded; this trial's tag is kept.");
    // The rebuilt field shows once its show event has come, as high as its text needs.
    QCoreApplication::processEvents();
    dropdown.resize(300, dropdown.heightForWidth(300));
    QCoreApplication::processEvents();
    grabbed(dropdown, "tag_dropdown_load_failed");

    TagListDialog list(services(), {}, nullptr, window_.get());
    list.show();
    EXPECT_EQ(list.emptyText(), "Tags could not be loaded. Refresh to try again.");
    ASSERT_NE(list.refreshButton(), nullptr);
    EXPECT_TRUE(list.refreshButton()->isEnabled());
    grabbed(list, "tag_list_load_failed");
}

// While the library cannot be loaded the trial keeps its tags, shown or not, and a later save
// stores them: the field says how many, so that nobody sets them again. In every language the
// text wraps in the narrowest field (the pogo summary's) and is cut nowhere.
TEST_F(TagChooserTest, AFailedLoadSaysHowManyOfTheTrialsTagsAreKept) {
    useUnreachableLibrary();
    runDetached(tags_->setOrganizationId("org-a"), "test", "load tags");
    clock_.advance(TagsProvider::loadDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tags_->isInitialized(); }, 30000));
    ASSERT_EQ(tags_->libraryState(), TagsProvider::LibraryState::failed);
    struct Case {
        TagIds ids;
        const char* english;
        const char* german;
    };
    const std::vector<Case> cases{
        {{}, "Tags could not be loaded", "Tags konnten nicht geladen werden"},
        {{"g-1"},
         "Tags could not be loaded; this trial's tag is kept.",
         "Tags konnten nicht geladen werden; das Tag dieses Versuchs bleibt erhalten."},
        {{"g-1", "g-2"},
         "Tags could not be loaded; this trial's 2 tags are kept.",
         "Tags konnten nicht geladen werden; die 2 Tags dieses Versuchs bleiben erhalten."},
        {{"g-2", "other-organisation", "g-2", "g-3"},
         "Tags could not be loaded; this trial's 3 tags are kept.",
         "Tags konnten nicht geladen werden; die 3 Tags dieses Versuchs bleiben erhalten."},
    };
    for (const char* language :
         {"en", "de", "cs", "es", "fi", "fr", "it", "pl", "th", "tr", "zh", "zh_TW"}) {
        scope_.load(Locale::parse(language));
        const QString notLoaded =
            QString::fromStdString(CloudModelsLocalizations::of()->tagsNotLoaded());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(c.ids.size()));
            QWidget column(window_.get());
            TagTrialDropdown* dropdown = inNarrowColumn(column, c.ids);
            auto* field = dropdown->findChild<QLabel*>("placeholder");
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(dropdown->emptyFieldText(), field->text());
            if (language == std::string("en"))
                EXPECT_EQ(field->text(), QString::fromUtf8(c.english));
            else if (language == std::string("de"))
                EXPECT_EQ(field->text(), QString::fromUtf8(c.german));
            else
                EXPECT_EQ(field->text() == notLoaded, c.ids.isEmpty());
            // Never the English text in another language.
            if (language != std::string("en"))
                EXPECT_NE(field->text(), QString::fromUtf8(c.english));
            // The text fits in the field, and the field in the chooser.
            EXPECT_TRUE(test::writtenWhole(*field)) << field->text().toStdString();
            EXPECT_TRUE(dropdown->rect().contains(
                QRect(field->mapTo(dropdown, QPoint(0, 0)), field->size())));
            if (c.ids.size() > 1)
                grabbed(*dropdown, QStringLiteral("tag_dropdown_load_failed_tags_kept_") +
                                       QString::fromLatin1(language));
        }
    }
}

// The trial's tags the organisation's loaded library does not hold were chosen in another
// organisation: the chooser shows none of them, and says under its tags or its hint that the
// trial keeps them, and how many. Its own disabled tag is no other organisation's. In every
// language the text wraps in the narrowest field (the pogo summary's) and is cut nowhere.
TEST_F(TagChooserTest, TagsOfAnotherOrganisationAreSaidToBeKept) {
    ASSERT_NO_FATAL_FAILURE(loadLibrary());
    ASSERT_EQ(tags_->libraryState(), TagsProvider::LibraryState::loaded);
    struct Case {
        TagIds ids;
        TagIds shown;
        const char* english;  // empty: nothing said
        const char* german;
    };
    const std::vector<Case> cases{
        {{}, {}, "", ""},
        {{"g-1", "g-3"}, {"g-1"}, "", ""},
        {{"h-1"},
         {},
         "This trial keeps a tag of another organisation, not shown here.",
         "Dieser Versuch behält ein Tag einer anderen Organisation, das hier nicht angezeigt "
         "wird."},
        {{"g-1", "h-1", "h-2", "h-1"},
         {"g-1"},
         "This trial keeps 2 tags of another organisation, not shown here.",
         "Dieser Versuch behält 2 Tags einer anderen Organisation, die hier nicht angezeigt "
         "werden."},
    };
    for (const char* language :
         {"en", "de", "cs", "es", "fi", "fr", "it", "pl", "th", "tr", "zh", "zh_TW"}) {
        scope_.load(Locale::parse(language));
        const auto texts = CloudModelsLocalizations::of();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.ids.join(',').toStdString());
            QWidget column(window_.get());
            TagTrialDropdown* dropdown = inNarrowColumn(column, c.ids);
            EXPECT_EQ(dropdown->shownTagIds(), c.shown);
            auto* note = dropdown->findChild<QLabel*>("other_organisation_tags");
            if (*c.english == '\0') {
                EXPECT_EQ(note, nullptr);
                EXPECT_TRUE(dropdown->otherOrganisationText().isEmpty());
                continue;
            }
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->text(), dropdown->otherOrganisationText());
            if (language == std::string("en"))
                EXPECT_EQ(note->text(), QString::fromUtf8(c.english));
            else if (language == std::string("de"))
                EXPECT_EQ(note->text(), QString::fromUtf8(c.german));
            else
                EXPECT_NE(note->text(), QString::fromUtf8(c.english));
            // One tag in its own words, more with their number.
            const std::string expected = c.ids.size() == 1 ? texts->tagKeptOfOtherOrganisation()
                                                           : texts->tagsKeptOfOtherOrganisation(2);
            EXPECT_EQ(note->text(), QString::fromStdString(expected));
            // The hint or the tags stay above it.
            if (c.shown.isEmpty())
                EXPECT_NE(dropdown->findChild<QLabel*>("placeholder"), nullptr);
            EXPECT_TRUE(test::writtenWhole(*note)) << note->text().toStdString();
            EXPECT_TRUE(dropdown->rect().contains(
                QRect(note->mapTo(dropdown, QPoint(0, 0)), note->size())));
            grabbed(*dropdown, QStringLiteral("tag_dropdown_other_organisation_%1_%2")
                                   .arg(QString::fromLatin1(language))
                                   .arg(c.ids.size()));
        }
    }
}

// A signed-in user whose organisation could not be read: the library it waited for counts as
// failed, no spinner stays; a library already loaded stays as it is.
TEST_F(TagChooserTest, AnOrganisationThatCannotBeReadEndsTheSpinner) {
    TagTrialDropdown dropdown(services(), {"g-1"}, recordChanges(), std::nullopt, window_.get());
    EXPECT_TRUE(dropdown.showsSpinnerOnly());
    tags_->organizationUnavailable();
    EXPECT_FALSE(dropdown.showsSpinnerOnly());
    EXPECT_EQ(dropdown.emptyFieldText(), "Tags could not be loaded; this trial's tag is kept.");
    loadLibrary();
    tags_->organizationUnavailable();
    EXPECT_EQ(tags_->libraryState(), TagsProvider::LibraryState::loaded);
    EXPECT_EQ(dropdown.shownTagIds(), TagIds{"g-1"});
}

class TrialDouble : public ResultTrial {};

class TagsForAllTest : public TagChooserTest {
  protected:
    TagsForAllTest() { store_ = PreferencesStore::open(dir_.filePath("prefs.json"), clock_); }

    // Chooses `ids` in the dialog and applies them.
    static void applySet(TagsForAllDialog& dialog, const TagIds& ids) {
        runDetached(dialog.dropdown()->changeSelection(ids), "test", "change");
        QCoreApplication::processEvents();
        dialog.apply();
    }

    QTemporaryDir dir_;
    std::unique_ptr<PreferencesStore> store_;
};

TEST_F(TagsForAllTest, CommonTagsThenTheStoredSetLimitedToEnabledTags) {
    loadLibrary();
    TrialDouble a, b;
    a.tags = {"g-1", "g-2"};
    b.tags = {"g-2", "g-3"};
    EXPECT_EQ(TagsForAllButton::commonTags({&a, &b}), TagIds{"g-2"});
    {
        TagsForAllDialog dialog(services(), *store_, TagsForAllButton::commonTags({&a, &b}), "t",
                                "d", nullptr, nullptr);
        EXPECT_FALSE(dialog.isLoading());
        EXPECT_EQ(dialog.selectedTags(), TagIds{"g-2"});
    }
    storedTexts(TagsForAllDialog::lastUsedKey).write(*store_, {"g-1", "g-3"});
    TagsForAllDialog stored(services(), *store_, {"g-2"}, "t", "d", nullptr, nullptr);
    EXPECT_EQ(stored.selectedTags(), TagIds{"g-1"});
}

TEST_F(TagsForAllTest, ApplyingReplacesEveryTrialsTagsAndStoresTheSet) {
    loadLibrary();
    TrialDouble a, b;
    a.tags = {"g-1"};
    b.tags = {"g-1", "g-2"};
    int applied = 0;
    TagsForAllButton button(
        services(), *store_,
        [&] {
            return std::vector<ResultTrial*>{&a, &b};
        },
        [&] { ++applied; }, window_.get());
    button.show();
    EXPECT_TRUE(button.isVisible());
    grabbed(button, "tags_for_all_button");
    QTest::mouseClick(&button, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* dialog = host_->topDialog()->findChild<TagsForAllDialog*>();
    if (!dialog)
        dialog = qobject_cast<TagsForAllDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selectedTags(), TagIds{"g-1"});
    saveScreenshot(window_->grab(), "tags_for_all_dialog");
    runDetached(dialog->dropdown()->changeSelection({"g-2"}), "test", "change");
    QCoreApplication::processEvents();
    dialog->apply();
    QCoreApplication::processEvents();
    EXPECT_EQ(a.tags, std::vector<std::string>{"g-2"});
    EXPECT_EQ(b.tags, std::vector<std::string>{"g-2"});
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(readStoredTexts(*store_, TagsForAllDialog::lastUsedKey), QStringList{"g-2"});
    EXPECT_TRUE(host_->openDialogs().isEmpty());

    // An empty selection clears every trial and is stored as [].
    TagsForAllDialog empty(
        services(), *store_, {}, "t", "d",
        [&](TagIds ids) {
            for (ResultTrial* t : std::vector<ResultTrial*>{&a, &b})
                t->tags.clear();
            EXPECT_TRUE(ids.isEmpty());
        },
        nullptr);
    runDetached(empty.dropdown()->changeSelection({}), "test", "change");
    QCoreApplication::processEvents();
    empty.apply();
    EXPECT_TRUE(a.tags.empty());
    EXPECT_EQ(readStoredTexts(*store_, TagsForAllDialog::lastUsedKey), QStringList{});

    TagsForAllButton none(
        services(), *store_, [] { return std::vector<ResultTrial*>{}; }, nullptr, window_.get());
    EXPECT_TRUE(none.isHidden());
}

// The stored set over each bad value: the dialog opens with its readable tag ids, and every
// apply keeps the items it cannot read before the set, each once, also after a restart.
TEST_F(TagsForAllTest, TheStoredSetLoadsItsReadableIdsAndKeepsTheItemsItCannotRead) {
    loadLibrary();
    const QString key = QString::fromLatin1(TagsForAllDialog::lastUsedKey);
    const QString file = dir_.filePath("bad.json");
    for (const test::BadStoredList& bad : test::badStoredLists("g-1", "g-2")) {
        SCOPED_TRACE(bad.name);
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QJsonDocument(QJsonObject{{key, bad.stored}}).toJson());
        }
        auto store = PreferencesStore::open(file, clock_);
        {
            TagsForAllDialog dialog(services(), *store, {}, "t", "d", nullptr, nullptr);
            EXPECT_EQ(dialog.selectedTags(), bad.readable);
            applySet(dialog, {"g-2"});
            EXPECT_EQ(store->getListItems(key), test::keptThenWritten(bad, {"g-2"}));
        }
        store = PreferencesStore::open(file, clock_);
        TagsForAllDialog again(services(), *store, {}, "t", "d", nullptr, nullptr);
        EXPECT_EQ(again.selectedTags(), TagIds{"g-2"});
        applySet(again, {"g-1"});
        EXPECT_EQ(store->getListItems(key), test::keptThenWritten(bad, {"g-1"}));
    }
}

TEST_F(TagsForAllTest, AFailingStoreLeavesTheTagsAndTheDialog) {
    loadLibrary();
    // A store whose folder is a file cannot be written.
    QFile blocker(dir_.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto broken = PreferencesStore::open(dir_.filePath("blocked/prefs.json"), clock_);
    bool applied = false, closed = false;
    TagsForAllDialog dialog(
        services(), *broken, {"g-1"}, "t", "d", [&](TagIds) { applied = true; },
        [&] { closed = true; });
    dialog.apply();
    EXPECT_FALSE(applied);
    EXPECT_FALSE(closed);
}

// "Apply to all" and Cancel beside it are drawn in one font in every language: the apply
// button grows to hold its label (long in German, "Auf alle anwenden") rather than shrink it,
// and both stay whole inside the dialog.
TEST_F(TagsForAllTest, TheTwoAnswersAreDrawnInOneFontInEveryLanguage) {
    for (const char* language :
         {"en", "de", "cs", "es", "fi", "fr", "it", "pl", "th", "tr", "zh", "zh_TW"}) {
        SCOPED_TRACE(language);
        scope_.load(Locale::parse(language));
        TagsForAllDialog dialog(services(), *store_, {}, "Apply tags to all", "d", nullptr, nullptr,
                                window_.get());
        dialog.show();
        QCoreApplication::processEvents();
        auto* apply = qobject_cast<OvButton*>(dialog.applyButton());
        ASSERT_NE(apply, nullptr);
        QPushButton* cancel = dialog.cancelButton();
        const QFont drawn = apply->labelFont();
        EXPECT_EQ(drawn.pixelSize(), OvButton::metrics(true).labelPixels) << "shrunk to fit";
        EXPECT_EQ(cancel->font().family(), drawn.family());
        EXPECT_EQ(cancel->font().pixelSize(), drawn.pixelSize());
        EXPECT_EQ(cancel->font().weight(), drawn.weight());
        EXPECT_EQ(QFontInfo(cancel->font()).pixelSize(), QFontInfo(drawn).pixelSize());
        EXPECT_GE(apply->width(), OvButton::metrics(true).width);
        for (QWidget* button : {static_cast<QWidget*>(apply), static_cast<QWidget*>(cancel)})
            EXPECT_TRUE(dialog.rect().contains(
                QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())));
        if (language == std::string("de"))
            grabbed(dialog, QStringLiteral("tags_for_all_dialog_de"));
    }
}

TEST_F(TagsForAllTest, CompareButtonShowsFromTwoItemsAndTurnsOrange) {
    int presses = 0;
    CompareButton one(
        false, [&] { ++presses; }, 1, 2, window_.get());
    EXPECT_TRUE(one.isHidden());
    CompareButton two(
        false, [&] { ++presses; }, 2, 2, window_.get());
    two.show();
    EXPECT_TRUE(two.isVisible());
    EXPECT_EQ(two.text(), "Compare");
    EXPECT_EQ(two.background(), QColor(0x35, 0x41, 0x50));
    two.setState(true, 2);
    EXPECT_EQ(two.text(), "Exit Compare");
    EXPECT_EQ(two.background(), QColor(0xF4, 0x74, 0x3B));
    QTest::mouseClick(&two, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    grabbed(two, "compare_button_comparing");
}

}  // namespace
}  // namespace vg
