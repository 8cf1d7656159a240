#include "platform/os/folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/os/system.h"

namespace fs = std::filesystem;

namespace os {
namespace {

std::mutex g_mutex;
std::optional<std::string> g_program;
std::optional<std::string> g_data;
std::optional<std::string> g_temp;

std::string strip_trailing_separator(std::string p) {
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p;
}

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string running_program_folder() {
    const std::string exe = running_program_file();
    std::error_code ec;
    if (exe.empty()) return fs::current_path(ec).string();
    return fs::path(exe).parent_path().string();
}

}  // namespace

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string running_program_file() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string running_program_file_name() {
    const std::string exe = running_program_file();
    return exe.empty() ? std::string("morvel") : fs::path(exe).filename().string();
}

std::string program_name() {
    std::string name = fs::path(running_program_file()).stem().string();
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string program_folder() {
    std::lock_guard lock(g_mutex);
    if (!g_program) {
        std::string p = env_or_empty(kProgramDirVar);
        g_program = strip_trailing_separator(p.empty() ? running_program_folder() : p);
    }
    return *g_program;
}

std::string data_folder() {
    {
        std::lock_guard lock(g_mutex);
        if (g_data) return *g_data;
    }
    std::string p = env_or_empty(kDataDirVar);
    if (p.empty()) p = program_folder();
    std::lock_guard lock(g_mutex);
    g_data = strip_trailing_separator(p);
    return *g_data;
}

std::string temp_folder() {
    std::lock_guard lock(g_mutex);
    if (!g_temp) {
        std::string p = env_or_empty(kTempDirVar);
        if (p.empty()) {
            std::string base = env_or_empty("TMPDIR");
            if (base.empty()) base = "/tmp";
            // One folder per user: emptying it at the end of a session must not
            // touch another user's files.
            p = join(strip_trailing_separator(base), "morvel-" + safe_file_component(user_name()));
        }
        g_temp = strip_trailing_separator(p);
    }
    std::error_code ec;
    fs::create_directories(*g_temp, ec);
    return *g_temp;
}

std::optional<std::string> temp_folder_fault() {
    const std::string dir = temp_folder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return ec.message();
    if (!fs::is_directory(dir, ec)) return std::string("not a folder");
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) return std::string("no permission to write in it");
    return std::nullopt;
}

namespace {

// The marker file whose lock claims the temporary folder.
constexpr const char* kClaimFile = ".in-use";

int g_claim_fd = -1;   // this process's claim, -1 when none
fs::path g_claim_dir;  // the folder it claims

// The claim of this process on dir, -1 when it has none there (a claim on a
// folder that is no longer the temporary folder is given up).
int claim_on(const fs::path& dir) {
    if (g_claim_fd >= 0 && g_claim_dir != dir) {
        ::close(g_claim_fd);
        g_claim_fd = -1;
    }
    return g_claim_fd;
}

bool set_claim_lock(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void remove_contents(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == kClaimFile) continue;
        std::error_code rm;
        fs::remove_all(it->path(), rm);
    }
}

// Empties the folder when no other process claims it. fd is a descriptor of
// the marker file; its lock is exclusive while the folder is emptied and
// shared afterwards when keep_claim is set, else released.
void empty_unless_claimed(const fs::path& dir, int fd, bool keep_claim) {
    // Taking the lock exclusively (or turning our shared claim into an
    // exclusive one) succeeds only while no other process holds a claim.
    if (set_claim_lock(fd, F_WRLCK)) remove_contents(dir);
    set_claim_lock(fd, keep_claim ? F_RDLCK : F_UNLCK);
}

}  // namespace

void empty_temp_folder() {
    const fs::path dir = temp_folder();
    if (const int claim = claim_on(dir); claim >= 0) {
        empty_unless_claimed(dir, claim, true);
        return;
    }
    const int fd = ::open((dir / kClaimFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        remove_contents(dir);
        return;
    }
    empty_unless_claimed(dir, fd, false);
    ::close(fd);
}

void claim_temp_folder() {
    const fs::path dir = temp_folder();
    if (claim_on(dir) < 0) {
        g_claim_fd = ::open((dir / kClaimFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        g_claim_dir = dir;
    }
    if (g_claim_fd < 0) return;
    empty_unless_claimed(dir, g_claim_fd, true);
}

std::string temp_file_name(const std::string& tag, const std::string& extension) {
    static std::atomic<unsigned> counter{0};
    const std::string dir = temp_folder();
    const std::string stem = safe_file_component(tag.empty() ? "T" : tag);
    for (;;) {
        const unsigned n = ++counter;
        const std::string name = stem + std::to_string(::getpid() % 100000) + "_" + std::to_string(n) + extension;
        const std::string full = join(dir, name);
        std::error_code ec;
        if (!fs::exists(full, ec)) return full;
    }
}

void reset_folders() {
    std::lock_guard lock(g_mutex);
    g_program.reset();
    g_data.reset();
    g_temp.reset();
}

}  // namespace os
