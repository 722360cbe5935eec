// A COM apartment joined for a scope on the calling thread.
#pragma once
#include <objbase.h>

namespace platform {

// Single-threaded, as the shell's objects want it. A thread already in an apartment keeps it
// (S_FALSE and RPC_E_CHANGED_MODE): only a join that succeeded is undone.
class comApartment {
public:
    comApartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~comApartment() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    comApartment(const comApartment&) = delete;
    comApartment& operator=(const comApartment&) = delete;

private:
    HRESULT hr_;
};

}   // namespace platform
