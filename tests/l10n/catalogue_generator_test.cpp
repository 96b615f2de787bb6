// The generator refuses language files that disagree with the English one, so that a missing
// or broken translation stops the build instead of reaching a screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

// The status comes from pclose in runCommand, which on POSIX gives a wait status and not the bare
// exit code (exit code 1 reads as 256 on Linux), or from the JSON results in generateEach. Tests
// therefore compare it with zero and not with a particular code.
struct Outcome {
    // Not zero, so an Outcome that was default-made, as when a set name is absent from the map of
    // generateEach, cannot pass for a successful run.
    int status = -1;
    std::string output;
};

// Language files by name, with their text.
using Files = std::vector<std::pair<std::string, std::string>>;

// What a command prints on stdout, and its exit status.
Outcome runCommand(const std::string& command) {
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    // A null pipe means the command could not be started; the loop is then skipped and the status
    // below becomes -1. fgets hands over at most 511 characters at a time, so a longer line
    // arrives in pieces that the appending joins again.
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) {
        outcome.output += buffer;
    }
    // The output has been read to its end by now, so the child is not stuck on a full pipe while
    // pclose waits for it to finish.
    outcome.status = pipe != nullptr ? pclose(pipe) : -1;
    return outcome;
}

// GoogleTest builds a new fixture object for each test, so the folder and the list of files start
// empty every time and tests cannot see each other's files.
class CatalogueGeneratorTest : public testing::Test {
  protected:
    // Nothing reaches the disk here: the text is kept until generate() hands the list to writeRun,
    // which also keeps the order of the calls as the order of the arguments.
    void write(const std::string& name, const std::string& text) {
        files_.emplace_back(name, text);
    }

    // Runs the generator as a program on the files written.
    Outcome generate() {
        // The parts are joined with spaces and split again by the shell, so the interpreter, the
        // script and each path have to be single shell words.
        std::string command = std::string(VG_PYTHON) + " " + VG_CATALOGUE_GENERATOR;
        for (const std::string& argument : writeRun(dir_.path(), files_))
            command += " " + argument;
        // Errors go into the same stream as normal output, so that a failing expectation can print
        // the generator's own message.
        return runCommand(command + " 2>&1");
    }

    // Runs the generator on each set of files, all in one interpreter (starting one per set is
    // what made these tests slow); the outcomes by set name, each as if run as a program.
    std::map<std::string, Outcome> generateEach(
        const std::vector<std::pair<std::string, Files>>& sets) {
        // Made an array explicitly, so that an empty list of sets is dumped as [] and not as null.
        nlohmann::json cases = nlohmann::json::array();
        for (std::size_t i = 0; i < sets.size(); ++i) {
            // The folder is named by index, since set names such as "missing key" contain spaces.
            // A folder for each set also keeps one set's t_en.json from overwriting another's.
            const QString folder = dir_.filePath(QString::number(i));
            // An ofstream does not create folders, so this has to come before writeRun opens files
            // inside it.
            QDir().mkpath(folder);
            // nlohmann::json reads a list of pairs that start with strings as an object, so each
            // entry becomes {"name": ..., "arguments": [...]}.
            cases.push_back(
                {{"name", sets[i].first}, {"arguments", writeRun(folder, sets[i].second)}});
        }
        const std::string casesFile = dir_.filePath("cases.json").toStdString();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the command below reads it.
        std::ofstream(casesFile) << cases.dump();
        // Unlike generate(), this leaves stderr out of the captured text, because the output is
        // parsed as JSON and a stray warning would spoil it.
        const Outcome run = runCommand(std::string(VG_PYTHON) + " " + VG_GENERATOR_CASES + " " +
                                       VG_CATALOGUE_GENERATOR + " " + casesFile);
        std::map<std::string, Outcome> outcomes;
        // With exceptions turned off, text that is not JSON gives a discarded value, which is not
        // an array and so falls into the failure branch below.
        const nlohmann::json results = nlohmann::json::parse(run.output, nullptr, false);
        if (run.status != 0 || !results.is_array()) {
            // Records the failure without ending the test. The callers then look up names in an
            // empty map, get a status of -1 and no output, and report the cases as failed too.
            ADD_FAILURE() << "the generator runs failed: " << run.output;
            return outcomes;
        }
        for (const nlohmann::json& result : results) {
            // Results are matched by name and not by position, so set names must be unique; a
            // repeated name would overwrite the earlier outcome.
            outcomes[result.at("name").get<std::string>()] = {
                result.at("status").get<int>(), result.at("output").get<std::string>()};
        }
        return outcomes;
    }

    // Has one plain text, one that must stay the same in every language and one with two
    // placeholders. The last character must remain the brace that closes the whole object, because
    // RejectsInconsistentTranslations cuts it off to append aliases.
    static std::string english() {
        return R"({"catalogue": "t", "language": "en", "messages": {
            "title": "Title",
            "fixed": {"text": "CSV", "sameInEveryLanguage": true},
            "count": {"text": "{n} of {total}",
                      "placeholders": [{"name": "n", "type": "int"},
                                       {"name": "total", "type": "int"}]}}})";
    }

    QTemporaryDir dir_;
    Files files_;

  private:
    // Writes `files` into `folder`; the generator's arguments for them.
    static std::vector<std::string> writeRun(const QString& folder, const Files& files) {
        std::vector<std::string> arguments{
            "--catalogue",      "t", "--class",      "TLocalizations",
            "--include-prefix", "t", "--output-dir", QDir(folder).filePath("out").toStdString()};
        for (const auto& [name, text] : files) {
            const std::string path =
                QDir(folder).filePath(QString::fromStdString(name)).toStdString();
            std::ofstream(path) << text;
            arguments.push_back(path);
        }
        return arguments;
    }
};

// The German text names total before n, so a different order of placeholders has to be accepted,
// and zh_TW gives a title alone because it inherits the rest from zh.
TEST_F(CatalogueGeneratorTest, AcceptsConsistentFiles) {
    write("t_en.json", english());
    write("t_de.json", R"({"catalogue": "t", "language": "de", "messages": {
        "title": "Titel", "fixed": "CSV", "count": "{total}: {n}"}})");
    write("t_zh.json", R"({"catalogue": "t", "language": "zh", "messages": {
        "title": "标题", "fixed": "CSV", "count": "{n}/{total}"}})");
    write("t_zh_TW.json", R"({"catalogue": "t", "language": "zh_TW", "inherits": "zh",
        "messages": {"title": "標題"}})");
    const Outcome outcome = generate();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* file : {"t_localizations.h", "t_localizations.cpp", "t_localizations_de.h",
                             "t_localizations_zh_tw.cpp"}) {
        EXPECT_TRUE(QFile::exists(dir_.filePath(QString("out/") + file))) << file;
    }
}

// Each case pairs a translation with a part of the message it must cause. The texts break one rule
// at a time, so that the message shows which check caught it.
TEST_F(CatalogueGeneratorTest, RejectsInconsistentTranslations) {
    const std::map<std::string, std::pair<std::string, std::string>> cases{
        {"missing key",
         {R"({"catalogue": "t", "language": "de", "messages": {"title": "T", "fixed": "CSV"}})",
          "t_de.json: lacks 1 key(s): count"}},
        {"unknown key",
         {R"({"catalogue": "t", "language": "de", "messages": {"title": "T", "fixed": "CSV",
              "count": "{n}{total}", "extra": "x"}})",
          "t_de.json: unknown key \"extra\""}},
        {"placeholder renamed",
         {R"({"catalogue": "t", "language": "de", "messages": {"title": "T", "fixed": "CSV",
              "count": "{n} von {all}"}})",
          "t_de.json: \"count\": placeholders {all, n} differ from English {n, total}"}},
        {"placeholder dropped",
         {R"({"catalogue": "t", "language": "de", "messages": {"title": "T", "fixed": "CSV",
              "count": "{n}"}})",
          "differ from English {n, total}"}},
        {"placeholder in a plain text",
         {R"({"catalogue": "t", "language": "de", "messages": {"title": "{x}", "fixed": "CSV",
              "count": "{n}{total}"}})",
          "t_de.json: \"title\": placeholders {x} differ from English {}"}},
        {"fixed text translated",
         {R"({"catalogue": "t", "language": "de", "messages": {"title": "T", "fixed": "KSV",
              "count": "{n}{total}"}})",
          "\"fixed\" must read the same as in English in every language"}},
        {"duplicate key",
         {R"({"catalogue": "t", "language": "de", "messages": {"title": "T", "title": "U",
              "fixed": "CSV", "count": "{n}{total}"}})",
          "t_de.json: duplicate key \"title\""}},
        {"unmatched brace",
         {R"({"catalogue": "t", "language": "de", "messages": {"title": "T {", "fixed": "CSV",
              "count": "{n}{total}"}})",
          "\"title\": a \"{\" must open a placeholder"}},
        {"broken JSON",
         {R"({"catalogue": "t", "language": "de", "messages": {)", "not valid JSON"}},
        {"wrong catalogue",
         {R"({"catalogue": "x", "language": "de", "messages": {}})",
          "\"catalogue\" must be \"t\""}},
        {"unknown language",
         {R"({"catalogue": "t", "language": "pt", "messages": {}})",
          "\"language\" must be one of"}},
        {"inherits from nothing",
         {R"({"catalogue": "t", "language": "de", "inherits": "zh", "messages": {}})",
          "inherits from \"zh\", which has no file"}},
        {"translated alias",
         {R"({"catalogue": "t", "language": "de", "messages": {"title": "T", "fixed": "CSV",
              "count": "{n}{total}", "heading": "T"}})",
          "\"heading\" is an alias of \"title\""}},
    };
    std::vector<std::pair<std::string, Files>> sets;
    for (const auto& [name, file] : cases) {
        // The file name has to follow the declared language, so the case for "pt" is written as
        // t_pt.json and the others as t_de.json.
        const std::string language = name == "unknown language" ? "pt" : "de";
        // Drops the final brace of the English text and adds the aliases with a new one: {...}
        // becomes {..., "aliases": {"heading": "title"}}. The "translated alias" case needs it,
        // and the other cases run with it as well.
        sets.push_back({name,
                        {{"t_en.json", english().substr(0, english().size() - 1) +
                                           R"(, "aliases": {"heading": "title"}})"},
                         {"t_" + language + ".json", file.first}}});
    }
    std::map<std::string, Outcome> outcomes = generateEach(sets);
    for (const auto& [name, file] : cases) {
        const Outcome& outcome = outcomes[name];
        // A non-zero status alone could come from some unrelated crash, so the message is checked
        // too.
        EXPECT_NE(outcome.status, 0) << name;
        EXPECT_NE(outcome.output.find(file.second), std::string::npos)
            << name << ": " << outcome.output;
    }
}

// Here the English file itself is at fault, so it is passed alone, with no translation that could
// raise a message of its own.
TEST_F(CatalogueGeneratorTest, RejectsABrokenReference) {
    const std::map<std::string, std::pair<std::string, std::string>> cases{
        {"undeclared placeholder",
         {R"({"catalogue": "t", "language": "en", "messages": {"a": "{n} items"}})",
          "\"a\": the text uses {n} but declares {}"}},
        {"unknown type",
         {R"({"catalogue": "t", "language": "en", "messages": {"a": {"text": "{n}",
              "placeholders": [{"name": "n", "type": "double"}]}}})",
          "placeholder type \"double\" is not one of"}},
        {"bad key",
         {R"({"catalogue": "t", "language": "en", "messages": {"Bad-key": "x"}})",
          "\"Bad-key\" is not a lower-camel-case key"}},
        {"alias of nothing",
         {R"({"catalogue": "t", "language": "en", "messages": {"a": "x"},
              "aliases": {"b": "c"}})",
          "alias \"b\" names the unknown key \"c\""}},
    };
    std::vector<std::pair<std::string, Files>> sets;
    for (const auto& [name, file] : cases)
        sets.push_back({name, {{"t_en.json", file.first}}});
    // Added by hand because the loop above writes its texts as t_en.json, while this set must have
    // no such file.
    sets.push_back({"no English file",
                    {{"t_de.json", R"({"catalogue": "t", "language": "de", "messages": {}})"}}});
    std::map<std::string, Outcome> outcomes = generateEach(sets);
    for (const auto& [name, file] : cases) {
        const Outcome& outcome = outcomes[name];
        EXPECT_NE(outcome.status, 0) << name;
        EXPECT_NE(outcome.output.find(file.second), std::string::npos)
            << name << ": " << outcome.output;
    }
    EXPECT_NE(outcomes["no English file"].output.find("the English file t_en.json is missing"),
              std::string::npos);
}

}  // namespace
