// The server's parts on their own: request paths and keys, the database tree, password
// hashes, the signing key and seeds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "support/cloud_server.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "vg-cloud/account_table.h"
#include "vg-cloud/cloud_error.h"
#include "vg-cloud/cloud_store.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/password_hasher.h"
#include "vg-cloud/recording_table.h"
#include "vg-cloud/request_path.h"
#include "vg-cloud/seed_importer.h"
#include "vg-cloud/token_signer.h"

namespace vg::cloud {
namespace {

// The path is cut at its literal slashes before any segment is decoded, so the order of the two
// steps decides what counts as a separator.
TEST(RequestPath, SplitsTheEncodedPathAndDecodesEachSegmentOnce) {
    // The encoded slashes decode to slashes inside the third segment: the result has three
    // segments, not five. Decoding first would break the object's name apart.
    EXPECT_EQ(RequestPath::split("/storage/o/organisations%2Fo%2Fa%20b.csv"),
              (QStringList{"storage", "o", "organisations/o/a b.csv"}));
    // One pass turns "%25" into "%" and leaves "252F" alone, giving "%252F.json". A second pass
    // would give "%2F.json", and a third a real slash.
    EXPECT_EQ(RequestPath::split("/db/%25252F.json"), (QStringList{"db", "%252F.json"}));
    EXPECT_EQ(RequestPath::split("/db/%C3%A9t%C3%A9.json"), (QStringList{"db", "été.json"}));
    // Refused in turn: an empty path, one without a leading slash, empty segments in the middle,
    // at the end and at the start, an escape cut short, one that is not hexadecimal, and bytes
    // that are not UTF-8 (0xFF never occurs in it, and 0xC3 needs a second byte).
    for (const char* bad :
         {"", "db/a", "/db//a", "/db/a/", "//db", "/db/%2", "/db/%G0", "/db/%FF", "/db/%C3"}) {
        EXPECT_FALSE(RequestPath::split(bad)) << bad;
    }
}

TEST(RequestPath, KeysAreShortAndFreeOfForbiddenCharacters) {
    // The length limit counts UTF-8 bytes, not characters: 64 times "é" is 128 bytes and just
    // fits, as do 128 times "x". The emoji is a surrogate pair in a QString and passes because its
    // halves belong together.
    for (const QString& key :
         {QString("u-1"), QString("été"), QString("a b"), QString("x").repeated(128),
          QString("é").repeated(64), QString("accounts:signIn"), QString::fromUtf8("🏋x")}) {
        EXPECT_TRUE(RequestPath::isKey(key)) << key.toStdString();
    }
    // 65 times "é" is 130 bytes, so it is too long although it has far fewer than 128 characters.
    // Besides the empty key and the characters / . # $ [ ], control characters are refused: a line
    // feed, 0x7F and 0x85.
    for (const QString& key :
         {QString(), QString("x").repeated(129), QString("é").repeated(65), QString("a/b"),
          QString("a.b"), QString("a#b"), QString("a$b"), QString("a[b"), QString("a]b"),
          QString("a\nb"), QString(QChar(0x7f)), QString(QChar(0x85)),
          // unpaired surrogates, alone, in a name or in the wrong order
          QString(QChar(0xd800)), QString(QChar(0xdfff)), QString("a") + QChar(0xdbff) + "b",
          QString(QChar(0xdc00)) + QChar(0xd800)}) {
        EXPECT_FALSE(RequestPath::isKey(key)) << key.toStdString();
    }
}

// The members depend on their order: the folder must exist before the store opens in it, and the
// tree works on the store. They are destroyed in reverse, so the store is gone before the folder
// is deleted.
class Tree : public testing::Test {
  protected:
    QTemporaryDir dir_;
    CloudStore store_{dir_.path()};
    DataTree tree_{store_};
};

// "ab" begins with the same letter as "a", so a read that matched paths by bare prefix, without
// the separator, would mix the neighbour into the result for "a".
TEST_F(Tree, ReadsNodesAsTheyWereWrittenAndNothingOfTheirNeighbours) {
    tree_.write({"o"}, QJsonObject{{"a", QJsonObject{{"x", 1}, {"y", QJsonArray{"p", "q"}}}},
                                   {"ab", "neighbour"},
                                   {"empty", QJsonObject()}});
    EXPECT_EQ(tree_.read({"o", "a"}), (QJsonObject{{"x", 1}, {"y", QJsonArray{"p", "q"}}}));
    EXPECT_EQ(tree_.read({"o", "a", "y"}), (QJsonArray{"p", "q"}));
    EXPECT_EQ(tree_.read({"o", "ab"}), "neighbour");
    // An empty object has no leaves and leaves nothing to find: it reads back as null, the same as
    // a node that was never written.
    EXPECT_TRUE(tree_.read({"o", "empty"}).isNull());
    // "x" holds the number 1, so a path that goes on below it finds null instead of the number or
    // an error.
    EXPECT_TRUE(tree_.read({"o", "a", "x", "deeper"}).isNull());
}

TEST_F(Tree, WritesReplaceSubtreesAndLeavesAboveThem) {
    tree_.write({"o"}, QJsonObject{{"a", QJsonObject{{"x", 1}, {"y", 2}}}, {"b", true}});
    // A write replaces the node and does not merge into it: "x" and "y" are gone afterwards, while
    // the sibling "b" stays.
    tree_.write({"o", "a"}, QJsonObject{{"z", 3}});
    EXPECT_EQ(tree_.read({"o"}), (QJsonObject{{"a", QJsonObject{{"z", 3}}}, {"b", true}}));
    // "b" holds true until now. A value cannot have children, so writing below it drops the true
    // and makes "b" an object.
    tree_.write({"o", "b", "inner"}, "now an object");
    EXPECT_EQ(tree_.read({"o", "b"}), (QJsonObject{{"inner", "now an object"}}));
    // Writing null removes the node, so "a" is missing from its parent afterwards instead of being
    // listed with a null value.
    tree_.write({"o", "a"}, QJsonValue());
    EXPECT_EQ(tree_.read({"o"}), (QJsonObject{{"b", QJsonObject{{"inner", "now an object"}}}}));
}

// A write is one step: when any leaf fails to go in (here the database refuses one), the node
// keeps its old value and no part of the new one is left.
TEST_F(Tree, AWriteThatFailsPartWayChangesNothing) {
    const QJsonObject old{{"name", "Old"}, {"team_id", "t-1"}};
    tree_.write({"o", "a"}, old);
    // A TEMP trigger exists only for the connection that created it, so it has to be made on the
    // store's own connection. RAISE(ABORT) undoes just the failing statement and leaves an open
    // transaction open, so rows inserted earlier by the same write go away only if the write
    // itself rolls them back.
    QSqlQuery trigger(store_.database());
    ASSERT_TRUE(
        trigger.exec("CREATE TEMP TRIGGER fail_one BEFORE INSERT ON tree "
                     "WHEN NEW.path = 'o/a/k0500' BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    QJsonObject record{{"name", "New"}};
    // The numbers are padded to four digits, so 500 becomes "k0500", the name the trigger waits
    // for. QJsonObject keeps its keys sorted, so 500 leaves, k0000 to k0499, stand before the
    // refused one and as many as 499 after it.
    for (int i = 0; i < 1000; ++i) {
        record.insert(QString("k%1").arg(i, 4, 10, QChar('0')), i);
    }
    EXPECT_THROW(tree_.write({"o", "a"}, record), CloudError);
    EXPECT_EQ(tree_.read({"o", "a"}), old);
    // Inside a caller's transaction too, which goes on.
    {
        // The failed write may undo only its own changes. If it rolled back the whole transaction,
        // the later write of "b" and the commit would no longer belong to it.
        CloudStore::Transaction transaction(store_);
        EXPECT_THROW(tree_.write({"o", "a"}, record), CloudError);
        tree_.write({"o", "b"}, "kept");
        transaction.commit();
    }
    EXPECT_EQ(tree_.read({"o"}), (QJsonObject{{"a", old}, {"b", "kept"}}));
    // A name that is not a key is refused before anything is written.
    EXPECT_THROW(tree_.write({"o", "a"}, QJsonObject{{"x", 1}, {"a/b", 2}}), CloudError);
    // The old record is unchanged and has no "x", so the valid name beside the bad one was not
    // written either.
    EXPECT_EQ(tree_.read({"o", "a"}), old);
}

TEST(PasswordHasher, VerifiesOnlyTheRightPasswordAndOnlyItsOwnForm) {
    // The second argument is the iteration count, which becomes the second field of the result,
    // between dollar signs.
    const QString hash = PasswordHasher::hash("s3cret é", 50);
    EXPECT_TRUE(hash.startsWith("pbkdf2-sha256$50$"));
    EXPECT_NE(hash, PasswordHasher::hash("s3cret é", 50));  // salted
    // verify gets nothing but the password and the stored string, so the count and the salt must
    // come from that string. Hashes made with different counts can therefore stand side by side.
    EXPECT_TRUE(PasswordHasher::verify("s3cret é", hash));
    EXPECT_FALSE(PasswordHasher::verify("s3cret e", hash));
    // A stored value that is the plain password itself does not match, even though the two strings
    // are equal.
    EXPECT_FALSE(PasswordHasher::verify("s3cret é", "s3cret é"));
    // This string has the right prefix and number of fields but an iteration count of zero, and
    // does not verify.
    EXPECT_FALSE(PasswordHasher::verify("x", "pbkdf2-sha256$0$AA==$AA=="));
}

TEST(SigningKey, IsMadeOnceWithOwnerOnlyRightsAndRenewedOnRequest) {
    QTemporaryDir dir;
    // The flag asks for a new key. With false, a key already in the folder is read back, so tokens
    // signed before a restart still verify.
    const QByteArray key = TokenSigner::loadOrCreateKey(dir.path(), false);
    EXPECT_EQ(key.size(), 32);
    const QString path = QDir(dir.path()).filePath("signing.key");
    // Qt reports the owner's rights twice, as Owner and as User for whoever runs the process, so
    // both pairs are expected for what is mode 0600.
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(TokenSigner::loadOrCreateKey(dir.path(), false), key);
    EXPECT_NE(TokenSigner::loadOrCreateKey(dir.path(), true), key);

    // The key file now holds five bytes instead of 32. Loading it throws and does not return a key
    // of the wrong length.
    QFile short_(path);
    ASSERT_TRUE(short_.open(QIODevice::WriteOnly | QIODevice::Truncate));
    short_.write("short");
    short_.close();
    EXPECT_THROW(TokenSigner::loadOrCreateKey(dir.path(), false), CloudError);
}

TEST(TokenSigner, ChecksEveryClaim) {
    const TokenSigner signer(QByteArray(32, 'a'), "vg-cloud", "project");
    // The last two numbers are the times of issue and expiry. The token holds from 1000 up to but
    // not including 4600: 1000 is accepted, 999 is too early and 4600 is already too late.
    const QByteArray token = signer.sign({"u-1", "u@x.example", 1000, 4600});
    const TokenCheck good = signer.verify(token, 1000);
    ASSERT_TRUE(good.claims);
    EXPECT_EQ(good.claims->uid, "u-1");
    EXPECT_EQ(good.claims->email, "u@x.example");
    EXPECT_EQ(signer.verify(token, 4600).refusal, "token-expired");
    EXPECT_EQ(signer.verify(token, 999).refusal, "token-not-yet-valid");
    // The key is the same as the signer's, so the signature matches and the differing project
    // alone causes the refusal. The next check does the same for the issuer.
    EXPECT_EQ(TokenSigner(QByteArray(32, 'a'), "vg-cloud", "other").verify(token, 2000).refusal,
              "wrong-audience");
    EXPECT_EQ(TokenSigner(QByteArray(32, 'a'), "elsewhere", "project").verify(token, 2000).refusal,
              "wrong-issuer");
    // These fail on form, before any claim counts: too few or too many parts, three parts with
    // characters outside the encoding, and a genuine token with a padding sign added.
    for (const QByteArray& bad : {QByteArray(), QByteArray("a.b"), QByteArray("a.b.c.d"),
                                  QByteArray("!!.??.x"), token + "="}) {
        EXPECT_EQ(signer.verify(bad, 2000).refusal, "malformed-token") << bad.toStdString();
    }
}

TEST(Seed, RefusesWhatTheServerCouldNotServe) {
    QTemporaryDir dir;
    // Each seed breaks one rule. "u.1" has a dot, which a database key may not contain, and the
    // two accounts' addresses differ only in the case of one letter, which still makes them the
    // same account address.
    const struct {
        const char* name;
        const char* seed;
    } cases[] = {
        {"NotJson", "{"},
        {"BadDatabaseKey", R"({"database": {"users": {"u.1": {"name": "x"}}}})"},
        {"AccountWithoutPassword", R"({"accounts": [{"uid": "u", "email": "u@x.example"}]})"},
        {"AccountTwice",
         R"({"accounts": [{"uid": "u", "email": "u@x.example", "password": "p"},
                          {"uid": "v", "email": "U@x.example", "password": "p"}]})"},
        {"ObjectOutsideOrganisations", R"({"objects": [{"name": "etc/passwd", "text": "x"}]})"},
        {"SerialTwice",
         R"({"registry": {"serial_numbers": [{"serial_number": "A", "device_type": "tenvo"},
                                             {"serial_number": "A", "device_type": "tenvo"}]}})"},
        {"CalibrationWithoutChannel",
         R"({"registry": {"calibrations": [{"serial_number": "A", "device_type": "tenvo",
                                            "reference_weight": 1.0}]}})"},
    };
    // All cases share one store, so a refused import must also leave it unseeded for the case
    // after it.
    CloudStore store(dir.path());
    for (const auto& c : cases) {
        const QString file = QDir(dir.path()).filePath(QString(c.name) + ".json");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.seed);
        out.close();
        EXPECT_THROW(SeedImporter::import(file, store), CloudError) << c.name;
        EXPECT_FALSE(store.isSeeded()) << c.name;
    }
    EXPECT_THROW(SeedImporter::import(QDir(dir.path()).filePath("missing.json"), store),
                 CloudError);
}

// An in-process server may hash the seed's passwords with fewer iterations than the seed asks
// for; the count stands for every password set later too.
TEST(Seed, PasswordIterationsGivenInPlaceOfTheSeedsAreUsed) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("seed.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"settings": {"pbkdf2_iterations": 100000},
                  "accounts": [{"uid": "u", "email": "u@x.example", "password": "p"}]})");
    out.close();
    // Zero means that the seed's own 100000 counts; 50 takes its place. Both rounds use the same
    // folder, so the second import also has to replace the setting and the account left by the
    // first.
    for (const int inPlace : {0, 50}) {
        SCOPED_TRACE(inPlace);
        CloudStore store(dir.path());
        SeedImporter::import(file, store, inPlace);
        const QString expected = inPlace > 0 ? "50" : "100000";
        EXPECT_EQ(store.setting("pbkdf2_iterations"), expected);
        const std::optional<Account> account = AccountTable(store).byUid("u");
        ASSERT_TRUE(account.has_value());
        // The count is read from the hash itself, which shows that it was used for hashing and not
        // just stored as a setting.
        EXPECT_TRUE(account->passwordHash.startsWith("pbkdf2-sha256$" + expected + "$"));
        EXPECT_TRUE(PasswordHasher::verify("p", account->passwordHash));
    }
}

// The data folder holds the signing key, the password hashes and the request log. A new one is
// the owner's alone; one that others can read or enter is refused and left as it is; every file
// the server makes in it is the owner's alone.
TEST(DataFolder, IsTheOwnersAloneOrRefused) {
    vg::test::qtApplication();
    vg::test::ManualClock clock;
    constexpr auto kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                  QFileDevice::WriteUser | QFileDevice::ExeUser;
    constexpr auto kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadUser | QFileDevice::WriteUser;
    // "exists" says whether the folder is made beforehand with the given mode, and "starts"
    // whether the server must accept it. The last two refused cases each add a single right to the
    // owner's, so one extra right is enough.
    const struct {
        const char* name;
        bool exists;
        QFileDevice::Permissions mode;
        bool starts;
    } cases[] = {
        {"New", false, {}, true},
        {"ExistingOwnerOnly", true, kOwnerFolder, true},
        {"ExistingReadableByAll", true,
         kOwnerFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
             QFileDevice::ExeOther,
         false},
        {"ExistingGroupReadable", true, kOwnerFolder | QFileDevice::ReadGroup, false},
        {"ExistingOthersMayEnter", true, kOwnerFolder | QFileDevice::ExeOther, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir parent;
        ServerOptions options;
        // The data folder lies one level below the temporary one, so that it can be absent in the
        // first case.
        options.dataDir = QDir(parent.path()).filePath("data");
        options.seedFile = vg::test::CloudServer::defaultSeed();
        // The log is placed inside the data folder so that its rights are checked along with the
        // other files'.
        options.requestLogFile = QDir(options.dataDir).filePath("request-log.jsonl");
        if (c.exists) {
            ASSERT_TRUE(QDir().mkdir(options.dataDir));
            // The rights are set in a step of their own because those mkdir gives depend on the
            // process's umask.
            ASSERT_TRUE(QFile::setPermissions(options.dataDir, c.mode));
        }
        if (!c.starts) {
            try {
                // The constructor itself must throw; the line after it is reached only when the
                // server wrongly starts.
                Server refused(clock, options);
                ADD_FAILURE() << c.name << ": started";
            } catch (const CloudError& error) {
                EXPECT_TRUE(QString(error.what()).contains("is open to other users"))
                    << error.what();
            }
            // The refusal comes before anything is changed: the rights are not tightened and no
            // key, database or log is left in the folder.
            EXPECT_EQ(QFile::permissions(options.dataDir), c.mode) << c.name;
            EXPECT_EQ(QDir(options.dataDir).entryList(QDir::Files), QStringList()) << c.name;
            continue;
        }
        // Looked at while the server runs, when the database's journal files are there too.
        Server server(clock, options);
        // SQLite removes the -wal and -shm files when the last connection closes, so the folder
        // has to be listed while this server still lives.
        server.tree().write({"users", "u-owner", "name"}, "Written");
        EXPECT_EQ(QFile::permissions(options.dataDir), kOwnerFolder) << c.name;
        const QStringList files = QDir(options.dataDir).entryList(QDir::Files | QDir::Hidden);
        // The names are required one by one, since the loop below checks only the files it finds
        // and would pass over a missing one.
        for (const char* made : {"cloud.sqlite", "cloud.sqlite-wal", "cloud.sqlite-shm",
                                 "signing.key", "request-log.jsonl"}) {
            EXPECT_TRUE(files.contains(made)) << made << ": " << files.join(' ').toStdString();
        }
        for (const QString& file : files) {
            EXPECT_EQ(QFile::permissions(QDir(options.dataDir).filePath(file)), kOwnerFile)
                << c.name << " " << file.toStdString();
        }
    }
}

// A data folder of the version whose save keys were global opens, and each key becomes the
// key of the user who saved its recording.
TEST(CloudStoreSchema, AFolderWithGlobalSaveKeysOpensWithEachKeyItsUsers) {
    vg::test::qtApplication();
    QTemporaryDir dir;
    {
        // The connection has a name of its own, and the handle lives in this block because Qt
        // wants no handle left when removeDatabase is called below.
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "earlier-version");
        old.setDatabaseName(QDir(dir.path()).filePath("cloud.sqlite"));
        ASSERT_TRUE(old.open());
        // The old save_keys table has no user column. The owner is found through the recording:
        // k-1 leads to r-1, whose uid is u-coach.
        for (const char* statement :
             {"CREATE TABLE recordings (id TEXT PRIMARY KEY, organisation TEXT NOT NULL, "
              "athlete TEXT NOT NULL, uid TEXT NOT NULL, recording TEXT NOT NULL, saved_at "
              "INTEGER NOT NULL)",
              "CREATE TABLE save_keys (key TEXT PRIMARY KEY, recording TEXT NOT NULL)",
              "INSERT INTO recordings VALUES ('r-1', 'org-a', 'a-1', 'u-coach', '{}', 1)",
              "INSERT INTO save_keys VALUES ('k-1', 'r-1')"}) {
            QSqlQuery query(old);
            ASSERT_TRUE(query.exec(statement)) << statement;
        }
        old.close();
    }
    QSqlDatabase::removeDatabase("earlier-version");
    // The first opening converts the old table; the second finds it converted and must neither
    // fail nor lose keys added since.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        CloudStore store(dir.path());
        RecordingTable recordings(store);
        const auto saved = recordings.savedUnderKey("u-coach", "k-1");
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->recordingId, "r-1");
        // The old table knew no attempts, so a converted key counts as attempt 0.
        EXPECT_EQ(saved->attempt, 0);
        // This holds in the second round too, when a key for r-2 is stored: a save key alone does
        // not add a recording.
        EXPECT_EQ(recordings.recordingIds(), QStringList{"r-1"});
        // Another user's key of the same text is a key of its own, kept across openings.
        const auto owners = recordings.savedUnderKey("u-owner", "k-1");
        if (opening == 0) {
            EXPECT_FALSE(owners.has_value());
            recordings.putSaveKey("u-owner", "k-1", {"r-2", 1});
        } else {
            ASSERT_TRUE(owners.has_value());
            EXPECT_EQ(owners->recordingId, "r-2");
        }
    }
}

TEST(Seed, IsImportedIntoANewFolderOnlyOrOnReset) {
    vg::test::qtApplication();
    vg::test::ManualClock clock;
    QTemporaryDir dir;
    ServerOptions options;
    options.dataDir = dir.path();
    options.seedFile = vg::test::CloudServer::defaultSeed();
    {
        // The first server seeds the folder, and the new name marks it. The block ends its life
        // before another server opens the same folder.
        Server first(clock, options);
        first.tree().write({"users", "u-owner", "name"}, "Renamed");
    }
    {
        // The options still name the seed file, but the folder is already seeded, so the changed
        // name survives.
        Server again(clock, options);
        EXPECT_EQ(again.tree().read({"users", "u-owner", "name"}), "Renamed");
    }
    // With reset set, the same folder is seeded again and the seed's name replaces the changed
    // one.
    options.reset = true;
    Server reset(clock, options);
    EXPECT_EQ(reset.tree().read({"users", "u-owner", "name"}), "Olga Owner");
}

}  // namespace
}  // namespace vg::cloud
