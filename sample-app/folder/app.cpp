// The stand-in application of a folder payload: a program that needs a DLL installed beside it
// and ends with the DLL's answer, so that a test sees the set installed and working together.
extern "C" __declspec(dllimport) int orvikHelperAnswer();

int main() { return orvikHelperAnswer(); }
