#pragma once
// A cap on the size of every file the process writes, for as long as it
// lives: a write past it fails (EFBIG) instead of raising SIGXFSZ. It stands
// in for a full disk under a file the test cannot reach otherwise.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes) {
        previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit capped = previous_;
        capped.rlim_cur = rlim_t(bytes);
        active_ = ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit previous_{};
    void (*previous_signal_)(int) = SIG_DFL;
    bool active_ = false;
};

// The regular files of a folder: size and last write, by path.
using FolderState = std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;
inline FolderState folder_state(const std::string& dir) {
    FolderState out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().string()] = {e.file_size(), e.last_write_time()};
    return out;
}

// The size of the largest file of the folder made or changed since `before`,
// `except` left out: what a cap must let through.
inline std::uintmax_t largest_written_since(const std::string& dir, const FolderState& before,
                                            const std::string& except) {
    std::uintmax_t largest = 0;
    for (const auto& [path, state] : folder_state(dir)) {
        const auto was = before.find(path);
        if (path != except && (was == before.end() || was->second != state)) largest = std::max(largest, state.first);
    }
    return largest;
}

}  // namespace testsupport
