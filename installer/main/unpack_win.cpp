// The program's first code. The setup file carries the linker's .text, .data, .rdata, .pdata and
// .xdata packed (tools/pack-program.py): the loader maps zeros there, and this unpacks them in
// place, gives them their protection back and runs the C runtime's entry as if nothing had
// happened. A program linked but not packed (the record's range is empty) goes straight on.
//
// Everything here runs before the C runtime and before the program's own code exists: it uses
// only .boot (the LZMA SDK's decoder and the x86 filter live there too), .bss, which the loader
// zero-fills, and system functions through the import table (tests/build/check_boot.py).
#include <cstddef>
#include <cstdint>

#include <windows.h>

#include "engine/payload/x86_filter.hpp"
#include "engine/product/exitcodes.hpp"
#include "platform/boot_section.hpp"

#include "LzmaDec.h"

extern "C" int WinMainCRTStartup();
extern "C" IMAGE_DOS_HEADER __ImageBase;
extern "C" int unpackEntry();

namespace {

// The LZMA properties the packer uses; the decoder's probabilities for them live in .bss.
constexpr unsigned maxLcLp = 2;
constexpr std::size_t probsBytes = (1846 + (0x300u << maxLcLp)) * sizeof(CLzmaProb);
alignas(16) unsigned char probs[probsBytes];

ORVIK_BOOT void* takeProbs(void*, size_t n) { return n <= sizeof probs ? probs : nullptr; }
ORVIK_BOOT void keepProbs(void*, void*) {}

ORVIK_BOOT void NTAPI forwardTls(void* module, DWORD reason, void* reserved);
ORVIK_BOOT bool unpackImage();

// The TLS directory the loader reads while the code is still packed: the linked one's, whose
// fields the packer copies here (the linker made the relocations for them), but with forwardTls
// as its only callback, which calls the linked callbacks once they are there.
struct tlsDirectory {   // IMAGE_TLS_DIRECTORY64, with pointers, so that the linker fills it in
    const volatile void* start;
    const volatile void* end;
    const volatile void* index;
    const volatile PIMAGE_TLS_CALLBACK* callbacks;
    DWORD zeroFill;
    DWORD characteristics;
};
static_assert(sizeof(tlsDirectory) == sizeof(IMAGE_TLS_DIRECTORY64));
ORVIK_BOOT_DATA const volatile PIMAGE_TLS_CALLBACK bootCallbacks[2] = {forwardTls, nullptr};
ORVIK_BOOT_DATA const volatile tlsDirectory bootTls = {&bootTls, &bootTls, &bootTls, bootCallbacks, 0, 0};

// Written by the packer into the file; offsets are relative to the image's start.
struct unpackRecord {
    char marker[16];
    const volatile void* bootTls;   // the packer names it to the loader
    int (*entry)();                 // the C runtime's entry
    bool (*unpack)();               // unpackImage: a test unpacks a copy loaded elsewhere with it
    ULONGLONG linkedAt;             // the image's address the link assumed
    DWORD packedAt;                 // the packed sections' range: [packedAt, packedAt + packedSize)
    DWORD packedSize;               // 0: nothing is packed
    DWORD streamAt;                 // the packed stream: LZMA, then the x86 filter from packedAt on
    DWORD streamSize;
    DWORD streamCrc;   // its CRC-32
    DWORD relocAt;     // the relocations inside the packed range, which the loader does not see
    DWORD relocSize;
    DWORD linkedTls;   // the linked TLS directory (inside the packed range)
    unsigned char props[LZMA_PROPS_SIZE];
};
ORVIK_BOOT_DATA const volatile unpackRecord record = {
    {'\x7f', 'O', 'r', 'v', 'i', 'k', 'U', 'n', 'p', 'a', 'c', 'k', '\x01', 0, 0, 0},
    &bootTls,
    WinMainCRTStartup,
    unpackImage};   // the rest: the packer's

bool unpacked = false;
PIMAGE_TLS_CALLBACK* linkedCallbacks = nullptr;

ORVIK_BOOT void NTAPI forwardTls(void* module, DWORD reason, void* reserved) {
    if (!unpacked) return;   // the loader's first call: unpackEntry makes it once the code is there
    for (PIMAGE_TLS_CALLBACK* cb = linkedCallbacks; cb && *cb; ++cb) (*cb)(module, reason, reserved);
}

// The engine's CRC-32 is packed; this one fills its table on the stack (a bit at a time over the
// whole stream would take longer than the table).
ORVIK_BOOT std::uint32_t crc32(const unsigned char* p, std::size_t n) {
    std::uint32_t table[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        table[i] = c;
    }
    std::uint32_t c = 0xFFFFFFFFu;
    while (n--) c = table[(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

ORVIK_BOOT bool inflate(unsigned char* image, unsigned char* out, std::size_t outSize) {
    unsigned char props[LZMA_PROPS_SIZE];
    for (std::size_t i = 0; i < sizeof props; ++i) props[i] = record.props[i];
    ISzAlloc alloc{takeProbs, keepProbs};
    CLzmaDec dec;
    LzmaDec_Construct(&dec);
    if (LzmaDec_AllocateProbs(&dec, props, sizeof props, &alloc) != SZ_OK) return false;
    dec.dic = out;
    dec.dicBufSize = outSize;
    LzmaDec_Init(&dec);
    SizeT inSize = record.streamSize;
    ELzmaStatus status;
    if (LzmaDec_DecodeToDic(&dec, outSize, image + record.streamAt, &inSize, LZMA_FINISH_END, &status) != SZ_OK)
        return false;
    if (dec.dicPos != outSize || inSize != record.streamSize) return false;
    if (status != LZMA_STATUS_FINISHED_WITH_MARK && status != LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK) return false;
    engine::x86Filter filter;
    filter.at = record.packedAt;
    engine::x86Unfilter(filter, out, outSize);
    return true;
}

// The relocations inside the packed range, which the packer took out of the loader's table: the
// unpacked bytes are as linked, and move by the distance the loader moved the image.
ORVIK_BOOT void relocate(unsigned char* image) {
    const ULONGLONG delta = ULONGLONG(image) - record.linkedAt;
    if (delta == 0) return;
    const DWORD size = record.relocSize;
    for (DWORD at = 0; at + sizeof(IMAGE_BASE_RELOCATION) <= size;) {
        const auto* block = reinterpret_cast<const IMAGE_BASE_RELOCATION*>(image + record.relocAt + at);
        if (block->SizeOfBlock < sizeof(IMAGE_BASE_RELOCATION)) return;
        const auto* entries = reinterpret_cast<const WORD*>(block + 1);
        const DWORD count = (block->SizeOfBlock - sizeof(IMAGE_BASE_RELOCATION)) / sizeof(WORD);
        for (DWORD i = 0; i < count; ++i)
            if (entries[i] >> 12 == IMAGE_REL_BASED_DIR64)
                *reinterpret_cast<ULONGLONG*>(image + block->VirtualAddress + (entries[i] & 0xFFF)) += delta;
        at += block->SizeOfBlock;
    }
}

ORVIK_BOOT DWORD protectionOf(DWORD characteristics) {
    const bool exec = characteristics & IMAGE_SCN_MEM_EXECUTE, write = characteristics & IMAGE_SCN_MEM_WRITE;
    if (exec) return write ? PAGE_EXECUTE_READWRITE : PAGE_EXECUTE_READ;
    return write ? PAGE_READWRITE : PAGE_READONLY;
}

// Unpacks the module's code in place, as the packer's record says; false when the stream is
// damaged. The module is this code's own, wherever the loader put it.
ORVIK_BOOT bool unpackImage() {
    unsigned char* image = reinterpret_cast<unsigned char*>(&__ImageBase);
    asm("" : "+r"(image));   // the image goes on far past the 64 bytes of the header's declaration
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image + __ImageBase.e_lfanew);
    unsigned char* out = image + record.packedAt;
    DWORD was;
    if (crc32(image + record.streamAt, record.streamSize) != record.streamCrc ||
        !VirtualProtect(out, record.packedSize, PAGE_READWRITE, &was) || !inflate(image, out, record.packedSize))
        return false;
    relocate(image);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if (section->VirtualAddress >= record.packedAt && section->VirtualAddress < record.packedAt + record.packedSize)
            VirtualProtect(image + section->VirtualAddress, section->Misc.VirtualSize,
                           protectionOf(section->Characteristics), &was);
    FlushInstructionCache(GetCurrentProcess(), out, record.packedSize);
    const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY64*>(image + record.linkedTls);
    if (record.linkedTls) linkedCallbacks = reinterpret_cast<PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
    return true;
}

}   // namespace

// The entry point the program is linked with (-Wl,--entry=unpackEntry).
extern "C" ORVIK_BOOT int unpackEntry() {
    if (record.packedSize != 0) {
        // A setup file whose code cannot be unpacked is damaged: the program that would say so is
        // that code, so this ends with the damaged-setup code and shows nothing.
        if (!unpackImage()) ExitProcess(UINT(engine::exitCode::damagedSetup));
        unpacked = true;
        forwardTls(&__ImageBase, DLL_PROCESS_ATTACH, nullptr);
    }
    return record.entry();
}
