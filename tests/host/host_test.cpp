#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace vg {
namespace {

struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& arguments) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(Host, TheEntryGetsTheArgumentsWithoutTheProgramName) {
    struct Case {
        QStringList arguments;
        QString printed;
    };
    const Case cases[] = {
        {{"a", "b"}, "[a]\n[b]\n"},
        {{}, ""},
        {{"with blank", "", "ü"}, "[with blank]\n[]\n[ü]\n"},
        // Qt's own options are Qt's.
        {{"-platform", "offscreen", "a"}, "[a]\n"},
    };
    for (const Case& c : cases) {
        const Outcome result = run(VG_HOST_PROBE, c.arguments);
        EXPECT_EQ(result.out, c.printed) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, c.printed.count('\n'));
    }
}

TEST(Host, AStartUpThatCannotMakeTheWindowEndsWithOneLineAndOne) {
    const Outcome probe = run(VG_HOST_PROBE, {"fail"});
    EXPECT_EQ(probe.exitCode, 1);
    EXPECT_EQ(probe.err, "vigrant: No assets folder at /x second line\n");

    QTemporaryDir folder;
    QFile settings(QDir(folder.path()).filePath("settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"assetsFolder": "/no/such/assets", "credentialStore": "memory"})");
    settings.close();
    const Outcome vigrant = run(VG_VIGRANT, {"--settings", settings.fileName()});
    EXPECT_EQ(vigrant.exitCode, 1);
    EXPECT_EQ(vigrant.err, "vigrant: No assets folder at /no/such/assets\n");
}

// A normal close: the window the start-up showed is closed and the run ends with 0. Standard
// error carries the debug log (and the offscreen platform's notes), but no start-up failure
// line and no sanitizer report. Preferences that cannot be read (a folder in the file's place)
// do not stop the start, and the folder is left as it was.
TEST(Host, ClosingTheMainWindowEndsWithZero) {
    for (const bool unreadablePreferences : {false, true}) {
        SCOPED_TRACE(unreadablePreferences ? "unreadable preferences" : "no preferences yet");
        QTemporaryDir folder;
        const QDir dir(folder.path());
        const QString preferences = dir.filePath("prefs/shared_preferences.json");
        if (unreadablePreferences)
            ASSERT_TRUE(dir.mkpath(preferences));
        QFile settings(dir.filePath("settings.json"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"preferencesFolder": "prefs", "credentialStore": "memory",
                           "bluetoothCentral": "simulated"})");
        settings.close();
        const Outcome closed = run(VG_HOST_APP_PROBE, {"--settings", settings.fileName()});
        EXPECT_EQ(closed.exitCode, 0);
        for (const char* fault : {"vigrant: ", "Sanitizer", "runtime error:"})
            EXPECT_FALSE(closed.err.contains(QLatin1String(fault))) << closed.err.toStdString();
        if (unreadablePreferences) {
            EXPECT_TRUE(QFileInfo(preferences).isDir());
            EXPECT_TRUE(QDir(preferences).isEmpty());
        }
    }
}

// A settings file that is not a small regular file ends the start with one line naming it,
// never a hang or a flood of lines.
TEST(Host, AnUnreadableSettingsFileEndsTheStartWithOneLine) {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big.json");
    QFile bigFile(big);
    ASSERT_TRUE(bigFile.open(QIODevice::WriteOnly));
    bigFile.write("{\"build\": \"" + QByteArray(2 * 1024 * 1024, 'x') + "\"}");
    bigFile.close();

    const struct {
        QString file;
        QString named;
    } cases[] = {
        {"/dev/zero", "/dev/zero"},
        {fifo, fifo},
        {folder.path(), folder.path()},
        {big, big},
    };
    for (const auto& c : cases) {
        const Outcome vigrant = run(VG_VIGRANT, {"--settings", c.file});
        EXPECT_EQ(vigrant.exitCode, 1) << c.file.toStdString();
        EXPECT_EQ(vigrant.err.count('\n'), 1) << vigrant.err.toStdString();
        EXPECT_TRUE(vigrant.err.startsWith("vigrant: ")) << vigrant.err.toStdString();
        EXPECT_TRUE(vigrant.err.contains(c.named)) << vigrant.err.toStdString();
    }
}

}  // namespace
}  // namespace vg
