/*
 * Runs a settings provider over real preferences files in a temporary folder and checks what
 * stored values load as, what the setters write and how an unparsable file is handled. A test puts
 * a file in place, builds a provider, lets the initial load finish, then compares the getters, the
 * display units held by Metric and the file itself. The file has to be written before the load,
 * and the preferences flushed before the file is read back. Metric is shared by the whole process,
 * so the table test resets it between cases.
 */
#include "account/user_settings_provider_local.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "core/debug_log.h"
#include "core/metric.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/task_result.h"

namespace vg {
namespace {

using Provider = UserSettingsProviderLocal;
// Writes what is pending and reads the preferences file back.
using FileReader = std::function<QJsonObject()>;

class UserSettingsTest : public testing::Test {
  protected:
    // loadedProvider() processes events through QCoreApplication, so the application is asked for
    // before a test body runs.
    UserSettingsTest() { test::qtApplication(); }

    void writeFile(const QJsonObject& content) { writeRaw(QJsonDocument(content).toJson()); }
    // Takes raw bytes so that a test can also store text that is not JSON. The QFile closes when
    // the function returns, so the content is complete before a store opens it. A failed
    // ASSERT_TRUE leaves only this helper, not the calling test.
    void writeRaw(const QByteArray& text) {
        QFile file(QDir(dir_.path()).filePath(PreferencesStore::fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A missing file and one that does not hold a JSON object both come back as an empty object.
    QJsonObject fileContent() const {
        QFile file(QDir(dir_.path()).filePath(PreferencesStore::fileName));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // A provider over the folder, its initial load finished.
    std::unique_ptr<Provider> loadedProvider() {
        // The provider is built over the object preferences_ points to now, so a test that
        // replaces preferences_ has to do so before this call and must not keep an older provider.
        auto provider = std::make_unique<Provider>(*preferences_);
        // Construction alone must not count as loaded; the load ends only through
        // ensureInitialized() and the event loop pass below.
        EXPECT_FALSE(provider->isInitialized());
        test::TaskResult<void> ready(provider->ensureInitialized());
        QCoreApplication::processEvents();
        EXPECT_TRUE(ready.isDone());
        EXPECT_TRUE(provider->isInitialized());
        return provider;
    }

    QTemporaryDir dir_;
    test::ManualClock clock_;
    // Declared last because its initializer uses dir_ and clock_, which must exist by then. It is
    // also destroyed first, before the folder is removed.
    std::unique_ptr<SafeSharedPreferences> preferences_ =
        std::make_unique<SafeSharedPreferences>(dir_.path(), clock_);
};

// Builds one stored device entry from the defaults of the kind, with the mode replaced. A
// storedType overwrites the kind inside the entry, which gives an entry that contradicts the key
// it is later stored under.
QJsonObject settingsJson(DeviceType type, IsometricMode mode, const char* storedType = nullptr) {
    auto json = IsometricAnalysisSettings::forDevice(type).toJson();
    json["isometricMode"] = name(mode);
    if (storedType)
        json["deviceType"] = storedType;
    // Goes through text because the settings produce a different JSON type from the Qt one the
    // file helpers work with.
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).object();
}

// Device settings are kept in the preferences as a string that itself contains JSON, not as a
// nested object. This is why the checks call toString() on the value before searching in it.
QString deviceSettingsText(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

TEST_F(UserSettingsTest, StoredValuesLoadAsTheKeysSay) {
    // Keys that this provider does not own. They are in the file in every case, so that the failed
    // load can show that clearing leaves them alone.
    const QJsonObject otherParts{{"selectedJumpMetricsKey", "[\"jumpHeight\"]"},
                                 {"userId", "u-1"},
                                 {"selected_locale", "de"}};
    struct Case {
        const char* name;
        QJsonObject stored;
        // The check gets a function and not the file's content, so the flush and the read happen
        // only in cases that look at the file, and after the load.
        std::function<void(Provider&, const FileReader& file)> check;
    };
    const std::vector<Case> cases = {
        {"nothing stored gives the defaults",
         {},
         [](Provider& p, const FileReader&) {
             EXPECT_EQ(p.selectedUnit(), ForceUnit::kilogram);
             EXPECT_EQ(p.selectedJumpHeightUnit(), DistanceUnit::cm);
             EXPECT_EQ(p.asymmetryFormula(), AsymmetryFormula::signedSymmetryIndex);
             EXPECT_EQ(p.timestampFormat(), RawDataTimestampFormat::none);
             EXPECT_FALSE(p.hideBodyWeight());
             EXPECT_EQ(p.lastUsedCsvSaveLocation(), std::nullopt);
             EXPECT_TRUE(p.deviceSettings().empty());
             EXPECT_EQ(Metric::forceUnit(), ForceUnit::kilogram);
             EXPECT_EQ(Metric::distanceUnit(), DistanceUnit::cm);
         }},
        {"\"Lbs\" loads as pounds",
         {{"_selectedForceUnit", "Lbs"}, {"_selectedJumpHeightUnit", "in"}},
         [](Provider& p, const FileReader&) {
             EXPECT_EQ(p.selectedUnit(), ForceUnit::lbs);
             // The loaded unit has to reach Metric as well as the provider's getter.
             EXPECT_EQ(Metric::forceUnit(), ForceUnit::lbs);
             EXPECT_EQ(Metric::distanceUnit(), DistanceUnit::inches);
         }},
        {"\"kg\" fails the load: this provider's keys go, the others stay",
         {{"_selectedForceUnit", "kg"},
          {"hideBodyWeight", true},
          {"timestampFormat", "utc"},
          {"lastUsedCsvSaveLocation", "/data/csv"}},
         [](Provider& p, const FileReader& file) {
             // The failure is all or nothing: hideBodyWeight and timestampFormat hold valid values
             // here, yet they fall back to their defaults together with the bad unit.
             EXPECT_EQ(p.selectedUnit(), ForceUnit::kilogram);
             EXPECT_FALSE(p.hideBodyWeight());
             EXPECT_EQ(p.timestampFormat(), RawDataTimestampFormat::none);
             // QJsonObject::keys() returns sorted keys, and "J" sorts before "_", so
             // selectedJumpMetricsKey comes ahead of selected_locale. The comparison also proves
             // that none of the four keys of this case is left.
             EXPECT_EQ(file().keys(),
                       (QStringList{"selectedJumpMetricsKey", "selected_locale", "userId"}));
         }},
        {"\"CM\" loads as cm",
         {{"_selectedJumpHeightUnit", "CM"}},
         [](Provider& p, const FileReader&) {
             EXPECT_EQ(p.selectedJumpHeightUnit(), DistanceUnit::cm);
         }},
        {"\"Centimeters\" loads as cm",
         {{"_selectedJumpHeightUnit", "Centimeters"}},
         [](Provider& p, const FileReader&) {
             EXPECT_EQ(p.selectedJumpHeightUnit(), DistanceUnit::cm);
         }},
        {"an unknown timestamp format loads as utc",
         {{"timestampFormat", "iso"}, {"asymmetryFormula", "limbSymmetryIndex"}},
         [](Provider& p, const FileReader&) {
             // The fallback for an unknown text differs from the default for a missing key: "iso"
             // gives utc, while nothing stored gives none. The formula beside it shows that the
             // load was not aborted.
             EXPECT_EQ(p.timestampFormat(), RawDataTimestampFormat::utc);
             EXPECT_EQ(p.asymmetryFormula(), AsymmetryFormula::limbSymmetryIndex);
         }},
        {"an unknown asymmetry formula loads as the signed index",
         {{"asymmetryFormula", "bogus"}, {"timestampFormat", "milliseconds"}},
         [](Provider& p, const FileReader&) {
             // Here the fallback equals the default, so the milliseconds format is what shows that
             // the load went on and did not fail as a whole.
             EXPECT_EQ(p.asymmetryFormula(), AsymmetryFormula::signedSymmetryIndex);
             EXPECT_EQ(p.timestampFormat(), RawDataTimestampFormat::milliseconds);
         }},
        {"a value of another type fails the load",
         {{"hideBodyWeight", "yes"}, {"_selectedForceUnit", "N"}},
         [](Provider& p, const FileReader& file) {
             // A text stands where a bool is read. As with "kg", the whole load is given up and
             // both keys leave the file.
             EXPECT_EQ(p.selectedUnit(), ForceUnit::kilogram);
             EXPECT_FALSE(file().contains("hideBodyWeight"));
             EXPECT_FALSE(file().contains("_selectedForceUnit"));
         }},
        {"legacy mode advanced alone: every device kind its defaults in advanced mode",
         {{"isometricMode", "advanced"}},
         [](Provider& p, const FileReader& file) {
             // The single old mode is spread over six device kinds, in a fixed order from groin to
             // notOurDevice.
             ASSERT_EQ(p.deviceSettings().size(), 6u);
             EXPECT_EQ(p.deviceSettings()[0].first, DeviceType::groin);
             EXPECT_EQ(p.deviceSettings()[5].first, DeviceType::notOurDevice);
             for (const auto& [type, settings] : p.deviceSettings()) {
                 auto expected = IsometricAnalysisSettings::forDevice(type);
                 expected.isometricMode = IsometricMode::advanced;
                 // Compares whole settings, so nothing but the mode may differ from the defaults
                 // of the kind.
                 EXPECT_EQ(settings, expected);
             }
             // Read only: nothing is written back at load.
             EXPECT_FALSE(file().contains("deviceSpecificPeakSettings"));
         }},
        {"legacy mode beside stored device settings is ignored",
         {{"isometricMode", "advanced"},
          {"deviceSpecificPeakSettings",
           deviceSettingsText(
               {{"CABLE_DEVICE", settingsJson(DeviceType::cable, IsometricMode::basic)}})}},
         [](Provider& p, const FileReader&) {
             // One entry, not six: once device settings are stored, the old mode neither changes
             // them nor adds the other kinds.
             ASSERT_EQ(p.deviceSettings().size(), 1u);
             EXPECT_EQ(p.deviceSettings()[0].second.isometricMode, IsometricMode::basic);
         }},
        {"a plate always analyses in advanced mode; its stored entry stays basic",
         {{"deviceSpecificPeakSettings",
           deviceSettingsText(
               {{"PLATE_DEVICE", settingsJson(DeviceType::plate, IsometricMode::basic)}})}},
         [](Provider& p, const FileReader& file) {
             // The advanced mode is applied when the settings are asked for by device. The list
             // from deviceSettings() and the file keep the stored basic mode, so the two ways of
             // reading differ on purpose.
             EXPECT_EQ(p.getIsometricSettingsForDevice(DeviceType::plate).isometricMode,
                       IsometricMode::advanced);
             EXPECT_EQ(p.deviceSettings()[0].second.isometricMode, IsometricMode::basic);
             EXPECT_TRUE(file().value("deviceSpecificPeakSettings").toString().contains("basic"));
         }},
        {"an entry under the wrong device kind is repaired and written",
         {{"deviceSpecificPeakSettings",
           deviceSettingsText(
               {{"PLATE_DEVICE",
                 settingsJson(DeviceType::plate, IsometricMode::basic, "CABLE_DEVICE")}})}},
         [](Provider& p, const FileReader& file) {
             const auto settings = p.getIsometricSettingsForDevice(DeviceType::plate);
             // The key decides the kind: the entry stored under PLATE_DEVICE claims to be a cable
             // device and comes back as a plate.
             EXPECT_EQ(settings.deviceType, DeviceType::plate);
             EXPECT_EQ(settings.isometricMode, IsometricMode::advanced);
             EXPECT_EQ(p.deviceSettings()[0].second.deviceType, DeviceType::plate);
             // Unlike the legacy mode, this repair is written back during the load; no setter has
             // been called.
             EXPECT_TRUE(file()
                             .value("deviceSpecificPeakSettings")
                             .toString()
                             .contains("{\"PLATE_DEVICE\":{\"deviceType\":\"PLATE_DEVICE\""));
         }},
        {"device settings keep the entries read before a bad one",
         {{"deviceSpecificPeakSettings",
           "{\"GROIN_DEVICE\": " +
               deviceSettingsText(settingsJson(DeviceType::groin, IsometricMode::advanced)) +
               ", \"NORDIC_DEVICE\": 7, \"CABLE_DEVICE\": {\"minFrcThres\": \"x\"},"
               " \"PLATE_DEVICE\": {}}"},
          {"timestampFormat", "utc"}},
         [](Provider& p, const FileReader&) {
             // Reading stops at NORDIC_DEVICE, whose value 7 is no object, so only the groin entry
             // before it is kept. The text is put together by hand because QJsonObject sorts its
             // keys: CABLE_DEVICE would then come first and the good entry would no longer precede
             // the bad ones.
             ASSERT_EQ(p.deviceSettings().size(), 1u);
             EXPECT_EQ(p.deviceSettings()[0].first, DeviceType::groin);
             // The rest of the load went on.
             EXPECT_EQ(p.timestampFormat(), RawDataTimestampFormat::utc);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject stored = otherParts;
        // insert() replaces an existing key, so a case could also override one of the shared
        // values.
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            stored.insert(it.key(), it.value());
        writeFile(stored);
        // A new store for each case opens the file just written and does not answer from the
        // values of the case before. The provider of that case is already gone, as it lives only
        // inside the loop body.
        preferences_ = std::make_unique<SafeSharedPreferences>(dir_.path(), clock_);
        // The units in Metric outlive a provider; without the reset, the pounds and inches of one
        // case could show up in the next.
        Metric::resetDisplayUnits();
        auto provider = loadedProvider();
        c.check(*provider, [this] {
            preferences_->flush();
            return fileContent();
        });
    }
}

TEST_F(UserSettingsTest, PoundsAreWrittenBackInTheirShortText) {
    writeFile({{"_selectedForceUnit", "Lbs"}});
    auto provider = loadedProvider();
    // Sets the unit that is already loaded. The setter must write even so, which turns the stored
    // "Lbs" into "lbs".
    provider->updateSelectedUnit(ForceUnit::lbs);
    preferences_->flush();
    EXPECT_EQ(fileContent().value("_selectedForceUnit"), "lbs");
}

TEST_F(UserSettingsTest, TheFailurePathLogsTheErrorAndTheClearing) {
    writeFile({{"_selectedForceUnit", "kg"}});
    // The capture has to exist before the load, since the messages are logged while it runs.
    DebugLog::Capture log;
    auto provider = loadedProvider();
    EXPECT_TRUE(log.contains("Error loading shared preferences: Invalid shortString: kg"));
    EXPECT_TRUE(log.contains("Cleared corrupted shared preferences"));
}

TEST_F(UserSettingsTest, SettersNotifyFirstThenWriteAndSettingsChangedComesLater) {
    auto provider = loadedProvider();
    PreferencesStore& store = preferences_->getInstance();
    // Records what the store held at the moment of each notification; nullopt means that the key
    // was not there yet.
    std::vector<std::optional<bool>> storedWhenNotified;
    QObject::connect(provider.get(), &UserSettingsProvider::changed,
                     [&] { storedWhenNotified.push_back(store.getBool("hideBodyWeight")); });
    provider->setHideBodyWeight(true);
    // One entry holding nullopt: changed was emitted once, before the value reached the store.
    EXPECT_EQ(storedWhenNotified, (std::vector<std::optional<bool>>{std::nullopt}));
    // The store has the value as soon as the setter returns, without a flush or an event loop
    // pass.
    EXPECT_EQ(store.getBool("hideBodyWeight"), true);

    int settingsChanged = 0;
    QObject::connect(provider.get(), &UserSettingsProvider::settingsChanged,
                     [&] { ++settingsChanged; });
    // Names only two fields. Those left out must keep their present values, which the percentage
    // threshold below checks against the cable defaults.
    provider->setIsometricSettingsForDevice(DeviceType::cable,
                                            {.minFrcThres = 40.0, .findBw = true});
    // settingsChanged is delivered through the event loop: still 0 right after the call, 1 once
    // events are processed.
    EXPECT_EQ(settingsChanged, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(settingsChanged, 1);
    const auto cable = provider->getIsometricSettingsForDevice(DeviceType::cable);
    EXPECT_EQ(cable.minFrcThres, 40.0);
    EXPECT_TRUE(cable.findBw);
    EXPECT_EQ(cable.isometricPercentageThreshold,
              IsometricAnalysisSettings::forDevice(DeviceType::cable).isometricPercentageThreshold);

    provider->updateLastUsedCsvSaveLocation("/home/coach/csv");
    provider->updateAsymmetryFormula(AsymmetryFormula::asymmetryIndex);
    provider->updateTimestampFormat(RawDataTimestampFormat::milliseconds);
    provider->updateSelectedJumpHeightUnit(DistanceUnit::inches);
    // One flush writes the values of all the setters called so far.
    preferences_->flush();
    const QJsonObject file = fileContent();
    EXPECT_EQ(file.value("lastUsedCsvSaveLocation"), "/home/coach/csv");
    EXPECT_EQ(file.value("asymmetryFormula"), "asymmetryIndex");
    EXPECT_EQ(file.value("timestampFormat"), "milliseconds");
    EXPECT_EQ(file.value("_selectedJumpHeightUnit"), "in");
    EXPECT_TRUE(file.value("deviceSpecificPeakSettings")
                    .toString()
                    .startsWith("{\"CABLE_DEVICE\":{\"deviceType\":\"CABLE_DEVICE\""));
}

// Neither the clock nor the event loop moves between the setter and flush(), so flush() has to
// write the pending change by itself before it returns.
TEST_F(UserSettingsTest, AChangeRightBeforeQuittingIsInTheFile) {
    auto provider = loadedProvider();
    provider->setHideBodyWeight(true);
    // What the application does when it quits (or the window may close): no wait.
    preferences_->flush();
    EXPECT_EQ(fileContent().value("hideBodyWeight"), true);
}

TEST_F(UserSettingsTest, ACorruptFileIsRepairedOncePerRun) {
    // The text breaks off inside the literal true, so it cannot be parsed as JSON.
    writeRaw("{\"hideBodyWeight\": tr");
    DebugLog::Capture log;
    auto provider = loadedProvider();
    // The repair happens inside the load, which still finishes normally, and the store accepts and
    // saves values afterwards.
    EXPECT_TRUE(preferences_->recoveryAttempted());
    EXPECT_TRUE(log.contains("[SafeSharedPreferences] Deleting corrupted file: "));
    EXPECT_TRUE(log.contains("[SafeSharedPreferences] Corrupted file deleted successfully"));
    provider->setHideBodyWeight(true);
    preferences_->flush();
    EXPECT_EQ(fileContent().value("hideBodyWeight"), true);
}

TEST_F(UserSettingsTest, ASecondFormatErrorInTheSameRunIsNotRepairedAgain) {
    writeRaw("not json");
    // A file that comes back broken whatever is done to it.
    int opens = 0;
    // The third argument replaces the opening of the store, which lets the test count the attempts
    // and make each one fail.
    SafeSharedPreferences preferences(dir_.path(), clock_, [&](const QString&) {
        ++opens;
        // The comma expression gives the throw a value of type nullptr_t, so the return statement
        // compiles; control never gets past the throw.
        return std::unique_ptr<PreferencesStore>(
            (throw PreferencesFormatError("FormatException: broken"), nullptr));
    });
    DebugLog::Capture log;
    EXPECT_THROW(preferences.getInstance(), PreferencesFormatError);
    // The first open fails, the file is deleted, and the second open fails as well, which ends the
    // repair with the exception.
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(log.contains(
        "[SafeSharedPreferences] Failed to clear corrupted preferences: FormatException: broken"));
    // The repair above deleted the file. It is put back so that its presence further down proves
    // that no second deletion took place.
    writeRaw("not json");
    EXPECT_THROW(preferences.getInstance(), PreferencesFormatError);
    // Only one more open, 2 + 1 = 3: the repair has been used up, so the error goes straight to
    // the caller.
    EXPECT_EQ(opens, 3);
    EXPECT_TRUE(QFile::exists(preferences.filePath()));  // not deleted the second time

    // The settings still load, with their defaults.
    Provider provider(preferences);
    // The provider's load meets the same exception, and clearing its keys fails too because there
    // is no store to clear them in. ensureInitialized() must finish all the same.
    test::TaskResult<void> ready(provider.ensureInitialized());
    QCoreApplication::processEvents();
    EXPECT_TRUE(ready.isDone());
    EXPECT_EQ(provider.selectedUnit(), ForceUnit::kilogram);
    EXPECT_TRUE(log.contains("Failed to clear preferences: "));
}

}  // namespace
}  // namespace vg
