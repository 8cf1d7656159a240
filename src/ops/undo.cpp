#include "ops/undo.h"

#include <algorithm>
#include <string>

#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"

namespace ops {

void UndoList::appending(xbase::WorkArea& table) {
    Step s{Step::Kind::Appended, &table, table.reccount() + 1, {}, nullptr, 0};
    if (table.shared()) {
        auto written = std::make_shared<Written>();
        const std::string path = table.table().path();
        const std::uint32_t first = s.recno;
        const std::size_t len = std::size_t(table.table().record_length());
        auto header = std::make_shared<std::uint64_t>(0);
        s.watch = xbase::add_write_watch(
            [written, path, first, len, header](const xbase::File& f, std::uint64_t off, const char* bytes, std::size_t n) {
                if (f.path() != path || len == 0) return;
                if (*header == 0) {
                    unsigned char prefix[12];
                    if (f.read_some_at(0, prefix, sizeof prefix) != sizeof prefix) return;
                    *header = std::uint64_t(prefix[8] | (prefix[9] << 8));
                }
                const std::uint64_t h = *header;
                if (off + n <= h) return;
                for (std::uint64_t k = off <= h ? 0 : (off - h + len - 1) / len; h + (k + 1) * len <= off + n; ++k) {
                    const std::uint32_t recno = std::uint32_t(k + 1);
                    if (recno < first) continue;
                    std::vector<std::string>& versions = (*written)[recno];
                    std::string record(bytes + (h + k * len - off), len);
                    if (std::find(versions.begin(), versions.end(), record) == versions.end())
                        versions.push_back(std::move(record));
                }
            });
        s.written = std::move(written);
    }
    steps_.push_back(std::move(s));
}

void UndoList::deleting(xbase::WorkArea& table, std::uint32_t recno) {
    steps_.push_back({Step::Kind::Deleted, &table, recno, {}, nullptr, 0});
}

void UndoList::forget() noexcept {
    for (const Step& s : steps_)
        if (s.watch != 0) xbase::remove_write_watch(s.watch);
    steps_.clear();
}

void UndoList::commit() noexcept { forget(); }

void UndoList::replacing(xbase::WorkArea& table, std::uint32_t recno) {
    std::string stored(std::size_t(table.table().record_length()), ' ');
    table.table().read_record(recno, stored.data());
    steps_.push_back({Step::Kind::Replaced, &table, recno, std::move(stored), nullptr, 0});
}

namespace {

// Whether the current record is one of the versions this process wrote into
// it: every field as written or blank (a write that did not get through).
bool written_here(xbase::WorkArea& t, const std::vector<std::string>& versions) {
    const std::vector<int>& at = t.table().offsets();
    for (const std::string& v : versions) {
        bool same = v.size() == std::size_t(t.table().record_length());
        for (int i = 0; same && i < t.field_count(); ++i) {
            const std::string_view now = t.raw(i);
            const std::string_view was(v.data() + at[std::size_t(i)], std::size_t(t.structure()[std::size_t(i)].length));
            same = now == was || text::trim(now).empty();
        }
        if (same) return true;
    }
    return false;
}

// A table held exclusive is taken back with its indexes closed (a failed
// write may have left one that refuses changes), and they are rebuilt after.
struct Touched {
    xbase::WorkArea* table;
    std::vector<std::string> indexes;
    int order = 0;
    bool dropped = false;
};

}  // namespace

bool UndoList::undo() noexcept {
    bool whole = true;
    std::vector<Touched> touched;
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        xbase::WorkArea* t = it->table;
        if (std::any_of(touched.begin(), touched.end(), [&](const Touched& x) { return x.table == t; })) continue;
        Touched x{t, {}, t->order(), false};
        if (!t->shared()) {
            for (int i = 1; i <= t->index_count(); ++i) x.indexes.push_back(t->index(i).path());
            try {
                t->clear_indexes();
            } catch (const xbase::Error&) {
                whole = false;
            }
        }
        touched.push_back(std::move(x));
    }
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        xbase::WorkArea& t = *it->table;
        try {
            if (it->kind == Step::Kind::Deleted) {
                t.go_to(it->recno);
                if (t.eof() || (t.shared() && !t.lock_record(it->recno))) {
                    whole = false;
                    continue;
                }
                t.recall();
            } else if (it->kind == Step::Kind::Replaced) {
                t.go_to(it->recno);
                if (t.eof() || (t.shared() && !t.lock_record(it->recno))) {
                    whole = false;
                    continue;
                }
                const std::vector<int>& at = t.table().offsets();
                for (int i = 0; i < t.field_count(); ++i) {
                    const std::string_view was(it->stored.data() + at[std::size_t(i)],
                                               std::size_t(t.structure()[std::size_t(i)].length));
                    if (t.raw(i) != was) t.put_back_raw(i, was);
                }
                t.commit();
            } else {
                const std::uint32_t last = t.reccount();
                for (std::uint32_t r = it->recno; r <= last; ++r) {
                    t.go_to(r);
                    if (t.eof()) break;
                    if (it->written) {
                        // Another program's record, or one it wrote over since: not ours to take.
                        const auto mine = it->written->find(r);
                        if (t.deleted() || mine == it->written->end() || !written_here(t, mine->second)) continue;
                    }
                    if (t.shared() && !t.lock_record(r)) {
                        whole = false;
                        continue;
                    }
                    t.delete_record();
                    for (Touched& x : touched)
                        if (x.table == &t) x.dropped = true;
                }
            }
        } catch (const xbase::Error&) {
            whole = false;
        }
    }
    for (Touched& x : touched) {
        xbase::WorkArea& t = *x.table;
        try {
            if (t.shared()) {
                t.unlock();
                t.commit();
                continue;
            }
            t.commit();
            if (x.dropped) t.pack();
            if (!x.indexes.empty()) {
                t.add_indexes(x.indexes);
                t.reindex();
                t.set_order(x.order);
            }
        } catch (const xbase::Error&) {
            whole = false;
        }
    }
    forget();
    return whole;
}

}  // namespace ops
