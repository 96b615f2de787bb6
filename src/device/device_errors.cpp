/*
 * Names the kind of a stored exception by rethrowing it and letting the first matching catch
 * clause choose the text.
 */
#include "device/device_errors.h"

#include "core/errors.h"

namespace vg {

std::string failureType(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TimeoutError&) {
        // TimeoutError derives from DeviceError, so its clause must stay first, or timeouts would
        // be reported as "DeviceError".
        return "TimeoutError";
    } catch (const DeviceError&) {
        return "DeviceError";
    } catch (const StateError&) {
        return "StateError";
    } catch (const ArgumentError&) {
        return "ArgumentError";
    } catch (const FormatError&) {
        return "FormatError";
    } catch (const std::exception&) {
        return "Exception";
    } catch (...) {
        return "UnknownError";
    }
}

}  // namespace vg
