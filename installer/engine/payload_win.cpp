/*
 * Hands out the running program's embedded payload as a view into its own mapped image, found by
 * one resource lookup whose result, even an empty one, is kept.
 */
#include "engine/payload_win.hpp"

#include <windows.h>

namespace engine {

namespace {
constexpr int payloadResourceId = 101;   // IDR_PAYLOAD of the program's .rc
struct View {
    const std::uint8_t* data;
    std::size_t size;
};

View lookup() {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC r = FindResourceW(self, MAKEINTRESOURCEW(payloadResourceId), MAKEINTRESOURCEW(10) /*RT_RCDATA*/);
    if (!r) return {nullptr, 0};
    HGLOBAL g = LoadResource(self, r);
    DWORD n = SizeofResource(self, r);
    const void* p = g ? LockResource(g) : nullptr;
    if (!p) return {nullptr, 0};
    return {static_cast<const std::uint8_t*>(p), n};
}
}   // namespace

std::span<const std::uint8_t> appPayload() {
    // The program's own module stays loaded while it runs, so the view needs no release.
    static const View v = lookup();
    return {v.data, v.size};
}

}   // namespace engine
