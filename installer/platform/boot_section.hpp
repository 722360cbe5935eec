// The .boot section: code and data that are used before the program's own code is unpacked, or
// that a tool writes into the finished file. tools/pack-program.py packs the linker's .text, .data,
// .rdata, .pdata and .xdata and keeps .boot as linked: what lies here may reach only .boot, the
// zero-filled .bss and the system's functions through the import table
// (tests/build/check_boot.py reads every relocation of the .boot sections of the program's objects).
// Code and read-only data need sections of their own names in one file (GCC refuses to mix
// them); the linker joins ".boot$d" to ".boot".
#pragma once

#ifdef _WIN32
#define ORVIK_BOOT __attribute__((section(".boot")))
#define ORVIK_BOOT_DATA __attribute__((section(".boot$d")))
#else
#define ORVIK_BOOT
#define ORVIK_BOOT_DATA
#endif
