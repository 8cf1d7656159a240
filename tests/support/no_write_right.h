#pragma once
// A folder this process may not make files in, as for a user without the
// right to: the folder loses its write bits (its files keep theirs) and, when the tests run
// as root, the calling thread drops the capability that overrides file
// permissions (kept in its permitted set, so that it comes back). Everything
// is given back on destruction.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

class NoWriteRight {
public:
    explicit NoWriteRight(const std::string& folder) {
        take(folder);
        override_files(false);
    }
    ~NoWriteRight() {
        override_files(true);
        for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) ::chmod(it->first.c_str(), it->second);
    }
    NoWriteRight(const NoWriteRight&) = delete;
    NoWriteRight& operator=(const NoWriteRight&) = delete;

private:
    void take(const std::string& path) {
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0) return;
        modes_.emplace_back(path, st.st_mode & 07777);
        ::chmod(path.c_str(), st.st_mode & 07777 & ~mode_t(0222));
    }
    // CAP_DAC_OVERRIDE in the effective set of this thread, on or off.
    static void override_files(bool on) {
        if (::geteuid() != 0) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0) return;
        if (on) data[0].effective |= 1u << CAP_DAC_OVERRIDE;
        else data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        ::syscall(SYS_capset, &header, data);
    }

    std::vector<std::pair<std::string, mode_t>> modes_;
};

}  // namespace testsupport
