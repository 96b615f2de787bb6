/*
 * Loads jump articles for different locales and checks which files are read, how a translation is
 * combined with English, and which faults reach the caller. English is the base: a language file
 * is laid over it, and a missing or unparsable one leaves plain English. A file that parses but
 * holds a wrongly typed article or member makes the load throw. Results are kept per file code, so
 * tests count reads through the asset locator to tell a kept result from a new read. Tests that
 * need bad or partial files build a temporary asset folder.
 */
#include "account/jump_instructions_loader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "account/locale_info.h"
#include "core/errors.h"
#include "support/counting_asset_locator.h"

namespace vg {
namespace {

const QString kFolder = QString::fromLatin1(JumpInstructionsLoader::folder);

// The same key serves twice: joined to a folder's root it is the file's path, and on its own it is
// what the counting locator reports as read.
QString fileKey(const char* code) {
    return QStringLiteral("%1/jump_instructions_%2.json").arg(kFolder, QLatin1String(code));
}

// An asset folder holding the shipped English articles and the language files given.
class ArticleFolder {
  public:
    ArticleFolder() {
        // The subfolder must exist first, since QFile::copy does not create directories. The
        // English file is copied in because every load builds on it.
        QDir().mkpath(dir_.filePath(kFolder));
        QFile::copy(test::CountingAssetLocator().path(fileKey("en")), dir_.filePath(fileKey("en")));
    }
    // Replaces any earlier content. A failed ASSERT leaves only this function, so the calling test
    // would carry on without the file.
    void write(const char* code, const QByteArray& text) {
        QFile file(dir_.filePath(fileKey(code)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The result is ignored, so removing a file that does not exist does nothing.
    void remove(const char* code) { QFile::remove(dir_.filePath(fileKey(code))); }
    QString root() const { return dir_.path(); }

  private:
    // Deletes the folder when destroyed, so an ArticleFolder has to outlive the loads that read
    // from it.
    QTemporaryDir dir_;
};

// The region is dropped for Austria and mainland China but kept for Taiwan, which has a file of
// its own.
TEST(JumpInstructionsLoader, FileCodesKeepTaiwanApart) {
    EXPECT_EQ(JumpInstructionsLoader::fileCode(Locale("zh", {}, "TW")), "zh_TW");
    EXPECT_EQ(JumpInstructionsLoader::fileCode(Locale("zh", {}, "CN")), "zh");
    EXPECT_EQ(JumpInstructionsLoader::fileCode(Locale("zh")), "zh");
    EXPECT_EQ(JumpInstructionsLoader::fileCode(Locale("de", {}, "AT")), "de");
}

TEST(JumpInstructionsLoader, EveryOfferedLanguageHasItsThreeArticles) {
    const test::CountingAssetLocator assets;
    JumpInstructionsLoader loader(assets);
    const JumpInstructionArticles english = loader.load(Locale("en"));
    for (const LocaleInfo& info : supportedLocales()) {
        SCOPED_TRACE(info.locale.toString());
        const JumpInstructionArticles articles = loader.load(info.locale);
        ASSERT_EQ(articles.size(), 3u);
        EXPECT_FALSE(articles.contains(JumpType::cmrj));
        for (const auto& [type, article] : articles) {
            // A translation may change the wording but must keep the number of steps and the video
            // of the English article.
            EXPECT_EQ(article.steps.size(), english.at(type).steps.size());
            EXPECT_EQ(article.videoUrl, english.at(type).videoUrl);
            // A language file that was missing or unparsable would silently show English, so an
            // equal name reveals it. English locales are skipped because they match by nature.
            if (info.locale.language() != "en") {
                EXPECT_NE(article.name, english.at(type).name);
            }
        }
    }
    EXPECT_EQ(loader.load(Locale("de")).at(JumpType::cmj).tabLabel, "Countermovement-Jump");
    EXPECT_NE(loader.load(Locale("zh", {}, "TW")).at(JumpType::sj).name,
              loader.load(Locale("zh")).at(JumpType::sj).name);
}

TEST(JumpInstructionsLoader, EnglishReadsOnlyTheBaseAndEveryLanguageOnce) {
    const test::CountingAssetLocator assets;
    JumpInstructionsLoader loader(assets);
    loader.load(Locale("en"));
    EXPECT_EQ(assets.reads(), QStringList{fileKey("en")});
    // US English shares the code en and adds no read, while the two Chinese locales have different
    // codes and add one each, making three in all.
    loader.load(Locale("en", {}, "US"));
    loader.load(Locale("zh", {}, "TW"));
    loader.load(Locale("zh", {}, "CN"));
    EXPECT_EQ(assets.reads(), (QStringList{fileKey("en"), fileKey("zh_TW"), fileKey("zh")}));

    // The file for zh was already read for the CN locale, so both calls are served from the kept
    // result and the count stays at three.
    const auto first = loader.load(Locale("zh"));
    const auto again = loader.load(Locale("zh"));
    EXPECT_EQ(assets.reads().size(), 3);
    EXPECT_EQ(again.at(JumpType::dj).steps, first.at(JumpType::dj).steps);
}

TEST(JumpInstructionsLoader, ALanguageFileLaysItsMembersOverEnglish) {
    ArticleFolder folder;
    // Covers four situations at once: cmj replaces one member, sj is present but empty, dj is
    // absent, and cmrj has no English article to lie over.
    folder.write("it", R"({"cmj": {"steps": ["Uno", "Due"]}, "cmrj": {"name": "Rimbalzo"},
                           "sj": {}})");
    const test::CountingAssetLocator assets(folder.root());
    JumpInstructionsLoader loader(assets);
    const auto english = loader.load(Locale("en"));
    const auto italian = loader.load(Locale("it"));

    ASSERT_EQ(italian.size(), 3u);
    const JumpInstructionArticle& cmj = italian.at(JumpType::cmj);
    // A given list replaces the English one whole; it is not merged step by step, so exactly two
    // steps remain.
    EXPECT_EQ(cmj.steps, (std::vector<std::string>{"Uno", "Due"}));
    EXPECT_EQ(cmj.name, english.at(JumpType::cmj).name);
    EXPECT_EQ(cmj.tabLabel, english.at(JumpType::cmj).tabLabel);
    EXPECT_EQ(cmj.videoUrl, english.at(JumpType::cmj).videoUrl);
    EXPECT_EQ(italian.at(JumpType::sj).steps, english.at(JumpType::sj).steps);
    EXPECT_EQ(italian.at(JumpType::dj).name, english.at(JumpType::dj).name);
    // A type that English lacks is ignored, so the translation cannot add a fourth article.
    EXPECT_FALSE(italian.contains(JumpType::cmrj));
}

TEST(JumpInstructionsLoader, AnUnusableLanguageFileShowsEnglishSilently) {
    ArticleFolder folder;
    folder.write("fr", "{\"cmj\": ");
    folder.write("pl", R"(["cmj"])");
    const test::CountingAssetLocator assets(folder.root());
    JumpInstructionsLoader loader(assets);
    const auto english = loader.load(Locale("en"));
    // Three ways to be unusable: fr is cut off in mid-JSON, pl is valid JSON but an array, and fi
    // has no file. None of them may throw.
    for (const char* language : {"fr", "pl", "fi"}) {
        SCOPED_TRACE(language);
        const auto articles = loader.load(Locale(language));
        EXPECT_EQ(articles.at(JumpType::cmj).name, english.at(JumpType::cmj).name);
        EXPECT_EQ(articles.size(), 3u);
    }
}

TEST(JumpInstructionsLoader, BrokenArticlesFailTheLoadAndAreTriedAgain) {
    struct Case {
        const char* name;
        const char* code;
        QByteArray text;
    };
    // These files are all valid JSON objects at the top level, which is what separates them from
    // the silent fallbacks above: the wrong type sits in an article, in a member, or in a single
    // list entry.
    const std::vector<Case> cases = {
        {"a translated article that is no object", "de", R"({"sj": ["Hocke"]})"},
        {"a member of another type", "cs", R"({"dj": {"steps": "Skok"}})"},
        {"a member of another type in a list", "tr", R"({"cmj": {"steps": ["Bir", 2]}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleFolder folder;
        folder.write(c.code, c.text);
        const test::CountingAssetLocator assets(folder.root());
        JumpInstructionsLoader loader(assets);
        EXPECT_THROW(loader.load(Locale(c.code)), TypeError);
        // Nothing was kept for the language: a repaired file is read on the next call.
        folder.remove(c.code);
        // With the file gone the language falls back to the three English articles. Had the loader
        // remembered the failure, this call would throw again.
        EXPECT_EQ(loader.load(Locale(c.code)).size(), 3u);
    }

    ArticleFolder withoutEnglish;
    withoutEnglish.remove("en");
    const test::CountingAssetLocator assets(withoutEnglish.root());
    JumpInstructionsLoader loader(assets);
    // There is nothing to fall back to without the English file, so the load fails, and the second
    // call must fail through a new read of its own.
    EXPECT_THROW(loader.load(Locale("en")), std::runtime_error);
    EXPECT_THROW(loader.load(Locale("en")), std::runtime_error);
    EXPECT_EQ(assets.reads().size(), 2);  // tried again, not remembered as missing
}

}  // namespace
}  // namespace vg
