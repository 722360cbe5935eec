// The command line both ways: any line splits without a fault, and any list of arguments made
// into a command line (no path switch among them) splits back into the same list. The switches
// are read from any list.
#include "engine/startup/cmdline.hpp"
#include "engine/startup/switches.hpp"
#include "fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> split = engine::splitCommandLine(raw);
    FUZZ_EXPECT(!split.empty());
    engine::parseSwitches(split, "C:\\Downloads\\OrvikGaugeSetup.exe");

    std::vector<std::string> args = fuzz::lines(data, size);
    for (std::string& a : args)
        if (a.starts_with("--dir=") || a.starts_with("--log=")) a.insert(0, "x");
    const std::vector<std::string> back = engine::splitCommandLine(engine::commandLine("prog", args));
    FUZZ_EXPECT(back.size() == args.size() + 1);
    for (std::size_t i = 0; i < args.size(); ++i) FUZZ_EXPECT(back[i + 1] == args[i]);
    return 0;
}
