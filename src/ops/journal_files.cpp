#include "ops/journal_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/xbase/error.h"

namespace ops::journal_files {

std::string base_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string folder_of(const std::string& path) {
    const std::string f = std::filesystem::path(path).parent_path().string();
    return f.empty() ? "." : f;
}

void sync_folder(const std::string& folder) { xbase::sync_folder(folder); }

bool same_file(int fd, const std::string& path) {
    struct stat a{}, b{};
    if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool identity(const std::string& path, std::uint64_t& device, std::uint64_t& inode) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    device = std::uint64_t(st.st_dev);
    inode = std::uint64_t(st.st_ino);
    return true;
}

std::pair<xbase::File, xbase::RangeLock> write_atomic(const std::string& path, const std::string& bytes) {
    static unsigned made = 0;
    for (int attempt = 0;; ++attempt) {
        const std::string side = path + kSide + std::to_string(::getpid()) + "-" + std::to_string(++made);
        std::string error;
        int code = 0;
        std::optional<xbase::File> f = xbase::File::create(side, &error, &code);
        // Named by its folder, which the user knows: the journal is ours.
        if (!f) xbase::throw_file_error(folder_of(path), "cannot write the operation journal: " + error, code);
        // Locked before it has its name. A repair's scan may take the new file
        // for a dead writer's between its creation and the lock: then it holds
        // the file or has removed it, and the write goes to another one.
        xbase::RangeLock lock = xbase::RangeLock::try_take(f->fd(), kLockByte, 1, xbase::LockKind::Exclusive);
        if (!lock.held() || !same_file(f->fd(), side)) {
            if (attempt < 50) continue;
            throw xbase::Error(side, "cannot lock the operation journal");
        }
        try {
            f->write_at(0, bytes.data(), bytes.size());
            f->sync();
            if (std::rename(side.c_str(), path.c_str()) != 0)
                throw xbase::Error(path, "cannot write the operation journal");
        } catch (const xbase::Error&) {
            ::unlink(side.c_str());
            throw;
        }
        sync_folder(folder_of(path));
        f->set_path(path);
        return {std::move(*f), std::move(lock)};
    }
}

bool blank_record(std::string_view record) {
    for (std::size_t i = 1; i < record.size(); ++i)
        if (record[i] != ' ' && record[i] != '\0') return false;
    return true;
}

std::string quoted(const std::string& text) {
    constexpr std::size_t kWidth = 80;  // characters
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r') break;
        // A character is its first byte and the continuation bytes after it.
        if ((c & 0xC0) != 0x80 && chars++ == kWidth) return out + "…";
        out += char(c);
    }
    return out;
}

namespace {
std::string g_pretended_boot;
}  // namespace

// The machine's boot id, read once: with the host it tells a repair whether
// the writer ran on this machine since its last start.
const std::string& this_boot() {
    if (!g_pretended_boot.empty()) return g_pretended_boot;
    static const std::string id = [] {
        std::string out;
        if (std::FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "r")) {
            char buf[64] = {};
            if (std::fgets(buf, sizeof buf, f)) out = buf;
            std::fclose(f);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        const bool shaped = out.size() == 36 && std::all_of(out.begin(), out.end(), [](char ch) {
            return ch == '-' || (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        });
        return shaped ? out : std::string();
    }();
    return id;
}

// The host's name as a journal keeps it: printable, at most 64 characters.
std::string this_host() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    std::string out(buf);
    if (out.size() > 64) out.resize(64);
    const bool printable = std::all_of(out.begin(), out.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u > 0x20 && u < 0x7F && ch != ';';
    });
    return printable ? out : std::string();
}

void pretend_boot(std::string id) { g_pretended_boot = std::move(id); }

}  // namespace ops::journal_files
