#include "platform/os/folders.h"

#include <cctype>

#include <unistd.h>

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
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

}  // namespace

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string program_name() {
    std::error_code ec;
    std::string name = fs::read_symlink("/proc/self/exe", ec).stem().string();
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

void empty_temp_folder() {
    const fs::path dir = temp_folder();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code rm;
        fs::remove_all(it->path(), rm);
    }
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
