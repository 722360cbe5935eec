/* Defines IDI_APP as 1 for main.cpp, which includes this header. */
#define IDI_APP 1
