/*
 * Replaces the contents of a store with those of a JSON seed file, all or nothing. The text is
 * parsed twice: Qt's object feeds the settings, keys, accounts, database and objects, while an
 * order-keeping parse feeds the registry rows, whose text must survive. One transaction spans the
 * clearing and all writes, and a fault found on the way leaves by exception before the commit.
 * Settings come before accounts, because hashing a password needs the iteration count they
 * determine.
 */
#include "vg-cloud/seed_importer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <nlohmann/json.hpp>

#include "vg-cloud/account_table.h"
#include "vg-cloud/cloud_error.h"
#include "vg-cloud/cloud_store.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/password_hasher.h"
#include "vg-cloud/recording_table.h"
#include "vg-cloud/registry_table.h"
#include "vg-cloud/request_path.h"

namespace vg::cloud {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Never returns, so the checks below can go on using a value right after the branch that refuses
// it.
[[noreturn]] void invalid(const QString& seedFile, const QString& why) {
    throw CloudError(("invalid seed " + seedFile + ": " + why).toStdString());
}

// One run over one seed; it holds what the steps share, above all the iteration count that
// settings() leaves for accounts().
class Import {
  public:
    Import(const QString& file, CloudStore& store, int iterationsInPlace)
        : file_(file), store_(store), iterationsInPlace_(iterationsInPlace) {}

    void run(const QByteArray& text) {
        const std::optional<QJsonObject> seed = parseJsonObject(text);
        if (!seed) {
            invalid(file_, QStringLiteral("not a JSON object"));
        }
        // QJsonObject sorts its members and would lose the order of the registry rows, hence the
        // second parse. It throws the library's own exception, which import() turns into a
        // CloudError.
        OrderedJson ordered = OrderedJson::parse(text.constData(), text.constData() + text.size());
        // Opened before clear(), so that the emptying is undone as well when a later step throws.
        CloudStore::Transaction transaction(store_);
        store_.clear();
        settings(*seed);
        keys(*seed, QStringLiteral("api_keys"), QStringLiteral("api"));
        keys(*seed, QStringLiteral("crash_keys"), QStringLiteral("crash"));
        accounts(seed->value("accounts").toArray());
        database(seed->value("database").toObject());
        objects(seed->value("objects").toArray());
        if (ordered.contains("registry")) {
            registry(ordered["registry"]);
        }
        // Marked inside the transaction: the mark and the data it vouches for are committed
        // together, and a server that finds the mark does not import again.
        store_.markSeeded();
        transaction.commit();
    }

  private:
    // toInt() falls back to its default for a value that is missing, not a number or not whole, so
    // the check below catches just zero and negative numbers. The count in use is stored, not the
    // one in the seed, as the server later reads it back for its sign-in settings.
    void settings(const QJsonObject& seed) {
        const QJsonObject settings = seed.value("settings").toObject();
        store_.setSetting(QStringLiteral("project_id"),
                          seed.value("project_id").toString(QStringLiteral("vigrant")));
        const int lifetime = settings.value("token_lifetime_seconds").toInt(3600);
        iterations_ = iterationsInPlace_ > 0 ? iterationsInPlace_
                                             : settings.value("pbkdf2_iterations").toInt(100000);
        if (lifetime < 1 || iterations_ < 1) {
            invalid(file_, QStringLiteral("token lifetime and iterations must be positive"));
        }
        store_.setSetting(QStringLiteral("token_lifetime_seconds"), QString::number(lifetime));
        store_.setSetting(QStringLiteral("pbkdf2_iterations"), QString::number(iterations_));
        store_.setSetting(QStringLiteral("separate_credential_errors"),
                          settings.value("separate_credential_errors").toBool() ? "yes" : "no");
    }

    // A missing member reads as an empty list and adds no keys.
    void keys(const QJsonObject& seed, const QString& member, const QString& kind) {
        for (const QJsonValue& key : seed.value(member).toArray()) {
            if (!key.isString() || key.toString().isEmpty()) {
                invalid(file_, member + QStringLiteral(" holds a key that is not text"));
            }
            store_.addKey(kind, key.toString());
        }
    }

    void accounts(const QJsonArray& accounts) {
        AccountTable table(store_);
        for (const QJsonValue& value : accounts) {
            const QJsonObject account = value.toObject();
            const QString uid = account.value("uid").toString();
            const QString email = account.value("email").toString();
            // An entry that is no object reads as an empty one and fails here, since an empty uid
            // is not a key.
            if (!RequestPath::isKey(uid) || !email.contains(u'@')) {
                invalid(file_,
                        QStringLiteral("an account needs a uid that is a key and an e-mail"));
            }
            // The table fills as the loop runs, so this finds an account given earlier in the same
            // seed, by uid or by e-mail.
            if (table.byUid(uid) || table.byEmail(email)) {
                invalid(file_, QStringLiteral("account %1 <%2> is given twice").arg(uid, email));
            }
            // A given hash wins and is stored as it stands; the password is then not looked at.
            // Without one, the password is hashed with the count from settings().
            QString hash = account.value("password_hash").toString();
            if (hash.isEmpty()) {
                const QString password = account.value("password").toString();
                if (password.isEmpty()) {
                    invalid(file_, QStringLiteral("account %1 has no password").arg(uid));
                }
                hash = PasswordHasher::hash(password, iterations_);
            }
            table.put({uid, email, hash, account.value("disabled").toBool()});
        }
    }

    // Walks down nested objects and carries the path along for the message: {"a": {"b.c": 1}} is
    // refused as key "b.c" under database/a.
    void checkKeys(const QJsonValue& value, const QString& where) {
        if (!value.isObject()) {
            return;
        }
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!RequestPath::isKey(it.key())) {
                invalid(file_, QStringLiteral("database key \"%1\" under %2 is not a valid key")
                                   .arg(it.key(), where));
            }
            checkKeys(it.value(), where + u'/' + it.key());
        }
    }

    void database(const QJsonObject& database) {
        // The whole tree is checked before its first write, and each top-level member is then
        // written with everything below it.
        checkKeys(database, QStringLiteral("database"));
        DataTree tree(store_);
        for (auto it = database.begin(); it != database.end(); ++it) {
            tree.write({it.key()}, it.value());
        }
    }

    void objects(const QJsonArray& objects) {
        RecordingTable table(store_);
        for (const QJsonValue& value : objects) {
            const QJsonObject object = value.toObject();
            const QString name = object.value("name").toString();
            const QStringList parts = name.split(u'/');
            // "organisations/acme/run.csv" has three parts, and the second, "acme", is stored as
            // the organisation of the object. The size is tested first, as parts[1] need not
            // exist.
            if (parts.size() < 3 || parts[0] != u"organisations" || !RequestPath::isKey(parts[1])) {
                invalid(
                    file_,
                    QStringLiteral("object \"%1\" is not below organisations/{org}/").arg(name));
            }
            // "base64" wins over "text" when both are given. An object with neither is stored
            // empty.
            QByteArray content = object.value("text").toString().toUtf8();
            if (object.contains("base64")) {
                // Without the abort option, characters outside the alphabet would be skipped and
                // damaged content stored.
                auto decoded =
                    QByteArray::fromBase64Encoding(object.value("base64").toString().toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded) {
                    invalid(file_, QStringLiteral("object \"%1\" is not base64").arg(name));
                }
                content = *decoded;
            }
            const QByteArray type = object.value("content_type").toString("text/csv").toUtf8();
            table.putObject(name, {parts[1], content, type}, 0);
        }
    }

    void registry(const OrderedJson& registry) {
        RegistryTable table(store_);
        for (const OrderedJson& row : registry.value("serial_numbers", OrderedJson::array())) {
            // is_object() must come first: value() throws on anything but an object, and the
            // message would then not say what a row needs.
            if (!row.is_object() || !row.value("serial_number", OrderedJson()).is_string() ||
                !row.value("device_type", OrderedJson()).is_string()) {
                invalid(file_, QStringLiteral("a serial-number row needs serial_number and "
                                              "device_type"));
            }
            const QString serial = QString::fromStdString(row["serial_number"].get<std::string>());
            if (table.hasSerialNumber(serial)) {
                invalid(file_, QStringLiteral("serial number %1 is given twice").arg(serial));
            }
            // The row is stored as dumped from the ordered parse, so its keys keep their order and
            // 32768.0 does not become 32768. Rows go in as the seed lists them, oldest first,
            // which the newest-first reading builds on.
            table.addSerialNumber(serial,
                                  QString::fromStdString(row["device_type"].get<std::string>()),
                                  QByteArray::fromStdString(row.dump()));
        }
        // Unlike serial numbers, calibrations may repeat for a device and channel; the latest
        // record counts. The channel must be written as an integer, so 1.0 is refused, while the
        // weight may be 32768 or 32768.0.
        for (const OrderedJson& row : registry.value("calibrations", OrderedJson::array())) {
            if (!row.is_object() || !row.value("serial_number", OrderedJson()).is_string() ||
                !row.value("device_type", OrderedJson()).is_string() ||
                !row.value("channel", OrderedJson()).is_number_integer() ||
                !row.value("reference_weight", OrderedJson()).is_number()) {
                invalid(file_, QStringLiteral("a calibration row needs serial_number, device_type, "
                                              "channel and reference_weight"));
            }
            table.addCalibration(QString::fromStdString(row["serial_number"].get<std::string>()),
                                 QString::fromStdString(row["device_type"].get<std::string>()),
                                 row["channel"].get<int>(), row["reference_weight"].get<double>(),
                                 QByteArray::fromStdString(row.dump()));
        }
    }

    QString file_;
    CloudStore& store_;
    int iterationsInPlace_;
    int iterations_ = 100000;
};

}  // namespace

// A CloudError thrown by the run passes through unchanged. By the time the handler below runs, the
// transaction has already been left.
void SeedImporter::import(const QString& seedFile, CloudStore& store, int passwordIterations) {
    QFile file(seedFile);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CloudError("cannot read the seed " + seedFile.toStdString());
    }
    try {
        Import(seedFile, store, passwordIterations).run(file.readAll());
    } catch (const nlohmann::json::exception& error) {
        invalid(seedFile, QString::fromUtf8(error.what()));
    }
}

}  // namespace vg::cloud
