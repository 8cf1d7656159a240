#include "platform/os/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace os {
namespace {

std::optional<std::size_t> g_fail_after;

bool write_all(int fd, const char* data, std::size_t size) {
    std::size_t limit = size;
    bool inject = false;
    if (g_fail_after && *g_fail_after < size) {
        limit = *g_fail_after;
        inject = true;
    }
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t n = ::write(fd, data + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return !inject;
}

}  // namespace

namespace testing {
void fail_writes_after(std::optional<std::size_t> bytes) { g_fail_after = bytes; }
}  // namespace testing

std::string normalize_separators(const std::string& path) {
    std::string p = path;
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    return p;
}

std::optional<std::string> find_file(const std::string& path) {
    const std::string p = normalize_separators(path);
    if (p.empty()) return std::nullopt;
    std::error_code ec;
    if (fs::exists(p, ec)) return p;
    const fs::path fp(p);
    fs::path dir = fp.parent_path();
    const std::string name = fp.filename().string();
    if (name.empty()) return std::nullopt;
    if (dir.empty()) dir = ".";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (text::iequals(candidate, name)) {
            return fp.parent_path().empty() ? candidate : (fp.parent_path() / candidate).string();
        }
    }
    return std::nullopt;
}

std::string resolve_path(const std::string& path) {
    if (auto f = find_file(path)) return *f;
    return normalize_separators(path);
}

bool file_exists(const std::string& path) { return find_file(path).has_value(); }

std::optional<std::string> bare_name_fault(const std::string& name) {
    const std::string t = text::trim(name);
    if (t.empty()) return std::string("no file name given");
    if (t == "." || t == "..") return "\"" + name + "\" is not a file name";
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c == ':')
            return "\"" + name + "\" is not a bare file name: a folder part is not accepted";
        if (c < 0x20 || c == 0x7F) return "\"" + name + "\" holds a control character";
    }
    return std::nullopt;
}

std::optional<std::string> read_file(const std::string& path) {
    const auto found = find_file(path);
    if (!found) return std::nullopt;
    std::ifstream in(*found, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> read_small_file(const std::string& path, std::size_t most) {
    const auto found = find_file(path);
    if (!found) return std::nullopt;
    std::ifstream in(*found, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte more than allowed tells a file that is too long.
    std::string out(most + 1, '\0');
    in.read(out.data(), std::streamsize(out.size()));
    if (in.bad()) return std::nullopt;
    const auto got = std::size_t(in.gcount());
    if (got > most) return std::nullopt;
    out.resize(got);
    return out;
}

bool has_control_char(std::string_view s) {
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

bool write_file_atomic(const std::string& path, const std::string& bytes) {
    const std::string target = resolve_path(path);
    const fs::path tp(target);
    const std::string side =
        (tp.parent_path() / ("." + tp.filename().string() + ".new" + std::to_string(::getpid()))).string();
    const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes.data(), bytes.size());
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(side.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(side.c_str());
    return ok;
}

}  // namespace os
