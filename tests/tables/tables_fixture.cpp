/*
 * Gives table tests a controlled session and dialog setup, plus ways to check results. The fixture
 * brackets each test, while the free functions work without its state: one isolates code in a
 * child process, and two read a table from disk so that an index walk can be compared with an
 * independent sort.
 */
#include "tables_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/os/files.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/structure_engine.h"

namespace tabtest {

void TablesTest::SetUp() {
    FoldersTest::SetUp();
    session::session().object.MAG = "01";
    ui_ = std::make_unique<dialogs::TestUi>();
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
}

void TablesTest::TearDown() {
    xbase::close_all();
    tables::testing::set_conversion_hook({});
    // The scope was built on *ui_, so it must go before the object it refers to.
    scoped_.reset();
    ui_.reset();
    FoldersTest::TearDown();
}

bool TablesTest::has(const std::string& name) const { return os::file_exists(data(name)); }

std::vector<std::string> TablesTest::boxes() const {
    std::vector<std::string> out;
    for (const auto& b : ui_->boxes()) {
        // Wait boxes are left out, so expected lists hold just the other kinds.
        if (b.kind == dialogs::BoxKind::Wait) continue;
        std::string s = b.title;
        for (const auto& l : b.lines) s += "|" + l;
        out.push_back(s);
    }
    return out;
}

int run_child(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int st = 0;
    if (::waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
    return WEXITSTATUS(st);
}

std::vector<std::uint32_t> index_order(const std::string& ntx, const std::string& dbf) {
    xbase::UseResult r;
    auto a = xbase::WorkArea::open_detached(dbf, {}, r);
    if (!a) return {};
    auto idx = xbase::NtxIndex::open(ntx, a->structure(), false);
    std::vector<std::uint32_t> out;
    // Record number 0 marks the end of the walk.
    for (std::uint32_t n = idx.first(); n != 0; n = idx.next()) out.push_back(n);
    return out;
}

std::vector<std::uint32_t> sorted_order(const std::string& dbf, const std::string& key_field) {
    xbase::UseResult r;
    auto a = xbase::WorkArea::open_detached(dbf, {}, r);
    if (!a) return {};
    const auto s = a->structure();
    const int k = a->field_index(key_field);
    std::vector<std::pair<std::string, std::uint32_t>> keys;
    std::vector<char> buf(std::size_t(a->table().record_length()));
    const int offset = a->table().offsets()[std::size_t(k)];
    for (std::uint32_t n = 1; n <= a->reccount(); ++n) {
        a->table().read_record(n, buf.data());
        keys.emplace_back(std::string(buf.data() + offset, std::size_t(s[std::size_t(k)].length)), n);
    }
    // Pairs compare by key bytes, then number: (B,1), (A,2), (A,3) gives 2, 3, 1.
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint32_t> out;
    for (const auto& p : keys) out.push_back(p.second);
    return out;
}

}  // namespace tabtest
