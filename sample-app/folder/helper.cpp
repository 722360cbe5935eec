// The DLL the folder payload's stand-in application loads from beside it.
extern "C" __declspec(dllexport) int orvikHelperAnswer() { return 42; }
