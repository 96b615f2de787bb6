/*
 * Adds reading the ADC gains to the read session, through a communicator of its own beside the
 * base class's private one.
 */
#include "mfg_services/stadex_read_write_session.h"

namespace vg {

StadexReadWriteSession::StadexReadWriteSession(std::string portName,
                                               const SerialPortEnumerator& ports, Clock& clock,
                                               QObject* parent)
    : StadexReadSession(std::move(portName), ports, clock, parent), gainCommunicator_(clock) {}

QCoro::Task<std::optional<std::vector<int>>> StadexReadWriteSession::requestAllAdcGains() {
    // Kept in the coroutine frame, so the port object lives until the exchange ends.
    const std::shared_ptr<SerialPort> open = port();
    co_return co_await gainCommunicator_.requestAllAdcGains(open);
}

}  // namespace vg

#include "moc_stadex_read_write_session.cpp"
