// What scripts/check-coawait-temporaries must name and what it must leave alone: it reads this
// file in its self-test (ctest coawait_temporaries_self_test) and expects a finding on exactly
// the lines marked "// named". Compiled only by the check, never linked or run.
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vg::coawait_fixture {

using Colour = std::optional<std::string>;

struct Record {
    std::string serial;
    Colour color;
};

struct Point {
    int x = 0;
    int y = 0;
};

Record recordOf(const std::string& serial, const Colour& color);
QCoro::Task<int> keep(Record record);
QCoro::Task<int> look(const Record& record);
QCoro::Task<int> say(QString text);
QCoro::Task<int> open(QString name, QVariantMap arguments = {});
QCoro::Task<int> place(Point point);
QCoro::Task<int> report(std::function<void(const std::string&)> onStatus);
QString colourName();

QCoro::Task<int> named(std::string serial, Colour color, bool coloured) {
    int n = 0;
    n += co_await keep(Record{serial, color});                                      // named
    n += co_await keep(recordOf(serial, coloured ? Colour("red") : std::nullopt));  // named
    n += co_await look(Record{serial, color});                                      // named
    n += co_await say(QString::fromStdString(serial));                              // named
    n += co_await say(colourName());                                                // named
    n += co_await say("literal");                                                   // named
    n += co_await open(QStringLiteral("dialog"));                                   // named
    n += co_await report([](const std::string& status) { (void)status; });          // named
    co_return n;
}

QCoro::Task<int> leftAlone(std::string serial, Colour color, QString text) {
    int n = 0;
    Record record{serial, color};
    n += co_await keep(std::move(record));
    Record copied{serial, color};
    n += co_await keep(copied);
    n += co_await look(copied);
    QCoro::Task<int> task = keep(Record{serial, color});
    n += co_await task;
    n += co_await say(std::move(text));
    n += co_await place(Point{1, 2});
    QString name = QStringLiteral("dialog");
    QVariantMap noArguments;
    n += co_await open(std::move(name), std::move(noArguments));
    std::function<void(const std::string&)> onStatus = [](const std::string& status) {
        const std::string line = "status: " + status;
        (void)line;
    };
    n += co_await report(std::move(onStatus));
    co_return n;
}

}  // namespace vg::coawait_fixture
