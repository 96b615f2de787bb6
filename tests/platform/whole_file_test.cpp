// Files written whole or not at all.
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/file_size_limit.h"

namespace vg {
namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class WholeFileTest : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return folder_.filePath(name); }
    void put(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QStringList namesInFolder() const {
        return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir folder_;
};

TEST_F(WholeFileTest, ReplacesAFileWithTheWholeNewContent) {
    put("squad.xlsx", "old");
    EXPECT_EQ(writeWholeFile(path("squad.xlsx"), "new content"), std::nullopt);
    EXPECT_EQ(contentOf(path("squad.xlsx")), "new content");
    EXPECT_EQ(writeWholeFile(path("new.csv"), QByteArray()), std::nullopt);
    EXPECT_TRUE(QFile::exists(path("new.csv")));
    EXPECT_EQ(namesInFolder(), (QStringList{"new.csv", "squad.xlsx"}));
}

TEST_F(WholeFileTest, AFolderThatIsNotThereIsAReason) {
    const std::optional<QString> failure = writeWholeFile(path("gone/squad.xlsx"), "content");
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
}

#ifdef Q_OS_UNIX
// A write that falls short, small or large (a small one is the one a buffered save file let
// through: its bytes were only written when it was put in place), keeps the old file and
// leaves nothing beside it.
TEST_F(WholeFileTest, AWriteThatFallsShortKeepsTheOldFile) {
    for (const qsizetype size : {qsizetype(300), qsizetype(64 * 1024)}) {
        SCOPED_TRACE(size);
        const QByteArray old(150, 'o');
        put("prefs.json", old);
        std::optional<QString> failure;
        {
            const test::FileSizeLimit limit(200);
            failure = writeWholeFile(path("prefs.json"), QByteArray(size, 'n'));
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_FALSE(failure->isEmpty());
        EXPECT_EQ(contentOf(path("prefs.json")), old);
        EXPECT_EQ(namesInFolder(), QStringList{"prefs.json"});
    }
}
#endif

}  // namespace
}  // namespace vg
