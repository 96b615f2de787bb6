/*
 * Turns the text lines of a serial line reader into smoothed four-channel frames, and runs short
 * command sequences on the same port. Each line goes through handleLine, which parses it, blends
 * it into one running filter and emits frameReceived. captureAverage listens to that signal, so it
 * averages smoothed values and needs polling to be running already. The coroutines get the port
 * through port(), whose StateError reaches whoever awaits the task.
 */
#include "mfg_services/stadex_read_session.h"

#include <optional>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/text.h"
#include "device/decimal_token.h"
#include "platform/clock.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The weight of the newest reading. The filter starts at zero, so a steady input of 100 gives 50,
// 75, 87.5 and so on.
constexpr double kSmoothing = 0.5;

// Channels 1 to 4 of a line of one plate (time stamp and four cells) or of two plates (four
// more values, not read here); none for any other line.
std::optional<std::array<double, 4>> cellReadings(std::string_view line) {
    // Fields at every single space: a run of spaces gives empty fields.
    const std::vector<std::string_view> fields = split(line, ' ');
    // A doubled or trailing space makes a sixth field, so such a line is dropped, not read with
    // shifted channels.
    if (fields.size() != 5 && fields.size() != 9)
        return std::nullopt;
    std::array<double, 4> values{};
    try {
        // Field 0, the time stamp, is skipped without being checked.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = readDecimalNumber(fields[i + 1]);
    } catch (const FormatError&) {
        // One unreadable cell rejects the whole line, so the filter never takes a partial set.
        return std::nullopt;
    }
    return values;
}

}  // namespace

StadexReadSession::StadexReadSession(std::string portName, const SerialPortEnumerator& ports,
                                     Clock& clock, QObject* parent)
    : QObject(parent),
      clock_(clock),
      lineReader_(std::move(portName), ports, clock, this),
      communicator_(clock) {
    // Signal to signal, for the whole lifetime; the line signal is connected only in open().
    connect(&lineReader_, &SerialPortLineReader::portLost, this, &StadexReadSession::portLost);
}

StadexReadSession::~StadexReadSession() {
    close();
}

void StadexReadSession::open() {
    lineReader_.open();
    // Connected after the port has opened, so a failed open leaves no subscription behind.
    lineSubscription_ = connect(&lineReader_, &SerialPortLineReader::lineReceived, this,
                                &StadexReadSession::handleLine);
}

void StadexReadSession::startStreaming() {
    // Without a port this does nothing, whereas port() would throw.
    if (lineReader_.port())
        lineReader_.startPolling();
}

void StadexReadSession::stopStreaming() {
    lineReader_.stopPolling();
}

void StadexReadSession::close() {
    // Disconnected first, so that a line published during closing makes no frame. On a second call
    // the handle is already dead and this has no effect.
    disconnect(lineSubscription_);
    lineReader_.close();
}

std::shared_ptr<SerialPort> StadexReadSession::port() const {
    if (!lineReader_.port())
        throw StateError(notOpenMessage);
    return lineReader_.port();
}

void StadexReadSession::handleLine(const std::string& line) {
    const std::optional<std::array<double, 4>> readings = cellReadings(line);
    if (!readings)
        return;
    for (std::size_t i = 0; i < filteredAdc_.size(); ++i)
        filteredAdc_[i] = kSmoothing * (*readings)[i] + (1.0 - kSmoothing) * filteredAdc_[i];
    // Set before the signal, so a slot that asks hasData() already sees true.
    hasData_ = true;
    emit frameReceived(StadexAdcFrame{filteredAdc_});
}

QCoro::Task<> StadexReadSession::stopLogging() {
    std::shared_ptr<SerialPort> open = port();
    co_await communicator_.stopDeviceLogging(std::move(open));
}

QCoro::Task<std::array<double, 4>> StadexReadSession::captureAverage(
    std::chrono::milliseconds window) {
    struct Sums {
        std::array<double, 4> values{};
        int count = 0;
    };
    // The slot holds its own share, so the sums stay valid whichever of coroutine and connection
    // ends first.
    const auto sums = std::make_shared<Sums>();
    const QMetaObject::Connection subscription =
        connect(this, &StadexReadSession::frameReceived, this, [sums](const StadexAdcFrame& f) {
            for (std::size_t i = 0; i < f.values.size(); ++i)
                sums->values[i] += f.values[i];
            ++sums->count;
        });
    co_await clock_.sleepFor(window);
    // Ends the count before the sums are read; this check also keeps the division below from
    // dividing by zero.
    disconnect(subscription);
    if (sums->count == 0)
        throw StateError("No frames received during capture window (" +
                         std::to_string(window.count()) +
                         " ms). Is the device connected and logging?");
    std::array<double, 4> averages{};
    for (std::size_t i = 0; i < averages.size(); ++i)
        averages[i] = sums->values[i] / sums->count;
    co_return averages;
}

QCoro::Task<> StadexReadSession::switchToIdleSampleRate() {
    // The port is asked for before each step: a session closed meanwhile stops with its error.
    std::shared_ptr<SerialPort> open = port();
    // A step that throws ends the sequence, so later steps, the restart of logging included, do
    // not run. Each move empties the local pointer, which is why it is filled again before the
    // next use.
    co_await communicator_.stopDeviceLogging(std::move(open));
    co_await clock_.sleepFor(200ms);
    // The drained bytes are not sample lines for the handler: they go nowhere.
    open = port();
    co_await UsbDeviceCommunicator::discardWholeSerialBuffer(std::move(open), clock_);
    co_await clock_.sleepFor(500ms);
    open = port();
    // Takes what still came in during the 500 ms after the first drain.
    co_await UsbDeviceCommunicator::discardWholeSerialBuffer(std::move(open), clock_);
    open = port();
    co_await communicator_.setSampleRateIdle(std::move(open));
    co_await clock_.sleepFor(200ms);
    open = port();
    co_await communicator_.startDeviceLogging(std::move(open));
}

}  // namespace vg

#include "moc_stadex_read_session.cpp"
