// A lock wait ends at its deadline whatever the program does with signals
// (its own handlers restarting what they interrupt, signals ignored) and in a
// child forked after the parent's first wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dbf_test_support.h"
#include "platform/xbase/lock.h"
#include "support/folders_fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kByte = 1000000000ULL;
// Long past every wait below: a wait that lasts until the holder lets go has
// missed its deadline.
constexpr auto kHolderGivesUp = 10s;
constexpr auto kWait = 100ms;

// The lock held through an open of its own until the holder is destroyed
// (kHolderGivesUp at most).
class Holder {
public:
    explicit Holder(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {
        held_ = fd_ >= 0 && xbase::try_lock_range(fd_, kByte, 1, xbase::LockKind::Exclusive);
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait_for(l, kHolderGivesUp, [this] { return done_; });
            xbase::unlock_range(fd_, kByte, 1);
        });
    }
    ~Holder() {
        {
            std::lock_guard<std::mutex> l(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

// The signals a program may well take for itself.
std::vector<int> program_signals() {
    std::vector<int> s = {SIGALRM, SIGUSR1, SIGUSR2};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) s.push_back(sig);
    return s;
}

extern "C" void program_handler(int) {}

// Sets every one of them as given for its lifetime.
class Dispositions {
public:
    explicit Dispositions(void (*handler)(int)) {
        for (const int sig : program_signals()) {
            struct sigaction sa{}, old{};
            sa.sa_handler = handler;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            if (::sigaction(sig, &sa, &old) == 0) saved_.push_back({sig, old});
        }
    }
    ~Dispositions() {
        for (const auto& [sig, old] : saved_) ::sigaction(sig, &old, nullptr);
    }
    Dispositions(const Dispositions&) = delete;
    Dispositions& operator=(const Dispositions&) = delete;

private:
    std::vector<std::pair<int, struct sigaction>> saved_;
};

class LockWait : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        testsupport::FoldersTest::SetUp();
        path_ = data_dir_ + "/L.DBF";
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }

    // Waits kWait for the lock through an open of its own; true when the
    // wait was refused at its deadline, not before and not long after.
    static bool refused_at_deadline(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0) return false;
        const auto start = Clock::now();
        const bool taken = xbase::wait_lock_range(fd, kByte, 1, xbase::LockKind::Exclusive, start + kWait);
        const auto took = Clock::now() - start;
        ::close(fd);
        return !taken && took >= kWait && took < kHolderGivesUp / 2;
    }

    std::string path_;
};

TEST_F(LockWait, EndsAtItsDeadlineWhateverTheProgramDoesWithSignals) {
    Holder holder(path_);
    ASSERT_TRUE(holder.held());
    // A first wait before the program touches its signals.
    EXPECT_TRUE(refused_at_deadline(path_)) << "before";
    {
        Dispositions own(program_handler);
        EXPECT_TRUE(refused_at_deadline(path_)) << "beside the program's own handlers, which restart";
    }
    {
        Dispositions ignored(SIG_IGN);
        EXPECT_TRUE(refused_at_deadline(path_)) << "with the signals ignored";
    }
}

TEST_F(LockWait, EndsAtItsDeadlineInAChildForkedAfterTheParentsFirstWait) {
    Holder holder(path_);
    ASSERT_TRUE(holder.held());
    EXPECT_TRUE(refused_at_deadline(path_)) << "in the parent";
    xbtest::Child child([&](xbtest::Child&) { return refused_at_deadline(path_) ? 0 : 1; });
    EXPECT_EQ(child.join(), 0) << "in the child";
}

TEST_F(LockWait, TakesTheLockOnceItsHolderLetsGo) {
    auto holder = std::make_unique<Holder>(path_);
    ASSERT_TRUE(holder->held());
    const int fd = ::open(path_.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // Let go while the wait is under way (whenever that is; the wait is long).
    std::thread release([&] { holder.reset(); });
    EXPECT_TRUE(xbase::wait_lock_range(fd, kByte, 1, xbase::LockKind::Exclusive, Clock::now() + kHolderGivesUp));
    release.join();
    ::close(fd);
}

}  // namespace
