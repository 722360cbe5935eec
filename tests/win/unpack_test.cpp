// The setup program as built carries its own code packed, and its first code unpacks it in place
// (installer/main/unpack_win.cpp). Windows loads a program wherever it chooses (ASLR), so there the
// unpacked code must be moved like the rest of the image; Wine loads it where it was linked, and
// never shows that path. These tests load copies as libraries of this test program, which was
// linked for the same address: the copy lands elsewhere, and its unpacker, called through its record,
// must give each packed section's bytes as the linker wrote them, every relocation moved by the
// distance the loader moved the image. A damaged stream is refused, and a damaged program ends
// with the damaged-setup code.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/product/exitcodes.hpp"
#include "fixture_files.hpp"

namespace {

constexpr int linkedProgramId = 208;   // the setup program as linked, before its packing
constexpr char marker[16] = {'\x7f', 'O', 'r', 'v', 'i', 'k', 'U', 'n', 'p', 'a', 'c', 'k', '\x01', 0, 0, 0};

// The start of the unpacker's record, as tools/pack-program.py writes it.
struct unpackRecord {
    char marker[16];
    const void* bootTls;
    int (*entry)();
    bool (*unpack)();
    std::uint64_t linkedAt;
    std::uint32_t packedAt, packedSize;
};

struct peFile {
    std::span<const std::uint8_t> bytes;
    const IMAGE_NT_HEADERS64* nt() const {
        return reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + bytes[0x3C] + (bytes[0x3D] << 8));
    }
    std::span<const IMAGE_SECTION_HEADER> sections() const {
        return {IMAGE_FIRST_SECTION(nt()), nt()->FileHeader.NumberOfSections};
    }
    const IMAGE_SECTION_HEADER* section(const char* name) const {
        for (const auto& s : sections())
            if (std::strncmp(reinterpret_cast<const char*>(s.Name), name, 8) == 0) return &s;
        return nullptr;
    }
    // The file's bytes at an image offset (zeros past a section's bytes).
    std::uint8_t at(std::uint32_t rva) const {
        for (const auto& s : sections())
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.Misc.VirtualSize)
                return rva - s.VirtualAddress < s.SizeOfRawData ? bytes[s.PointerToRawData + rva - s.VirtualAddress]
                                                                : 0;
        return 0;
    }
    // The image offsets of its 64-bit relocations.
    std::vector<std::uint32_t> relocations() const {
        std::vector<std::uint32_t> out;
        const IMAGE_DATA_DIRECTORY dir = nt()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC];
        auto u32 = [&](std::uint32_t rva) {
            return at(rva) | at(rva + 1) << 8 | at(rva + 2) << 16 | std::uint32_t(at(rva + 3)) << 24;
        };
        for (std::uint32_t b = dir.VirtualAddress; b + 8 <= dir.VirtualAddress + dir.Size;) {
            const std::uint32_t page = u32(b), size = u32(b + 4);
            if (size < 8) break;
            for (std::uint32_t e = 8; e + 2 <= size; e += 2) {
                const std::uint16_t entry = std::uint16_t(at(b + e) | at(b + e + 1) << 8);
                if (entry >> 12 == IMAGE_REL_BASED_DIR64) out.push_back(page + (entry & 0xFFF));
            }
            b += size;
        }
        return out;
    }
};

// The program's bytes made a library without an entry point: loading it runs nothing, and Wine
// moves a library whose address is taken (a program loaded as a module it leaves unmoved).
std::vector<std::uint8_t> asLibrary(std::span<const std::uint8_t> program) {
    std::vector<std::uint8_t> out(program.begin(), program.end());
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS64*>(out.data() + out[0x3C] + (out[0x3D] << 8));
    nt->FileHeader.Characteristics |= IMAGE_FILE_DLL;
    nt->OptionalHeader.AddressOfEntryPoint = 0;
    return out;
}

std::wstring writeCopy(std::span<const std::uint8_t> bytes, const wchar_t* name) {
    const std::wstring path = fixtures::scratchDir(L"unpack") + L"\\" + name;
    EXPECT_TRUE(fixtures::writeFile(path, bytes));
    return path;
}

// The record in a loaded copy's .boot section.
const unpackRecord* recordOf(HMODULE module) {
    const auto* image = reinterpret_cast<const std::uint8_t*>(module);
    peFile mapped{{image, 4096}};
    const IMAGE_SECTION_HEADER* boot = mapped.section(".boot");
    if (!boot) return nullptr;
    const std::uint8_t* first = image + boot->VirtualAddress;
    const std::uint8_t* last = first + boot->Misc.VirtualSize - sizeof(unpackRecord);
    for (const std::uint8_t* p = first; p <= last; ++p)
        if (std::memcmp(p, marker, sizeof marker) == 0) return reinterpret_cast<const unpackRecord*>(p);
    return nullptr;
}

}   // namespace

TEST(Unpack, ACopyLoadedElsewhereUnpacksToTheLinkedBytes) {
    const peFile packed{fixtures::resource(fixtures::programId)}, linked{fixtures::resource(linkedProgramId)};
    ASSERT_FALSE(packed.bytes.empty());
    ASSERT_FALSE(linked.bytes.empty());
    const IMAGE_SECTION_HEADER* text = packed.section(".text");
    ASSERT_TRUE(text && packed.section(".packed"));
    EXPECT_EQ(text->SizeOfRawData, 0u) << "the program's code travels packed";

    HMODULE module = LoadLibraryW(writeCopy(asLibrary(packed.bytes), L"setup.dll").c_str());
    ASSERT_TRUE(module) << GetLastError();
    const auto* image = reinterpret_cast<const std::uint8_t*>(module);
    const std::uint64_t linkedAt = linked.nt()->OptionalHeader.ImageBase;
    const std::uint64_t delta = std::uint64_t(image) - linkedAt;
    ASSERT_NE(delta, 0u) << "this program holds the address the copy was linked for";
    const unpackRecord* record = recordOf(module);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->linkedAt, linkedAt);
    ASSERT_TRUE(record->unpack());

    const std::uint32_t lo = record->packedAt, hi = record->packedAt + record->packedSize;
    std::vector<bool> moved(hi - lo);
    int relocations = 0;
    for (std::uint32_t rva : linked.relocations())
        if (rva >= lo && rva + 8 <= hi) {
            for (int k = 0; k < 8; ++k) moved[rva - lo + k] = true;
            std::uint64_t was = 0, now = 0;
            for (int k = 7; k >= 0; --k) was = was << 8 | linked.at(rva + k);
            std::memcpy(&now, image + rva, 8);
            EXPECT_EQ(now, was + delta) << "the relocation at " << rva;
            ++relocations;
        }
    EXPECT_GT(relocations, 10) << "the packed range holds addresses to move";
    int differ = 0;
    for (const char* name : {".text", ".data", ".rdata", ".pdata", ".xdata"}) {
        const IMAGE_SECTION_HEADER* s = linked.section(name);
        ASSERT_TRUE(s) << name;
        for (std::uint32_t rva = s->VirtualAddress; rva < s->VirtualAddress + s->Misc.VirtualSize; ++rva)
            if (!moved[rva - lo] && image[rva] != linked.at(rva) && ++differ <= 5)
                ADD_FAILURE() << name << " differs at " << rva;
    }
    EXPECT_EQ(differ, 0);
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_TRUE(VirtualQuery(image + text->VirtualAddress, &info, sizeof info));
    EXPECT_EQ(info.Protect, DWORD(PAGE_EXECUTE_READ)) << "the code is not left writable";
    FreeLibrary(module);
}

TEST(Unpack, ADamagedStreamIsRefused) {
    const peFile packed{fixtures::resource(fixtures::programId)};
    const IMAGE_SECTION_HEADER* stream = packed.section(".packed");
    ASSERT_TRUE(stream);
    std::vector<std::uint8_t> damaged(packed.bytes.begin(), packed.bytes.end());
    damaged[stream->PointerToRawData + stream->Misc.VirtualSize / 2] ^= 0x10;
    const std::wstring path = writeCopy(damaged, L"damaged.exe");

    HMODULE module = LoadLibraryW(writeCopy(asLibrary(damaged), L"damaged.dll").c_str());
    ASSERT_TRUE(module) << GetLastError();
    const unpackRecord* record = recordOf(module);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->unpack());
    FreeLibrary(module);

    std::wstring command = L"\"" + path + L"\" --quiet";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, DWORD(engine::exitCode::damagedSetup));
}
