// Texts made for people from any input: the log keeps one entry to one line whatever the text
// holds, and a shortened folder keeps to its bound and never cuts a character.
#include "engine/reporting/log.hpp"
#include "fuzz.hpp"
#include "engine/product/texts.hpp"

namespace {
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string entry = engine::logEntry({2026, 12, 17, 1, 2, 3, 4}, text);
    FUZZ_EXPECT(entry.ends_with("\r\n"));
    const std::string body = entry.substr(0, entry.size() - 2);
    for (char c : body) FUZZ_EXPECT(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    FUZZ_EXPECT(body.find("\xE2\x80\xA8") == std::string::npos && body.find("\xE2\x80\xA9") == std::string::npos);
    FUZZ_EXPECT(body.find("\xC2\x85") == std::string::npos);

    const std::size_t most = size ? data[0] % 16 : 0;
    const std::string shortened = engine::texts::pages::shortenedFolder(text, most);
    if (characters(text) > most) FUZZ_EXPECT(characters(shortened) <= most);
    engine::texts::pages::removedText(text);
    return 0;
}
