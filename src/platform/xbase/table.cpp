#include "platform/xbase/table.h"

#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>
#include <tuple>

#include "platform/os/files.h"
#include "platform/xbase/error.h"
#include "platform/xbase/little_endian.h"
#include "platform/xbase/lock_wait.h"

namespace xbase {
namespace {

// Releases the append lock byte on leaving, when this call took it.
struct AppendLockRelease {
    int fd;
    bool on;
    ~AppendLockRelease() {
        if (on) unlock_range(fd, kLockBase, 1);
    }
};

}  // namespace

// The idle bytes of records from .. to (0: none) let go while they are written.
struct Table::IdleGap {
    Table& t;
    std::uint32_t from, to;
    IdleGap(Table& table, std::uint32_t first, std::uint32_t last) : t(table), from(first), to(last) {
        if (!t.shared() || to < from || from == 0) to = 0;
        if (!to) return;
        for (std::uint32_t r = from; r <= to; ++r) t.fresh_ends(r);
        // No call when none of them holds its idle byte (a record just appended).
        bool any_on = t.file_locked_;
        for (std::uint32_t r = from; r <= to && !any_on; ++r) any_on = !t.idle_off_.count(r);
        if (any_on) unlock_range(t.file_.fd(), kIdleBase + from, std::uint64_t(to - from) + 1);
    }
    IdleGap(const IdleGap&) = delete;
    IdleGap& operator=(const IdleGap&) = delete;
    ~IdleGap() {
        if (!to) return;
        if (!t.releasing_) {
            try_lock_range(t.file_.fd(), kIdleBase + from, std::uint64_t(to - from) + 1, LockKind::Exclusive);
            for (std::uint32_t r = from; r <= to; ++r) t.idle_off_.erase(r);
            return;
        }
        for (std::uint32_t r = from; r <= to; ++r) t.idle_off_.insert(r);
    }
};

Table::ReleaseScope::~ReleaseScope() {
    t_.releasing_ = false;
    if (t_.idle_off_.empty()) return;
    for (const std::uint32_t r : t_.idle_off_) {
        if (t_.file_locked_ || t_.locked_.count(r))
            try_lock_range(t_.file_.fd(), kIdleBase + r, 1, LockKind::Exclusive);
    }
    t_.idle_off_.clear();
}

namespace {

constexpr std::size_t kReadAheadBytes = 512 * 1024;
constexpr std::size_t kSharedBlockBytes = 64 * 1024;
constexpr std::size_t kAppendBufferBytes = 4 * 1024 * 1024;
constexpr std::size_t kCopyChunkBytes = 1024 * 1024;

struct Today {
    int year, month, day;
};

Today today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}


// Bytes 1..7 of the header: the update date and the record count.
void encode_date_count(unsigned char* p, std::uint32_t count) {
    const Today t = today();
    p[0] = static_cast<unsigned char>(t.year - 1900);
    p[1] = static_cast<unsigned char>(t.month);
    p[2] = static_cast<unsigned char>(t.day);
    for (int i = 0; i < 4; ++i) p[3 + i] = static_cast<unsigned char>(count >> (8 * i));
}

std::string with_table_extension(const std::string& path) {
    std::string p = os::normalize_separators(path);
    if (!std::filesystem::path(p).has_extension()) p += ".DBF";
    return p;
}

// The monotonic clock in nanoseconds: the fine one, or the coarse one (the
// kernel's last tick, read from memory without the fine clock's cost).
std::int64_t monotonic_ns(clockid_t clock) {
    struct timespec t{};
    ::clock_gettime(clock, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::int64_t coarse_resolution_ns() {
    static const std::int64_t res = [] {
        struct timespec r{};
        if (::clock_getres(CLOCK_MONOTONIC_COARSE, &r) != 0) return std::int64_t(INT64_MAX);
        return std::int64_t(r.tv_sec) * 1000000000 + r.tv_nsec;
    }();
    return res;
}

// Records this process holds without their idle bytes for now: each was
// just locked or appended and is not being written, which the process's
// other opens of the table take from here. A thread of its own gives each
// its byte once it has waited kFreshIdle, whatever its holder does
// meanwhile, so that no other program's reader waits long enough to take
// the lock for one held for long (and then not wait for its write).
struct FreshRecord {
    const Table* table;
    int fd;
    std::uint64_t dev, ino;
    std::uint32_t recno;
    std::int64_t since_ns;  // locked or appended then (coarse monotonic clock)
    bool settled;           // its idle byte taken since
};
struct FreshHeld {
    std::mutex m;
    std::condition_variable wake;
    std::vector<FreshRecord> recs;
    std::atomic<bool> any{false};  // recs is not empty: a read without one takes no mutex
    bool running = false;          // the settling thread runs
    bool sleeping = false;         // and waits for a record
    std::atomic<std::int64_t> idle_ns{std::chrono::nanoseconds(Table::kFreshIdle).count()};
};
FreshHeld& fresh_held();

// Under the mutex.
void settle_record(FreshRecord& r) {
    if (r.settled) return;
    try_lock_range(r.fd, kIdleBase + r.recno, 1, LockKind::Exclusive);
    r.settled = true;
}

[[noreturn]] void settle_records() {
    FreshHeld& f = fresh_held();
    std::unique_lock<std::mutex> g(f.m);
    // Looks every kFreshIdle while records come and go; asleep after a
    // quiet second.
    int quiet = 0;
    const int kQuietTicks = int(std::chrono::seconds(1) / Table::kFreshIdle);
    for (;;) {
        if (!f.recs.empty()) {
            quiet = 0;
        } else if (++quiet > kQuietTicks) {
            f.sleeping = true;
            f.wake.wait(g, [&] { return !f.recs.empty(); });
            f.sleeping = false;
            quiet = 0;
        }
        const std::int64_t due = monotonic_ns(CLOCK_MONOTONIC_COARSE) - f.idle_ns.load();
        for (FreshRecord& r : f.recs)
            if (r.since_ns <= due) settle_record(r);
        f.wake.wait_for(g, Table::kFreshIdle);
    }
}

FreshHeld& fresh_held() {
    // Never destroyed: the settling thread uses it until the process ends.
    static FreshHeld* const f = [] {
        auto* h = new FreshHeld;
        // A child forked without exec has no settling thread and none of
        // the records: its opens share the parent's descriptors, and the
        // parent goes on writing those records.
        ::pthread_atfork([] { fresh_held().m.lock(); }, [] { fresh_held().m.unlock(); },
                         [] {
                             FreshHeld& c = fresh_held();
                             new (&c.wake) std::condition_variable;
                             c.recs.clear();
                             c.any = false;
                             c.running = false;
                             c.sleeping = false;
                             c.m.unlock();
                         });
        return h;
    }();
    return *f;
}

bool fresh_here(std::uint64_t dev, std::uint64_t ino, std::uint64_t lock_byte) {
    FreshHeld& f = fresh_held();
    if (!f.any.load()) return false;
    std::lock_guard<std::mutex> g(f.m);
    for (const FreshRecord& r : f.recs)
        if (r.dev == dev && r.ino == ino && kLockBase + r.recno == lock_byte) return true;
    return false;
}

bool same_file(int fd, const std::string& path) {
    struct stat a{}, b{};
    if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Table::~Table() {
    try {
        close();
    } catch (const Error&) {
        // Destructors cannot report; close() does.
    }
}

void Table::moved_to(const std::string& path) {
    path_ = path;
    file_.set_path(path);
    if (memo_) memo_->moved_to(memo_path_for(path));
}

std::string Table::memo_path_for(const std::string& dbf_path) {
    std::filesystem::path p(dbf_path);
    const std::string ext = p.extension().string();
    const bool lower = !ext.empty() && std::islower(static_cast<unsigned char>(ext.back()));
    p.replace_extension(lower ? ".dbt" : ".DBT");
    const std::string want = p.string();
    if (auto found = os::find_file(want)) return *found;
    return want;
}

Table::Opened Table::open(const std::string& path_in, const OpenOptions& options) {
    Opened out;
    const std::string asked = with_table_extension(path_in);
    const auto found = os::find_file(asked);
    if (!found) {
        out.status = OpenStatus::NotFound;
        out.reason = asked + ": file not found";
        return out;
    }
    const std::string path = *found;
    if (!settle_table_files(path, memo_path_for(path))) {
        out.status = OpenStatus::InUse;
        out.reason = path + ": the table's files are being replaced by another program";
        return out;
    }
    const bool exclusive = options.mode == OpenMode::Exclusive;
    // An exclusive lock needs a descriptor open for writing.
    const bool write_access = !options.read_only || exclusive;
    std::optional<File> file;
    for (int attempt = 0; attempt < 5 && !file; ++attempt) {
        std::string why;
        int code = 0;
        auto f = File::open(path, write_access ? File::Access::ReadWrite : File::Access::ReadOnly, &why, &code);
        if (!f) {
            out.status = !os::file_exists(path) ? OpenStatus::NotFound
                         : code == EROFS        ? OpenStatus::ReadOnlyDisk
                                                : OpenStatus::NoAccess;
            out.reason = path + ": " + why;
            return out;
        }
        const LockKind kind = exclusive ? LockKind::Exclusive : LockKind::Shared;
        if (!try_lock_range(f->fd(), kOpenLockOffset, 1, kind) || !try_whole_file_lock(f->fd(), kind)) {
            out.status = OpenStatus::InUse;
            out.reason = path + (exclusive ? ": the table is open in another program"
                                           : ": the table is held exclusively by another program");
            return out;
        }
        // A pack or zap elsewhere may have put a new file in place meanwhile.
        if (same_file(f->fd(), path)) file = std::move(f);
    }
    if (!file) {
        out.status = OpenStatus::InUse;
        out.reason = path + ": the table is being rewritten by another program";
        return out;
    }

    std::unique_ptr<Table> t(new Table());
    t->path_ = path;
    t->mode_ = options.mode;
    t->read_only_ = options.read_only;
    unsigned char prefix[dbf::kPrefixSize] = {};
    const std::size_t got = file->read_some_at(0, prefix, sizeof prefix);
    std::string head;
    if (got == sizeof prefix) {
        const std::size_t header_length = dbf::decode_header(prefix).header_length;
        head.resize(header_length);
        head.resize(file->read_some_at(0, head.data(), head.size()));
    } else {
        head.assign(reinterpret_cast<const char*>(prefix), got);
    }
    // The size is taken after the header was read: a program appending at the
    // same time writes its record before it raises the count, so the count read
    // first always fits the size read after it.
    const std::uint64_t size = file->size();
    t->layout_ = dbf::decode_layout(head, size, path);
    t->count_ = t->disk_count_ = t->layout_.header.record_count;
    t->file_ = std::move(*file);
    {
        struct stat st{};
        if (::fstat(t->file_.fd(), &st) == 0) {
            t->dev_ = std::uint64_t(st.st_dev);
            t->ino_ = std::uint64_t(st.st_ino);
        }
    }
    // The record count is read and raised at every shared append and read at
    // every look for other programs' appends: from memory, not a system call.
    if (!exclusive) {
        t->file_.map_head();
        t->stamped_reads_ = t->file_.stamped_before_written();
    }
    if (t->layout_.has_memo()) {
        const std::string memo_path = memo_path_for(path);
        if (!os::file_exists(memo_path)) throw Error(path, "its memo file " + memo_path + " is missing");
        t->memo_ = MemoFile::open(memo_path, !options.read_only, !exclusive);
    }
    out.table = std::move(t);
    out.status = OpenStatus::Ok;
    return out;
}

void Table::create(const std::string& path_in, const Structure& s) {
    std::string path = with_table_extension(path_in);
    if (auto e = check_structure(s)) throw Error(path, *e);
    if (auto existing = os::find_file(path)) path = *existing;
    // Replacing a table someone has open would pull it from under them.
    std::optional<File> old;
    if (os::file_exists(path)) {
        old = File::open(path, File::Access::ReadWrite);
        if (old && !(try_lock_range(old->fd(), kOpenLockOffset, 1, LockKind::Exclusive) &&
                     try_whole_file_lock(old->fd(), LockKind::Exclusive)))
            throw Error(path, "cannot create the table: it is open in another program");
    }
    bool memo = false;
    for (const auto& f : s) memo = memo || f.type == 'M';

    const Today t = today();
    std::string bytes = dbf::encode_layout(s, 0, t.year, t.month, t.day);
    bytes.push_back(dbf::kEofMark);

    // Both files go in together, so a crash never pairs the old table with the new memo file.
    FileSwitch sw(commit_mark_path(path));
    SideFile& dbf_side = sw.add(path, "create");
    dbf_side.file().write_at(0, bytes.data(), bytes.size());
    if (memo) MemoFile::write_empty(sw.add(memo_path_for(path), "create").file());
    sw.commit();
}

void Table::read_count_bytes(unsigned char* p) {
    if (file_.head_mapped()) file_.read_head(0, p, 8);
    else file_.read_at(0, p, 8);
}

void Table::write_head_bytes(std::uint64_t off, const unsigned char* p, std::size_t n) {
    if (file_.head_mapped()) file_.write_head(off, p, n);
    else file_.write_at(off, p, n);
}

std::uint32_t Table::refresh_count() {
    if (!shared()) return count_;
    unsigned char p[8];
    read_count_bytes(p);
    const std::uint32_t n = le::get32(p + 4);
    if (n != disk_count_) {
        const std::uint64_t need = layout_.header.header_length + std::uint64_t(n) * record_length();
        if (need > file_.size())
            throw Error(path_, "damaged table: " + std::to_string(n) + " records do not fit in the file");
        disk_count_ = count_ = n;
        drop_cache();
    }
    return count_;
}

void Table::read_record(std::uint32_t recno, char* buf) {
    std::memcpy(buf, record_at(recno), std::size_t(record_length()));
}

bool Table::block_serves(std::uint32_t recno, bool sequential) const {
    if (!(cache_count_ > 0 && recno >= cache_first_ && recno < cache_first_ + cache_count_)) return false;
    if (!shared()) return true;
    // Another program may have changed the record since the block was read:
    // only the next record of a run, and only for a short while.
    return sequential && monotonic_ns(cache_coarse_ ? CLOCK_MONOTONIC_COARSE : CLOCK_MONOTONIC) <= cache_until_ns_;
}

void Table::stamp_block() {
    // Read before the block is: a reader held up between its read and this
    // stamp would serve the block for longer than the age. The coarse clock
    // lags the time by less than its resolution, so a block stamped and
    // looked at by it is younger than the age while it reads no later than
    // age - resolution past the stamp.
    const std::int64_t age = std::chrono::duration_cast<std::chrono::nanoseconds>(block_age_).count();
    const std::int64_t res = coarse_resolution_ns();
    cache_coarse_ = res <= age;
    cache_until_ns_ = cache_coarse_ ? monotonic_ns(CLOCK_MONOTONIC_COARSE) + (age - res)
                                    : monotonic_ns(CLOCK_MONOTONIC) + age;
}

const char* Table::record_at(std::uint32_t recno) {
    const std::size_t len = std::size_t(record_length());
    if (recno == 0 || recno > count_) throw Error(path_, "record " + std::to_string(recno) + " is out of range");
    if (recno > disk_count_) return pending_.data() + std::size_t(recno - disk_count_ - 1) * len;
    const bool sequential = recno == last_read_ + 1;
    if (!block_serves(recno, sequential)) {
        // A sequential run reads ahead, twice as far at each refill up to the
        // block size; a jump, or a dropped block, starts again at one record,
        // so that a move that reads one record reads no more than that.
        std::uint32_t n = sequential ? std::min(readahead_, disk_count_ - recno + 1) : 1;
        const auto most =
            std::uint32_t(std::max<std::size_t>(1, (shared() ? kSharedBlockBytes : kReadAheadBytes) / len));
        readahead_ = std::min(sequential ? readahead_ * 2 : 2, most);
        const std::uint64_t at = layout_.header.header_length + std::uint64_t(recno - 1) * len;
        std::size_t bytes = std::size_t(n) * len;
        if (cache_.size() < bytes) cache_.resize(bytes);
        const bool settle = shared() && !file_locked_ && (n > 1 || locked_.count(recno) == 0);
        if (shared()) stamp_block();
        if (!settle) {
            file_.read_at(at, cache_.data(), bytes);
        } else {
            // The block a run reads next, when it goes on.
            const std::uint32_t after = recno + n;
            const std::uint32_t next = after <= disk_count_ ? std::min(readahead_, disk_count_ - after + 1) : 0;
            bool read = false;
            const bool once = bytes >= kStampedReadBytes && read_quiet(at, bytes, recno, n, next, read);
            if (!once && !read_checked(at, bytes, recno, n, read) && n > 1) {
                // Records of the block keep changing: the one asked for alone.
                n = 1;
                bytes = len;
                read_checked(at, bytes, recno, n, false);
            }
        }
        cache_first_ = recno;
        cache_count_ = n;
    }
    last_read_ = recno;
    return cache_.data() + std::size_t(recno - cache_first_) * len;
}

bool Table::read_quiet(std::uint64_t at, std::size_t bytes, std::uint32_t first, std::uint32_t n,
                       std::uint32_t next, bool& read) {
    // The rule and why it holds are in table.h (Reads): clock, lock test,
    // times, read, the next block's lock test, times; the order matters.
    read = false;
    if (!stamped_reads_) return false;
    File::ChangeStamp before;
    const bool covered = quiet_.on && first >= quiet_.first && first + n <= quiet_.first + quiet_.count;
    if (covered) {
        before = quiet_.stamp;  // seen after quiet_'s range was found free, the clock read before both
    } else {
        quiet_.on = false;
        struct timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        const std::int64_t now_ns = std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
        // The next block's records with this one's, so that it can start from this block's last look.
        if (!range_is_free(file_.fd(), kLockBase + first, std::uint64_t(n) + next, LockKind::Shared)) return false;
        forget_long_held(first, n + next);
        before = file_.change_stamp();
        // A time of whole seconds may come from a file system that keeps no finer ones.
        const std::int64_t margin = std::chrono::nanoseconds(kQuietMargin).count();
        if (before.modified % 1000000000 == 0 || now_ns - before.modified <= margin) return false;
        quiet_ = {true, first, n + next, before};
    }
    file_.read_at(at, cache_.data(), bytes);
    read = true;
    // The range of the next block is found free before the times are looked
    // at again, so that this look is the next block's first one.
    const std::uint32_t after = first + n;
    const bool next_covered = next > 0 && after >= quiet_.first && after + next <= quiet_.first + quiet_.count;
    bool keep = next_covered;
    if (next > 0 && !next_covered)
        keep = range_is_free(file_.fd(), kLockBase + after, next, LockKind::Shared);
    const File::ChangeStamp then = file_.change_stamp();
    if (!(then == before)) {
        quiet_.on = false;
        return false;
    }
    if (keep && !next_covered) {
        quiet_.first = after;
        quiet_.count = next;
    }
    quiet_.on = keep;
    return true;
}

namespace {

// Lock offsets of other programs' locks that were held through a whole wait,
// per file (device, inode), for every open of it in this process.
struct LongHeld {
    std::mutex m;
    std::set<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>> held;
    std::atomic<bool> any{false};  // held is not empty: a read without one takes no mutex
};
LongHeld& long_held() {
    static LongHeld l;
    return l;
}

}  // namespace

bool Table::read_checked(std::uint64_t at, std::size_t bytes, std::uint32_t first, std::uint32_t n, bool have_first) {
    // One file read and another program's write of the same bytes are not
    // atomic with each other: a read may see part of a record old and part
    // new. Every writer writes a record only under its lock (or the file
    // lock): when the lock test between two reads finds no write of a record
    // under way, the second read starts after every write that the first one
    // may have overlapped had ended, and the two agree only when neither saw
    // a write half done.
    if (settle_.size() < bytes) settle_.resize(bytes);
    for (int i = 0; i <= kSettleReads; ++i) {
        if (!have_first) file_.read_at(at, cache_.data(), bytes);
        have_first = true;
        if (!no_write_under_way(first, n)) {
            // Waited for a write: read again, and count the block's age from now.
            have_first = false;
            stamp_block();
            continue;
        }
        file_.read_at(at, settle_.data(), bytes);
        if (std::memcmp(cache_.data(), settle_.data(), bytes) == 0) return true;
        std::memcpy(cache_.data(), settle_.data(), bytes);
    }
    return false;
}

Table::Writes Table::writes_now(std::uint32_t first, std::uint32_t n, std::uint64_t& busy) const {
    // The record lock bytes of the range, split around each write lock found
    // in it: a record under a lock counts as not being written when its idle
    // byte is held too (a lock of this engine between its writes).
    Writes state = Writes::None;
    std::uint64_t todo[2 * 64][2];
    int top = 0;
    todo[top][0] = kLockBase + first;
    todo[top][1] = kLockBase + first + n;
    ++top;
    while (top > 0) {
        --top;
        const std::uint64_t a = todo[top][0], b = todo[top][1];
        const auto held = held_lock(file_.fd(), a, b - a, LockKind::Shared);
        if (!held) continue;
        const std::uint64_t from = std::max(a, held->off);
        const std::uint64_t to = held->len == 0 ? b : std::min(b, held->off + held->len);
        if (from >= to) return busy = a, Writes::Maybe;  // a test that failed
        for (std::uint64_t at = from; at < to;) {
            if (fresh_here(dev_, ino_, at)) {
                ++at;
                continue;
            }
            const auto idle = held_lock(file_.fd(), kIdleBase + (at - kLockBase), 1, LockKind::Exclusive);
            // Only a lock inside the idle bytes is such a mark (not one over the whole file).
            if (!idle || idle->len == 0 || idle->off < kIdleBase || idle->off + idle->len > kIdleBase + kLockBase)
                return busy = held->off, Writes::Maybe;
            at = std::max(at + 1, kLockBase + (idle->off + idle->len - kIdleBase));
        }
        state = Writes::NoneHeld;
        if (top + 2 > int(sizeof todo / sizeof todo[0])) return busy = held->off, Writes::Maybe;
        if (a < from) {
            todo[top][0] = a;
            todo[top][1] = from;
            ++top;
        }
        if (to < b) {
            todo[top][0] = to;
            todo[top][1] = b;
            ++top;
        }
    }
    return state;
}

bool Table::no_write_under_way(std::uint32_t first, std::uint32_t n) {
    std::uint64_t busy = 0;
    Writes w = writes_now(first, n, busy);
    // No other program's lock without an idle byte in the range: none of those known is held still.
    if (w != Writes::Maybe) {
        forget_long_held(first, n);
        return true;
    }
    LongHeld& lh = long_held();
    {
        // Held through a whole wait before: a program holding a record, not
        // one in the middle of a write; not waited for again while it stays.
        std::lock_guard<std::mutex> g(lh.m);
        if (lh.any && lh.held.count({dev_, ino_, busy})) return true;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + kWriterWait;
    // A write of ours ends a few system calls later: tested again at once for
    // a short while (a sleeper takes longer than that to wake), then after sleeps.
    const auto eager_until = start + kWriterEager;
    auto pause = std::chrono::microseconds(20);
    for (auto now = start; now < deadline; now = std::chrono::steady_clock::now()) {
        if (now < eager_until) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::microseconds(500));
        }
        w = writes_now(first, n, busy);
        if (w != Writes::Maybe) {
            forget_long_held(first, n);
            return false;
        }
    }
    std::lock_guard<std::mutex> g(lh.m);
    lh.held.insert({dev_, ino_, busy});
    lh.any = true;
    return true;
}

void Table::forget_long_held(std::uint32_t first, std::uint64_t n) {
    LongHeld& lh = long_held();
    if (!lh.any) return;
    std::lock_guard<std::mutex> g(lh.m);
    const std::uint64_t from = kLockBase + first;
    lh.held.erase(lh.held.lower_bound({dev_, ino_, from}), lh.held.lower_bound({dev_, ino_, from + n}));
    // A file lock found gone: its offset is the append byte's.
    lh.held.erase({dev_, ino_, kLockBase});
    lh.any = !lh.held.empty();
}

void Table::require_writable() const {
    if (read_only_) throw Error(path_, "the table is open read-only");
    if (!file_.is_open()) throw Error(path_, "the table is closed");
}

bool Table::may_write(std::uint32_t recno) const {
    return !shared() || file_locked_ || locked_.count(recno) > 0;
}

void Table::write_record(std::uint32_t recno, const char* buf) {
    require_writable();
    if (recno == 0 || recno > count_) throw Error(path_, "record " + std::to_string(recno) + " is out of range");
    if (!may_write(recno)) throw LockError(path_, "record " + std::to_string(recno) + " is not locked");
    const std::size_t len = std::size_t(record_length());
    if (recno > disk_count_) {
        std::memcpy(pending_.data() + std::size_t(recno - disk_count_ - 1) * len, buf, len);
    } else {
        {
            IdleGap gap(*this, recno, recno);
            file_.write_at(layout_.header.header_length + std::uint64_t(recno - 1) * len, buf, len);
        }
        // A shared open reads from the file again after a write.
        if (shared()) drop_cache();
        else if (cache_count_ > 0 && recno >= cache_first_ && recno < cache_first_ + cache_count_)
            std::memcpy(cache_.data() + std::size_t(recno - cache_first_) * len, buf, len);
    }
    modified_ = true;
}

std::uint32_t Table::append(const char* buf, const Changed* previous, bool* previous_written) {
    require_writable();
    if (previous_written) *previous_written = false;
    const std::size_t len = std::size_t(record_length());
    if (!shared() && previous) {
        write_record(previous->recno, previous->bytes);
        if (previous_written) *previous_written = true;
    }
    if (!shared()) {
        if (pending_.capacity() < kAppendBufferBytes + len + 1) pending_.reserve(kAppendBufferBytes + len + 1);
        pending_.append(buf, len);
        ++count_;
        modified_ = true;
        if (pending_.size() >= kAppendBufferBytes) flush();
        return count_;
    }
    // Under a file lock of our own the append byte is ours already; taking and
    // dropping it again would cut a hole in the file lock.
    const bool own_lock = !file_locked_;
    // The append byte is also the first byte of the file lock: a file lock
    // stays as long as its holder likes, so only another append is waited
    // for. The kernel reports another program's append byte and its lock of
    // record 1 as one range, so the file lock is told by its last byte.
    const auto file_lock_held = [fd = file_.fd()] {
        return !range_is_free(fd, kLockBase + kLockBase - 1, 1, LockKind::Exclusive);
    };
    if (own_lock && !take_lock_within(file_.fd(), kLockBase, 1, LockKind::Exclusive, lock_wait_, file_lock_held))
        return 0;
    AppendLockRelease unlock{file_.fd(), own_lock};

    unsigned char p[8];
    read_count_bytes(p);
    const std::uint32_t n = le::get32(p + 4);
    const std::uint64_t at = layout_.header.header_length + std::uint64_t(n) * len;
    // The file was seen to hold the records we counted last; only a count
    // raised elsewhere needs the size looked at.
    if (n != disk_count_ && at > file_.size())
        throw Error(path_, "damaged table: " + std::to_string(n) + " records do not fit in the file");
    // The new record's lock first: another program's file lock refuses the append.
    const std::uint32_t recno = n + 1;
    struct RecordLock {
        int fd;
        std::uint64_t off;
        bool on;
        ~RecordLock() {
            if (on) unlock_range(fd, off, 1);
        }
    } record_lock{file_.fd(), kLockBase + recno, false};
    if (!file_locked_ && !locked_.count(recno)) {
        if (!try_lock_range(file_.fd(), kLockBase + recno, 1, LockKind::Exclusive)) return 0;
        record_lock.on = true;
    }
    // A changed record just before the new one goes in the same write.
    std::uint64_t start = at;
    append_buf_.clear();
    if (previous) {
        if (previous->recno == n && n > 0 && may_write(n)) {
            append_buf_.assign(previous->bytes, len);
            start = at - len;
        } else {
            write_record(previous->recno, previous->bytes);
            if (previous_written) *previous_written = true;
        }
    }
    append_buf_.append(buf, len);
    append_buf_.push_back(dbf::kEofMark);
    if (file_locked_) {
        // The record before (when it goes in this write) and the new one are being written.
        IdleGap gap(*this, start == at ? recno : n, recno);
        file_.write_at(start, append_buf_.data(), append_buf_.size());
    } else {
        // Every record lock but the new record's goes at the end: their idle
        // bytes go now (the record before may be in this write), and come
        // back when the write fails.
        struct Back {
            Table& t;
            bool on;
            ~Back() {
                if (!on) return;
                for (auto r : t.locked_) try_lock_range(t.file_.fd(), kIdleBase + r, 1, LockKind::Exclusive);
                t.idle_off_.clear();
            }
        } back{*this, false};
        // A record still without its byte is written now or let go below.
        end_fresh();
        for (const auto r : locked_) back.on = back.on || !idle_off_.count(r);
        if (back.on) unlock_range(file_.fd(), kIdleBase, kLockBase);
        file_.write_at(start, append_buf_.data(), append_buf_.size());
        back.on = false;
    }
    if (start != at) {
        if (previous_written) *previous_written = true;
        modified_ = true;
        if (cache_count_ > 0 && n >= cache_first_ && n < cache_first_ + cache_count_)
            std::memcpy(cache_.data() + std::size_t(n - cache_first_) * len, previous->bytes, len);
    }
    unsigned char dc[7];
    encode_date_count(dc, n + 1);
    try {
        write_head_bytes(1, dc, sizeof dc);
    } catch (const Error&) {
        // The header still counts n records; put the end mark back where it belongs.
        try {
            const char eof = dbf::kEofMark;
            file_.write_at(at, &eof, 1);
        } catch (const Error&) {
        }
        throw;
    }
    disk_count_ = count_ = recno;
    // A table that has just grown past the head's size gets it mapped now.
    if (!file_.head_mapped() && !head_map_tried_ && start + append_buf_.size() >= File::kHeadBytes) {
        head_map_tried_ = true;
        file_.map_head();
    }
    unlock.on = false;
    record_lock.on = false;
    if (own_lock) {
        // xBase's append leaves the new record locked, and only that one: one
        // call releases the append byte with every other record lock (all
        // below the new record).
        unlock_range(file_.fd(), kLockBase, recno);
        for (auto r : std::set<std::uint32_t>(locked_))
            if (r > recno) unlock_range(file_.fd(), kLockBase + r, 1);
        locked_.clear();
        idle_off_.clear();
        locked_.insert(recno);
        // Not being written: the append wrote it whole.
        mark_fresh(recno);
    }
    drop_cache();
    return count_;
}

bool Table::take_back(std::uint32_t recno) {
    if (!file_.is_open() || read_only_ || recno == 0 || recno != count_) return false;
    const std::size_t len = std::size_t(record_length());
    const std::uint64_t at = layout_.header.header_length + std::uint64_t(recno - 1) * len;
    const auto end_mark = [&] {
        try {
            const char eof = dbf::kEofMark;
            file_.write_at(at, &eof, 1);
        } catch (const Error&) {
            // The header no longer counts the record; the mark is a nicety.
        }
    };
    if (!shared()) {
        if (recno > disk_count_) {
            pending_.resize(pending_.size() - len);
            --count_;
            return true;
        }
        const std::uint32_t before = disk_count_;
        disk_count_ = recno - 1;
        try {
            write_header_fields(true);
        } catch (const Error&) {
            disk_count_ = before;
            return false;
        }
        count_ = disk_count_;
        end_mark();
        drop_cache();
        return true;
    }
    if (!file_locked_ && !locked_.count(recno)) return false;
    const bool own_lock = !file_locked_;
    if (own_lock && !take_lock_within(file_.fd(), kLockBase, 1, LockKind::Exclusive, lock_wait_)) return false;
    AppendLockRelease unlock{file_.fd(), own_lock};
    unsigned char p[8];
    read_count_bytes(p);
    // Another program's record after it: it stays.
    if (le::get32(p + 4) != recno) return false;
    fresh_ends(recno);
    unsigned char dc[7];
    encode_date_count(dc, recno - 1);
    try {
        write_head_bytes(1, dc, sizeof dc);
    } catch (const Error&) {
        return false;
    }
    disk_count_ = count_ = recno - 1;
    end_mark();
    if (own_lock) {
        locked_.erase(recno);
        if (!idle_off_.erase(recno)) unlock_range(file_.fd(), kIdleBase + recno, 1);
        unlock_range(file_.fd(), kLockBase + recno, 1);
    }
    drop_cache();
    return true;
}

void Table::write_header_fields(bool with_count) {
    unsigned char dc[7];
    encode_date_count(dc, disk_count_);
    write_head_bytes(1, dc, with_count ? 7 : 3);
}

void Table::flush() {
    if (!file_.is_open() || read_only_) return;
    if (!pending_.empty()) {
        const std::size_t len = std::size_t(record_length());
        const std::uint64_t at = layout_.header.header_length + std::uint64_t(disk_count_) * len;
        const std::uint32_t target = count_;
        try {
            pending_.push_back(dbf::kEofMark);
            file_.write_at(at, pending_.data(), pending_.size());
            const std::uint32_t before = disk_count_;
            disk_count_ = target;
            try {
                write_header_fields(true);
            } catch (const Error&) {
                disk_count_ = before;
                throw;
            }
        } catch (const Error&) {
            // The header still counts the records it counted; those appends are lost.
            pending_.clear();
            count_ = disk_count_;
            try {
                const char eof = dbf::kEofMark;
                file_.write_at(layout_.header.header_length + std::uint64_t(disk_count_) * len, &eof, 1);
            } catch (const Error&) {
            }
            modified_ = false;
            throw;
        }
        pending_.clear();
        modified_ = false;
        return;
    }
    if (modified_) {
        write_header_fields(!shared());
        modified_ = false;
    }
}

void Table::commit() {
    flush();
    if (!file_.is_open() || read_only_) return;
    // A memo's blocks before the records that point to them.
    if (memo_) memo_->sync();
    file_.sync_written();
}

void Table::mark_fresh(std::uint32_t recno) {
    // One record at a time goes without its idle byte.
    settle_fresh();
    idle_off_.insert(recno);
    fresh_ = recno;
    FreshHeld& f = fresh_held();
    std::lock_guard<std::mutex> g(f.m);
    f.recs.push_back({this, file_.fd(), dev_, ino_, recno, monotonic_ns(CLOCK_MONOTONIC_COARSE), false});
    f.any = true;
    if (!f.running) {
        std::thread(settle_records).detach();
        f.running = true;
    } else if (f.sleeping) {
        f.wake.notify_one();
    }
}

void Table::end_fresh() {
    if (!fresh_) return;
    FreshHeld& f = fresh_held();
    std::lock_guard<std::mutex> g(f.m);
    for (auto it = f.recs.begin(); it != f.recs.end(); ++it) {
        if (it->table == this) {
            // Its byte taken meanwhile: let go with the others.
            if (it->settled) idle_off_.erase(fresh_);
            f.recs.erase(it);
            break;
        }
    }
    f.any = !f.recs.empty();
    fresh_ = 0;
}

void Table::settle_fresh() {
    if (!fresh_) return;
    {
        // The byte first: a reader of this process sees one of the two marks.
        FreshHeld& f = fresh_held();
        std::lock_guard<std::mutex> g(f.m);
        for (FreshRecord& r : f.recs)
            if (r.table == this) settle_record(r);
    }
    end_fresh();
}

namespace testing {
void set_fresh_idle(std::chrono::nanoseconds wait) { fresh_held().idle_ns = wait.count(); }
}  // namespace testing

void settle_idle_marks() {
    FreshHeld& f = fresh_held();
    if (!f.any.load()) return;
    std::lock_guard<std::mutex> g(f.m);
    for (FreshRecord& r : f.recs) settle_record(r);
}

bool Table::lock_record(std::uint32_t recno) {
    if (!shared() || file_locked_ || locked_.count(recno)) return true;
    if (!try_lock_range(file_.fd(), kLockBase + recno, 1, LockKind::Exclusive)) return false;
    // Held, not being written: readers need not wait for it (its idle byte
    // comes later, as a record just appended gets its own).
    locked_.insert(recno);
    mark_fresh(recno);
    testing::record_locked(file_.path(), recno);
    drop_cache();  // the record is read again now that nobody else can change it
    return true;
}

void Table::unlock_record(std::uint32_t recno) {
    if (!shared() || file_locked_) return;
    if (locked_.erase(recno)) {
        fresh_ends(recno);
        if (!idle_off_.erase(recno)) unlock_range(file_.fd(), kIdleBase + recno, 1);
        unlock_range(file_.fd(), kLockBase + recno, 1);
    }
}

bool Table::lock_file() {
    if (!shared() || file_locked_) return true;
    unlock_all();
    if (!try_lock_range(file_.fd(), kLockBase, kLockBase, LockKind::Exclusive)) return false;
    try_lock_range(file_.fd(), kIdleBase, kLockBase, LockKind::Exclusive);
    file_locked_ = true;
    drop_cache();
    return true;
}

void Table::unlock_all() {
    end_fresh();
    if (!file_.is_open()) return;
    // No call for idle bytes when those of every record held are off already.
    std::size_t idle_held = 0;
    for (const auto r : locked_) idle_held += idle_off_.count(r) ? 0 : 1;
    idle_off_.clear();
    if (file_locked_ || idle_held > 0) unlock_range(file_.fd(), kIdleBase, kLockBase);
    if (file_locked_) {
        unlock_range(file_.fd(), kLockBase, kLockBase);
        file_locked_ = false;
    }
    for (auto r : locked_) unlock_range(file_.fd(), kLockBase + r, 1);
    locked_.clear();
}

void Table::set_lock_wait(std::chrono::milliseconds wait) {
    lock_wait_ = wait;
    if (memo_) memo_->set_lock_wait(wait);
}

void Table::lock_new_side(SideFile& side) const {
    // Nobody may open the new file before we hold it, once it has the table's
    // name: the side file's own lock is the exclusive open lock, and the flock.
    if (!try_whole_file_lock(side.file().fd(), LockKind::Exclusive)) throw Error(path_, "cannot lock the new copy");
}

void Table::replace_with(File side, std::uint32_t count) {
    side.set_path(path_);
    file_ = std::move(side);  // the old descriptor closes; the new one holds the exclusive open lock
    count_ = disk_count_ = count;
    layout_.header.record_count = count;
    pending_.clear();
    drop_cache();
    last_read_ = 0;
    modified_ = false;
}

void Table::pack(const RewriteExtras& extras) {
    require_writable();
    if (shared()) throw Error(path_, "pack needs the table open exclusively");
    flush();
    const std::size_t len = std::size_t(record_length());
    const std::uint64_t header_length = layout_.header.header_length;
    FileSwitch sw(commit_mark_path(path_));
    SideFile& side = sw.add(path_, "pack");
    lock_new_side(side);
    File& out_file = side.file();

    std::string header(header_length, '\0');
    file_.read_at(0, header.data(), header.size());
    out_file.write_at(0, header.data(), header.size());

    const std::size_t per_chunk = std::max<std::size_t>(1, kCopyChunkBytes / len);
    std::vector<char> in(per_chunk * len);
    std::string out;
    out.reserve(in.size() + 1);
    std::uint64_t write_at = header_length;
    std::uint32_t kept = 0;
    for (std::uint32_t first = 1; first <= disk_count_;) {
        const std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(per_chunk), disk_count_ - first + 1);
        file_.read_at(header_length + std::uint64_t(first - 1) * len, in.data(), std::size_t(n) * len);
        out.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            const char* rec = in.data() + std::size_t(i) * len;
            if (rec[0] == dbf::kDeletedFlag) continue;
            out.append(rec, len);
            ++kept;
        }
        if (!out.empty()) {
            out_file.write_at(write_at, out.data(), out.size());
            write_at += out.size();
        }
        first += n;
    }
    const char eof = dbf::kEofMark;
    out_file.write_at(write_at, &eof, 1);
    unsigned char dc[7];
    encode_date_count(dc, kept);
    out_file.write_at(1, dc, sizeof dc);
    if (extras) {
        RewriteSource src;
        src.count = kept;
        src.read = [&](std::uint32_t recno, char* buf) {
            out_file.read_at(header_length + std::uint64_t(recno - 1) * len, buf, len);
        };
        extras(src, sw);
    }
    sw.commit();
    replace_with(side.take(), kept);
}

void Table::zap(const RewriteExtras& extras) {
    require_writable();
    if (shared()) throw Error(path_, "zap needs the table open exclusively");
    pending_.clear();
    count_ = disk_count_;
    const std::uint64_t header_length = layout_.header.header_length;
    FileSwitch sw(commit_mark_path(path_));
    SideFile& side = sw.add(path_, "zap");
    lock_new_side(side);
    std::string header(header_length, '\0');
    file_.read_at(0, header.data(), header.size());
    header.push_back(dbf::kEofMark);
    encode_date_count(reinterpret_cast<unsigned char*>(header.data()) + 1, 0);
    side.file().write_at(0, header.data(), header.size());
    SideFile* memo_side = nullptr;
    if (memo_) {
        memo_side = &sw.add(memo_->path(), "zap");
        MemoFile::write_empty(memo_side->file());
    }
    if (extras) {
        RewriteSource src;
        src.read = [](std::uint32_t, char*) {};
        extras(src, sw);
    }
    sw.commit();
    replace_with(side.take(), 0);
    if (memo_side) memo_->adopt(memo_side->take());
}

void Table::close() {
    end_fresh();
    if (!file_.is_open()) return;
    struct Closer {
        Table* t;
        ~Closer() {
            t->unlock_all();
            t->file_.close();
            if (t->memo_) t->memo_->close();
            t->memo_.reset();
        }
    } closer{this};
    flush();
}

}  // namespace xbase
