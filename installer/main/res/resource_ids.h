// Resource ids shared by the program's .rc file and its code.
#pragma once
#define IDR_PAYLOAD 101
