#include "host/win/com_apartment.h"

#include <objbase.h>

namespace vg {

ComApartment::ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

ComApartment::~ComApartment() {
    // Every start that succeeded (S_OK and S_FALSE alike) is balanced by one end; a failed start
    // must not end the thread's COM that someone else started.
    if (SUCCEEDED(result_))
        CoUninitialize();
}

}  // namespace vg
