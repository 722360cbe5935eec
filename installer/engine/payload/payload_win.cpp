/*
 * Finds the payload block as a raw resource of a module, through one lookup that serves both the
 * running program and another copy mapped from disk as data, whose table then gives the file
 * names.
 */
#include "engine/payload/payload_win.hpp"

#include <windows.h>

#include "engine/payload/packed.hpp"
#include "platform/handle_win.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {
constexpr int payloadResourceId = 101;   // IDR_PAYLOAD of the program's .rc
struct View {
    const std::uint8_t* data;
    std::size_t size;
};

View lookup(HMODULE self) {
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
    static const View v = lookup(GetModuleHandleW(nullptr));
    return {v.data, v.size};
}

std::vector<std::string> packedNamesOf(const std::string& program) {
    platform::unique_module m(LoadLibraryExW(platform::utf16Ptr(program).c_str(), nullptr,
                                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!m) return {};
    const View v = lookup(m.get());
    packedBlock block;
    // A Status that tests true is a failure. The names are strings of their own, so they outlive
    // m, whose release unmaps the bytes v points at.
    if (!v.data || readPacked({v.data, v.size}, block)) return {};
    std::vector<std::string> names;
    for (packedFile& f : block.files) names.push_back(std::move(f.name));
    return names;
}

}   // namespace engine
