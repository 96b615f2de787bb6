// What scripts/check-coawait-temporaries must name and what it must leave alone: it reads this
// file in its self-test (ctest coawait_temporaries_self_test) and expects a finding on exactly
// the lines marked "// named". Compiled only by the check, never linked or run.
#include <QCoro/QCoroAsyncGenerator>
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
int sizeOf(const Record& record);
int sizeOfCopy(Record record);
int argumentCount(QVariantMap arguments = {});
int started(std::function<QCoro::Task<int>()> work);
QCoro::Task<int> keep(Record record);
QCoro::Task<int> look(const Record& record);
QCoro::Task<int> say(QString text);
QCoro::Task<int> open(QString name, QVariantMap arguments = {});
QCoro::Task<int> place(Point point);
QCoro::Task<int> report(std::function<void(const std::string&)> onStatus);
QCoro::Task<int> count();
QCoro::Task<std::string> serialNumber();
QCoro::Task<Record> made();
QString colourName();

// Inside the co_await's operand.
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

// Beside the co_await, anywhere in the full-expression that holds it: GCC destroys these twice
// as well.
QCoro::Task<int> namedBeside(std::string serial, Colour color, bool coloured) {
    int n = 0;
    n += coloured ? sizeOf(Record{serial, color}) : co_await count();  // named
    n += sizeOf(Record{serial, color}) + co_await count();             // named
    n += co_await count() + sizeOf(Record{serial, color});             // named
    auto total = sizeOf(Record{serial, color}) + co_await count();     // named
    n += total + sizeOf(Record{co_await serialNumber(), color});       // named
    n += co_await keep(Record{co_await serialNumber(), color});        // named
    // No temporary, but GCC destroys the members of an aggregate made around a co_await twice.
    Record assembled{co_await serialNumber(), color};             // named
    n += sizeOf(assembled) + argumentCount() + co_await count();  // named
    if (sizeOf(Record{serial, color}) + co_await count() > n) {   // named
        n = 0;
    }
    while (sizeOf(Record{serial, color}) + co_await count() < n) {  // named
        --n;
    }
    co_return sizeOf(Record{serial, color}) + co_await count();  // named
}

// A co_yield suspends as a co_await does.
QCoro::AsyncGenerator<int> namedYield(std::string serial, Colour color) {
    co_yield sizeOf(Record{serial, color});                     // named
    co_yield sizeOf(Record{serial, color}) + co_await count();  // named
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

QCoro::Task<int> leftAloneBeside(std::string serial, Colour color) {
    // A temporary in a statement of its own before the co_await.
    const int size = sizeOf(Record{serial, color});
    int n = size + co_await count();
    // What the co_await gives, and a by-value parameter copied or moved from a named local.
    n += int((co_await serialNumber()).size()) + sizeOf(co_await made());
    Record record = co_await made();
    n += sizeOfCopy(record) + co_await count();
    n += sizeOfCopy(std::move(record)) + co_await count();
    // An aggregate without a destructor.
    Point point{n, co_await count()};
    n += point.x;
    // A temporary made in the body of a lambda, which is another function.
    n += [&serial, &color] { return sizeOf(Record{serial, color}); }() + co_await count();
    // A co_await of a coroutine lambda belongs to the lambda, not to this full-expression.
    n += sizeOf(Record{serial, color}) + started([]() -> QCoro::Task<int> {
             const int counted = co_await count();
             co_return counted;
         });
    co_return n;
}

// The same in a function that is no coroutine.
int leftAloneOutside(std::string serial, Colour color) {
    return sizeOf(Record{serial, color}) + started([]() -> QCoro::Task<int> {
               const int counted = co_await count();
               co_return counted;
           });
}

}  // namespace vg::coawait_fixture
