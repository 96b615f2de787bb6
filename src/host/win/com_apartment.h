#pragma once

// COM for the program's main thread (Windows only).
#include <windows.h>

namespace vg {

// Makes the constructing thread a single-threaded COM apartment for the object's lifetime. The
// program makes one before the application object, whose own OLE start on the same thread also
// asks for a single-threaded apartment and so agrees with it.
class ComApartment {
  public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // S_OK for the thread's first start, S_FALSE when COM was already started there, a failure
    // (such as RPC_E_CHANGED_MODE for a thread of another apartment kind) otherwise.
    HRESULT result() const { return result_; }

  private:
    HRESULT result_;
};

}  // namespace vg
