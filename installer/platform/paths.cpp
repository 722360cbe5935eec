#include "platform/paths.hpp"

namespace platform {

namespace {

// Length of the volume in front: a drive "C:" or a UNC prefix "\\server\share" (both names
// present and non-empty); 0 when there is none.
std::size_t volumeLen(std::string_view p) {
    if (p.size() >= 2 && p[1] == ':' && isDriveLetter(p[0])) return 2;
    if (p.size() < 5 || !isSep(p[0]) || !isSep(p[1]) || isSep(p[2])) return 0;
    std::size_t i = 3;
    while (i < p.size() && !isSep(p[i])) ++i;             // server
    if (i + 1 >= p.size() || isSep(p[i + 1])) return 0;   // one separator, then a share name
    i += 1;
    while (i < p.size() && !isSep(p[i])) ++i;   // share
    return i;
}

std::string withBackslashes(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Cleans the part after the volume and puts the volume back in front.
std::string cleanAfter(std::string_view volume, std::string_view rest) {
    std::string vol = withBackslashes(volume);
    if (rest.empty()) {
        // \\server\share is complete as it is; "" and "C:" get the current folder's ".".
        if (vol.size() > 2) return vol;
        return vol + ".";
    }
    const bool rooted = isSep(rest[0]);
    const std::size_t n = rest.size();
    std::string out;
    out.reserve(n);
    std::size_t r = 0, dotdot = 0;   // dotdot: where a '..' has to stop (the root or earlier '..'s)
    if (rooted) {
        out += '\\';
        r = dotdot = 1;
    }
    while (r < n) {
        if (isSep(rest[r])) {
            ++r;
        } else if (rest[r] == '.' && (r + 1 == n || isSep(rest[r + 1]))) {
            ++r;
        } else if (rest[r] == '.' && rest[r + 1] == '.' && (r + 2 == n || isSep(rest[r + 2]))) {
            r += 2;
            if (out.size() > dotdot) {
                std::size_t w = out.size() - 1;
                while (w > dotdot && out[w] != '\\') --w;
                out.resize(w);
            } else if (!rooted) {
                if (!out.empty()) out += '\\';
                out += "..";
                dotdot = out.size();
            }
        } else {
            if (out.size() > (rooted ? 1u : 0u)) out += '\\';
            for (; r < n && !isSep(rest[r]); ++r) out += rest[r];
        }
    }
    if (out.empty()) out = ".";
    // A relative path stays relative: a\..\C:\x must not turn into the drive path C:\x.
    if (vol.empty() && volumeLen(out) > 0) out.insert(0, ".\\");
    return vol + out;
}

}   // namespace

std::string join(std::initializer_list<std::string_view> elements) {
    std::string b;
    for (std::string_view e : elements) {
        if (e.empty()) continue;
        if (!b.empty()) {
            if (isSep(b.back())) {
                while (!e.empty() && isSep(e.front())) e.remove_prefix(1);
            } else if (b.back() != ':') {   // "C:" + "x" stays relative to the drive: "C:x"
                b += '\\';
            }
        }
        b += e;
    }
    if (b.empty()) return {};
    return clean(b);
}

std::string clean(std::string_view path) {
    std::size_t v = volumeLen(path);
    return cleanAfter(path.substr(0, v), path.substr(v));
}

std::string folderPart(std::string_view path) {
    std::size_t v = volumeLen(path);
    std::size_t i = path.size();
    while (i > v && !isSep(path[i - 1])) --i;
    return cleanAfter(path.substr(0, v), path.substr(v, i - v));
}

namespace {
// The root test on the text as it stands.
bool isRootAsWritten(std::string_view dir) {
    std::string_view d = dir;
    while (!d.empty() && isSep(d.back())) d.remove_suffix(1);
    if (d.empty()) return !dir.empty();   // separators only
    if (d.size() == 2 && isDriveLetter(d[0]) && d[1] == ':') return true;
    if (isUnc(dir)) {
        // \\server\share: at most two elements after the leading separators
        int elements = 0;
        bool inElement = false;
        for (char c : d.substr(2)) {
            if (isSep(c))
                inElement = false;
            else if (!inElement) {
                inElement = true;
                ++elements;
            }
        }
        return elements <= 2;
    }
    return false;
}

// \\?\C:\x is C:\x and \\?\UNC\server\share is \\server\share (\\.\ alike); other texts as
// they are.
std::string withoutDevicePrefix(std::string_view p) {
    if (p.size() < 4 || !isSep(p[0]) || !isSep(p[1]) || (p[2] != '?' && p[2] != '.') || !isSep(p[3]))
        return std::string(p);
    std::string_view rest = p.substr(4);
    if (rest.size() >= 3 && (rest[0] | 0x20) == 'u' && (rest[1] | 0x20) == 'n' && (rest[2] | 0x20) == 'c' &&
        (rest.size() == 3 || isSep(rest[3])))
        return "\\\\" + std::string(rest.substr(rest.size() == 3 ? 3 : 4));
    return std::string(rest);
}
}   // namespace

bool isRoot(std::string_view dir) {
    // A root as written, or once the prefix is gone, or once '..' is resolved: either way the
    // same place. (Doubt counts as a root: a root is what is never removed.)
    if (dir.empty()) return false;
    const std::string plain = withoutDevicePrefix(dir);
    for (std::string_view form : {dir, std::string_view(plain)})
        if (isRootAsWritten(form) || isRootAsWritten(clean(form))) return true;
    return false;
}

std::string parentOf(std::string_view path) {
    while (path.size() > 1 && isSep(path.back()) && !isRoot(path.substr(0, path.size() - 1))) path.remove_suffix(1);
    return folderPart(path);
}

std::string_view resolvedName(std::string_view element) {
    while (!element.empty() && (element.back() == '.' || element.back() == ' ')) element.remove_suffix(1);
    return element;
}

std::string lastElement(std::string_view path) {
    if (path.empty()) return ".";
    while (!path.empty() && isSep(path.back())) path.remove_suffix(1);
    path.remove_prefix(volumeLen(path));
    std::size_t i = path.size();
    while (i > 0 && !isSep(path[i - 1])) --i;
    path.remove_prefix(i);
    if (path.empty()) return "\\";
    return std::string(path);
}

namespace {
// Three letters, ASCII letter case aside; upper is in capitals.
bool isWord(std::string_view s, const char (&upper)[4]) {
    for (int i = 0; i < 3; ++i)
        if ((s[i] & ~0x20) != upper[i]) return false;
    return true;
}

// Equal to upper, ASCII letter case aside.
bool equalAscii(std::string_view s, std::string_view upper) {
    if (s.size() != upper.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((s[i] >= 'a' && s[i] <= 'z' ? char(s[i] - 32) : s[i]) != upper[i]) return false;
    return true;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9 and COM or LPT with a superscript 1, 2 or 3, letter case
// aside, before the first '.' with trailing blanks dropped, as the system matches them; and the
// console's own CONIN$ and CONOUT$.
bool isDeviceName(std::string_view element) {
    std::string_view stem = element.substr(0, element.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    if (stem.size() < 3) return false;
    if (equalAscii(stem, "CONIN$") || equalAscii(stem, "CONOUT$")) return true;
    const std::string_view rest = stem.substr(3);
    if (rest.empty()) return isWord(stem, "CON") || isWord(stem, "PRN") || isWord(stem, "AUX") || isWord(stem, "NUL");
    if (!isWord(stem, "COM") && !isWord(stem, "LPT")) return false;
    return (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9') || rest == "¹" || rest == "²" || rest == "³";
}

bool isForbidden(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' ||
           c == '?' || c == '*';
}
}   // namespace

nameCheck checkNames(std::string_view path) {
    // The drive's colon is the only one in its place.
    const std::size_t drive = path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':' ? 2 : 0;
    std::size_t i = drive;
    while (i < path.size()) {
        if (isSep(path[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < path.size() && !isSep(path[end])) ++end;
        const std::string_view e = path.substr(i, end - i);
        i = end;
        for (char c : e)
            if (isForbidden(c)) return {nameFault::badCharacter, e, c};
        if (e == "." || e == "..") continue;
        if (e.back() == '.' || e.back() == ' ') return {nameFault::trailingDotOrSpace, e};
        if (isDeviceName(e)) return {nameFault::deviceName, e};
    }
    return {};
}

std::string extension(std::string_view path) {
    for (std::size_t i = path.size(); i > 0 && !isSep(path[i - 1]); --i)
        if (path[i - 1] == '.') return std::string(path.substr(i - 1));
    return {};
}

}   // namespace platform
