// A .boot function that reaches packed places: a function in .text, and a constant through its
// .refptr slot in .rdata. tests/build/check_boot.py must refuse it.
#include "platform/boot_section.hpp"

int later(int x);
extern const char* const greeting;

ORVIK_BOOT int early(int x) { return later(x) + greeting[0]; }
