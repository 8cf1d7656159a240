#include "platform/os/system.h"

#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>
#include <stdexcept>

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/sha256.h"
#include "platform/text/text.h"

namespace os {

std::string user_name() {
    if (const char* u = std::getenv("USER"); u && *u) return text::trim(u);
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return text::trim(pw->pw_name);
    if (const char* u = std::getenv("LOGNAME"); u && *u) return text::trim(u);
    return "USER";
}

std::string computer_name() {
    std::array<char, 256> buf{};
    if (::gethostname(buf.data(), buf.size() - 1) != 0) return "LOCALHOST";
    return text::trim(buf.data());
}

bool marker_exists(const std::string& name) {
    return find_file(join(program_folder(), name)).has_value();
}

std::string safe_file_component(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        const bool bad = c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                         c == '<' || c == '>' || c == '|' || c == 0x7F;
        out.push_back(bad ? '_' : char(c));
    }
    out = text::trim(out);
    if (out.empty() || out == "." || out == "..") return "_";
    if (out.size() > kMaxSafeComponent) {
        // Folder names are limited to 255 bytes; the hash keeps two long names
        // with the same beginning apart.
        const std::string tag = "~" + sha256_hex(out).substr(0, 16);
        std::size_t cut = kMaxSafeComponent - tag.size();
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out = text::trim(out.substr(0, cut)) + tag;
    }
    return out;
}

std::string new_uuid() {
    std::array<std::uint8_t, 16> b{};
    std::size_t got = 0;
    while (got < b.size()) {
        const ssize_t n = ::getrandom(b.data() + got, b.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // No kernel randomness: fall back to the library's generator.
            std::random_device rd;
            for (auto& x : b) x = static_cast<std::uint8_t>(rd());
            break;
        }
        got += std::size_t(n);
    }
    b[6] = std::uint8_t((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = std::uint8_t((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(36);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
        s.push_back(kHex[b[i] >> 4]);
        s.push_back(kHex[b[i] & 0x0F]);
    }
    return s;
}

std::chrono::sys_days local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    if (!localtime_r(&now, &t)) return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return std::chrono::sys_days{std::chrono::year{t.tm_year + 1900} / std::chrono::month{unsigned(t.tm_mon + 1)} /
                                 std::chrono::day{unsigned(t.tm_mday)}};
}

}  // namespace os
