/*
 * Checks a web address and then hands it to one launcher: the installed opener if there is one,
 * otherwise SDL. OpenURL runs IsOpenable first, so an opener receives only addresses that passed.
 * The opener and the list of recorded addresses are function-local statics shared by the whole
 * process, and recording is itself just an opener that appends to that list.
 */
#include "engine/platform/Browser.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr size_t kMaxUrlLength = 2048;

Browser::Opener& CurrentOpener() {
    // Starts out empty, which OpenURL takes as "use SDL".
    static Browser::Opener opener;
    return opener;
}

std::vector<std::string>& Recorded() {
    static std::vector<std::string> urls;
    return urls;
}

// The cast matters: where char is signed, bytes from 0x80 up are negative, and std::isalnum is
// undefined for those.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Only `text` is lowered, so `lower` must already be lower case. The sizes are compared first
// because std::equal reads as many characters from `lower` as `text` has.
bool EqualsLower(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool IsPort(std::string_view port) {
    return !port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHost(std::string_view authority) {
    if (authority.empty()) return false;
    if (authority.front() == '[') {  // IPv6
        const size_t close = authority.find(']');
        // "[]" has its bracket at index 1 and is refused, so `inside` is never empty below.
        // "[::1]:8080" gives "::1" and the rest ":8080".
        if (close == std::string_view::npos || close < 2) return false;
        const std::string_view inside = authority.substr(1, close - 1);
        if (!std::all_of(inside.begin(), inside.end(), [](char c) { return IsHex(c) || c == ':' || c == '.'; })) return false;
        const std::string_view rest = authority.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && IsPort(rest.substr(1)));
    }
    std::string_view host = authority;
    // Splits at the first colon, so "a:80:90" leaves "80:90", which is no port, and is refused.
    if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
        if (!IsPort(authority.substr(colon + 1))) return false;
        host = authority.substr(0, colon);
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    return std::all_of(host.begin(), host.end(), [](char c) { return IsAlnum(c) || c == '.' || c == '-'; });
}

// The address as it may appear in the log: printable and short.
std::string Printable(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        // A newline becomes the four characters \x0a, so a refused address cannot break up its log
        // line.
        if (u < 0x20 || u >= 0x7f) {
            static const char* const hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}

// Whether an executable of that name is in one of the PATH's folders.
[[maybe_unused]] bool OnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // An empty entry, as in "/bin::/usr/bin", is skipped; it would otherwise look for the
        // program in the root folder.
        if (!dir.empty()) {
            const std::string file = std::string(dir) + "/" + std::string(program);
            if (::access(file.c_str(), X_OK) == 0) return true;
        }
        // Must come before the step below: npos + 1 wraps to 0, which would remove nothing and
        // repeat the last folder forever.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace

bool Browser::IsOpenable(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    // No spaces, control characters, raw non-ASCII bytes or backslashes (which browsers read as '/').
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '\\') return false;
    }
    const size_t separator = url.find("://");
    if (separator == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, separator);
    if (!EqualsLower(scheme, "http") && !EqualsLower(scheme, "https")) return false;
    const std::string_view rest = url.substr(separator + 3);
    // Ends at the path, query or fragment: "a.com:80/x?y" gives "a.com:80". With none of them it
    // is the whole rest.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // A user name before '@' can make "https://store.example@elsewhere" look like the store.
    if (authority.find('@') != std::string_view::npos) return false;
    return IsHost(authority);
}

bool Browser::OpenURL(std::string_view url) {
    if (!IsOpenable(url)) {
        Log::Warning("refused to open '" + Printable(url) + "': only http:// and https:// addresses are opened");
        return false;
    }
    // A string_view need not end in a null character, and SDL takes a C string.
    const std::string address(url);
    // The opener's answer is returned as it is; the PATH check and SDL are skipped.
    if (const Opener& opener = CurrentOpener()) return opener(address);
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
    // SDL hands the address to xdg-open in a child process and reports success whether or not it
    // could be started: without it there is no browser to open.
    if (!OnPath("xdg-open")) {
        Log::Warning("cannot open " + address + ": no xdg-open on the PATH to start a browser with");
        return false;
    }
#endif
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Warning("cannot open " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void Browser::SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

void Browser::RecordInsteadOfOpening() {
    SetOpener([](const std::string& url) {
        Recorded().push_back(url);
        Log::Info("would open " + url);
        return true;
    });
}

// A reference to the live list: later calls to OpenURL while recording, or to ClearRecorded,
// change what the caller sees.
const std::vector<std::string>& Browser::recorded() { return Recorded(); }

void Browser::ClearRecorded() { Recorded().clear(); }

}  // namespace engine
