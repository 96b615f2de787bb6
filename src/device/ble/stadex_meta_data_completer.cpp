/*
 * Turns a signal-based command reply into one awaitable result. readMetaData() subscribes, arms a
 * timer, sends the request and then awaits a shared Request, which the reply handler, the timer or
 * a failed write completes with either metadata or an exception. The lambdas hold that Request by
 * shared pointer, so it outlives the coroutine when a reply or the timer comes late.
 */
#include "device/ble/stadex_meta_data_completer.h"

#include <QMetaObject>
#include <exception>
#include <variant>

#include "core/debug_log.h"
#include "core/errors.h"
#include "device/ble/ble_connection_provider.h"
#include "device/device_errors.h"
#include "platform/completion.h"

namespace vg {

// Shared by the request, its time-out and its subscription, which may outlive the request.
struct StadexMetaDataCompleter::Request {
    using Outcome = std::variant<StadexMetaData, std::exception_ptr>;

    Completion<Outcome> done;
    QMetaObject::Connection subscription;

    void fail(const std::exception_ptr& failure) { done.complete(Outcome(failure)); }

    void handleResponse(const BleBytes& value) {
        if (done.isCompleted()) {
            QObject::disconnect(subscription);
            return;
        }
        if (value.empty()) {
            fail(std::make_exception_ptr(DeviceError("Empty response")));
            return;
        }
        try {
            const StadexMetaData metaData = StadexMetaData::fromBytes(value);
            QObject::disconnect(subscription);
            done.complete(Outcome(metaData));
        } catch (const FormatError& e) {
            DebugLog::write("StadexMetaDataCompleter", std::string("Error: ") + e.what());
        }
    }
};

StadexMetaDataCompleter::StadexMetaDataCompleter(BleConnectionProvider& provider, Clock& clock)
    : provider_(provider), clock_(clock) {}

QCoro::Task<StadexMetaData> StadexMetaDataCompleter::readMetaData() {
    auto request = std::make_shared<Request>();
    // Subscribed before the request goes out, so a reply that arrives while the write is still
    // awaited is not missed.
    request->subscription =
        QObject::connect(&provider_, &BleConnectionProvider::cmdResponse,
                         [request](const BleBytes& value) { request->handleResponse(value); });
    // The time runs from before the write, so a slow write uses part of it. Expiry does not
    // interrupt the write: the failure reaches the caller only once the write has returned.
    clock_.callAfter(timeout, nullptr, [request] {
        if (!request->done.isCompleted())
            request->fail(std::make_exception_ptr(TimeoutError("Metadata request timed out")));
    });
    std::exception_ptr writeFailure;
    try {
        co_await provider_.requestStadexMetadata();
    } catch (...) {
        writeFailure = std::current_exception();
    }
    if (writeFailure)
        request->fail(writeFailure);
    const Request::Outcome outcome = co_await request->done;
    if (const auto* failure = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*failure);
    co_return std::get<StadexMetaData>(outcome);
}

}  // namespace vg
