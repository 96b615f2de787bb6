/*
 * Runs the preferences store against a real JSON file in a temporary folder, with a clock that
 * moves only when a test advances it. Setters change the store's memory at once; the file follows
 * when the save delay has passed on that clock, or at a flush. Opening tells two failures apart:
 * content that does not parse, and something in the file's place that cannot be read. Lists go
 * through a layer above the store that decodes single items and carries the undecodable ones
 * along. A store opened as not kept accepts the same calls but leaves the disk alone.
 */
#include "platform/preferences_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "core/debug_log.h"
#include "platform/stored_list.h"
#include "support/manual_clock.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// gtest builds a new fixture for each test, so every test starts with an empty temporary folder,
// in which neither the file nor its "prefs" folder exists yet.
class PreferencesStoreTest : public testing::Test {
  protected:
    QString path() const { return dir_.filePath("prefs/shared_preferences.json"); }

    // The assertion leaves only this helper, not the calling test. The file is closed when the
    // helper returns, so a store opened next sees the whole text.
    void writeFile(const QByteArray& text) {
        QDir().mkpath(dir_.filePath("prefs"));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A missing file, an unreadable one and one that holds no JSON object all give an empty
    // object, so an empty result alone does not prove that the file exists.
    QJsonObject fileContent() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QTemporaryDir dir_;
    test::ManualClock clock_;
};

TEST_F(PreferencesStoreTest, TypedValuesRoundTripThroughTheFile) {
    {
        // Opening works although neither file nor folder exists: the store is then just empty.
        auto store = PreferencesStore::open(path(), clock_);
        EXPECT_TRUE(store->keys().isEmpty());
        store->setBool("hideBodyWeight", true);
        store->setInt("count", -42);
        store->setString("_selectedForceUnit", "lbs");
        storedTexts("grid").write(*store, {"a", "b"});
        EXPECT_TRUE(store->flush());
    }
    // The first store is gone by now, so these values can only come from the file.
    auto store = PreferencesStore::open(path(), clock_);
    EXPECT_EQ(store->getBool("hideBodyWeight"), true);
    EXPECT_EQ(store->getInt("count"), -42);
    EXPECT_EQ(store->getString("_selectedForceUnit"), "lbs");
    EXPECT_EQ(readStoredTexts(*store, "grid"), (QStringList{"a", "b"}));
    EXPECT_EQ(store->getString("absent"), std::nullopt);
}

TEST_F(PreferencesStoreTest, AValueOfAnotherTypeIsATypeError) {
    // The number 1.5 is no integer, so getInt refuses it, while 3 is read as an integer but is not
    // turned into a string. No getter converts between types here.
    writeFile(R"({"b": true, "n": 1.5, "s": "x", "l": ["a", 2], "i": 3})");
    auto store = PreferencesStore::open(path(), clock_);
    EXPECT_THROW(store->getString("b"), TypeError);
    EXPECT_THROW(store->getInt("n"), TypeError);
    EXPECT_THROW(store->getBool("s"), TypeError);
    // A list is read item by item, whatever its items are.
    EXPECT_EQ(store->getListItems("l"), (QJsonArray{"a", 2}));
    EXPECT_THROW(store->getString("i"), TypeError);
    EXPECT_EQ(store->getInt("i"), 3);
}

// The rule of every stored list, with an owner that refuses some texts and throws on another:
// the readable items in their order, the others as they were; each write keeps those, once,
// before the owner's texts; a list left with no item at all is removed or stored empty, as its
// owner says.
TEST_F(PreferencesStoreTest, AStoredListIsReadAndWrittenItemByItem) {
    writeFile(R"({"l": ["1", "x", 2, "throw", "3", {"a": 1}]})");
    auto store = PreferencesStore::open(path(), clock_);
    // It refuses in two ways, by an empty result for "x" and by an exception for "throw". Reading
    // must treat both as one unreadable item and go on to the "3" behind them.
    const StoredList<int>::Decode decode = [](const QString& text) -> std::optional<int> {
        if (text == "throw")
            throw std::runtime_error("not a number");
        bool ok = false;
        const int number = text.toInt(&ok);
        return ok ? std::optional(number) : std::nullopt;
    };
    const StoredList<int> list("l", decode);
    // Four of the six items stay undecoded: "x" is not numeric, 2 is a number and not a text,
    // "throw" throws, and the object is no text either. Each keeps its JSON type.
    const QJsonArray unreadable{"x", 2, "throw", QJsonObject{{"a", 1}}};
    DebugLog::Capture log;
    const std::optional<StoredItems<int>> read = list.read(*store);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->items, (std::vector<int>{1, 3}));
    EXPECT_EQ(read->unreadable, unreadable);
    EXPECT_TRUE(log.contains("The list \"l\" holds 4 items that cannot be read"));

    // The expected list is the four unreadable items followed by "4" and "5". The old readable
    // items "1" and "3" are replaced.
    QJsonArray written = unreadable;
    written.append("4");
    written.append("5");
    // The second pass finds the unreadable items already written by the first. Six items again,
    // not ten, shows that they are not added twice.
    for (int time = 0; time < 2; ++time) {
        list.write(*store, {"4", "5"});
        EXPECT_EQ(store->getListItems("l"), written);
    }
    // Removal applies only to a list with no item left. The four unreadable ones remain, so the
    // key stays even though the owner writes nothing.
    StoredList<int>("l", decode, StoredList<int>::WhenEmpty::remove).write(*store, {});
    EXPECT_EQ(store->getListItems("l"), unreadable);

    EXPECT_FALSE(StoredList<int>("absent", decode).read(*store));
    // Its only item can be decoded, so writing no texts leaves nothing to keep and the key goes
    // away.
    store->setListItems("gone", QJsonArray{"1"});
    StoredList<int>("gone", decode, StoredList<int>::WhenEmpty::remove).write(*store, {});
    EXPECT_FALSE(store->contains("gone"));
    storedTexts("empty").write(*store, {});
    EXPECT_EQ(store->getListItems("empty"), QJsonArray());
}

TEST_F(PreferencesStoreTest, FilesThatDoNotParseAreFormatErrors) {
    // The samples are a cut-off object, valid JSON whose top level is an array, binary bytes and
    // an empty file. The length 9 is given because the text starts with a zero byte, at which
    // QByteArray would otherwise stop. An empty file is an error, unlike a missing one.
    for (const QByteArray& text : {QByteArray("{\"a\": tru"), QByteArray("[1]"),
                                   QByteArray("\x00\x01garbage", 9), QByteArray("")}) {
        writeFile(text);
        EXPECT_THROW(PreferencesStore::open(path(), clock_), PreferencesFormatError)
            << text.toStdString();
    }
}

TEST_F(PreferencesStoreTest, ChangesReachTheFileOnceAfterTheSaveDelayOrAtFlush) {
    auto store = PreferencesStore::open(path(), clock_);
    int saves = 0;
    QObject::connect(store.get(), &PreferencesStore::saved, [&] { ++saves; });
    store->setString("a", "1");
    clock_.advance(100ms);
    store->setString("b", "2");
    store->remove("a");
    // Only 100 ms have passed since the first change, so nothing is written yet.
    EXPECT_TRUE(fileContent().isEmpty());
    EXPECT_EQ(store->getString("b"), "2");  // memory is current at once
    clock_.advance(PreferencesStore::saveDelay);
    // Three changes, two of them after the clock moved, end in one save. "a" was set and removed
    // before it, so it never shows up in the file.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(fileContent(), (QJsonObject{{"b", "2"}}));

    // A change followed at once by a flush (the application quitting) is in the file.
    store->setBool("hideBodyWeight", true);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(fileContent().value("hideBodyWeight"), true);
    EXPECT_FALSE(store->hasUnsavedChanges());
    // The flush has already written the change, so the delay running out must not save again: one
    // save by delay and one by flush make 2.
    clock_.advance(PreferencesStore::saveDelay);
    EXPECT_EQ(saves, 2);
}

TEST_F(PreferencesStoreTest, UnknownEntriesOfTheFileAreKept) {
    writeFile(R"({"nested": {"x": [1, null]}, "a": "1"})");
    auto store = PreferencesStore::open(path(), clock_);
    store->setString("a", "2");
    ASSERT_TRUE(store->flush());
    // The size 2 counts the null too, so saving another key dropped nothing from the nested array.
    EXPECT_EQ(fileContent().value("nested").toObject().value("x").toArray().size(), 2);
}

// What may stand in the file's place. Each is refused at once, without blocking on a pipe or
// reading a device without end, and left as it is.
TEST_F(PreferencesStoreTest, AFileThatIsNoSmallReadableRegularFileIsAReadError) {
    const QString prefs = dir_.filePath("prefs");
    struct Case {
        const char* name;
        std::function<void()> make;
        bool withoutRights;  // opened by a user other than the file's owner
    };
    // The oversized text is valid JSON of largestFile letters plus 9 characters around them, so
    // its size is the only ground for refusing it.
    const Case cases[] = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0); },
         false},
        {"link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", path())); }, false},
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(path())); }, false},
        {"larger than 1 MiB",
         [&] { writeFile("{\"a\": \"" + QByteArray(PreferencesStore::largestFile, 'x') + "\"}"); },
         false},
        {"no read rights",
         [&] {
             // The text is valid and is written before the read right goes, so only the missing
             // right can make the open fail.
             writeFile(R"({"a": "1"})");
             QFile::setPermissions(path(), QFile::WriteOwner);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away what the previous case put at the path, as each case needs the place free.
        QDir(prefs).removeRecursively();
        QDir().mkpath(prefs);
        c.make();
        const QFileInfo before(path());
        if (c.withoutRights && ::geteuid() == 0) {
            // Root reads whatever the rights say: the open runs as "nobody", in a child.
            const QFileDevice::Permissions enter =
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther;
            // A temporary folder is open to its owner alone. The execute right for others lets the
            // child reach the file, so that the file's own rights are what is tested.
            QFile::setPermissions(dir_.path(), enter);
            QFile::setPermissions(prefs, enter);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            // The child reports through its exit code: 0 for the expected read error, 1 for a
            // successful open or another exception, 2 if it could not change its user. It leaves
            // by _exit, which runs no destructors, so the parent's temporary folder is not deleted
            // by the child.
            if (child == 0) {
                // The group has to change first: once the user is no longer root, the process may
                // not change its group.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    _exit(2);
                try {
                    PreferencesStore::open(path(), clock_);
                } catch (const PreferencesReadError&) {
                    _exit(0);
                } catch (...) {
                }
                _exit(1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // A child killed by a signal has no exit code, so WIFEXITED is checked before the
            // code.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            EXPECT_THROW(PreferencesStore::open(path(), clock_), PreferencesReadError);
        }
        const QFileInfo after(path());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
    }
}

// A run whose file cannot be read keeps its changes in memory and never writes the file.
TEST_F(PreferencesStoreTest, AStoreNotKeptTakesChangesButWritesNothing) {
    QDir().mkpath(path());  // a folder in the file's place
    auto store = PreferencesStore::notKept(path(), clock_);
    EXPECT_FALSE(store->isKept());
    int saves = 0;
    QObject::connect(store.get(), &PreferencesStore::saved, [&] { ++saves; });
    store->setString("_selectedForceUnit", "N");
    store->setBool("hideBodyWeight", true);
    EXPECT_EQ(store->getString("_selectedForceUnit"), "N");
    // Time, an explicit flush and destruction are the occasions on which changes could reach the
    // disk; the test goes through each in turn.
    clock_.advance(PreferencesStore::saveDelay * 2);
    store->flush();
    store.reset();
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_TRUE(QDir(path()).isEmpty());
    // The folder must be the only entry, so no helper file may be left beside it either.
    EXPECT_EQ(QDir(dir_.filePath("prefs")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"shared_preferences.json"});
}

}  // namespace
}  // namespace vg
