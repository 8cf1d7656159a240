#include "ops/undo.h"

#include <algorithm>
#include <string>

#include "platform/xbase/error.h"

namespace ops {

void UndoList::appending(xbase::WorkArea& table) {
    steps_.push_back({Step::Kind::Appended, &table, table.reccount() + 1, {}});
}

void UndoList::deleting(xbase::WorkArea& table, std::uint32_t recno) {
    steps_.push_back({Step::Kind::Deleted, &table, recno, {}});
}

void UndoList::replacing(xbase::WorkArea& table, std::uint32_t recno) {
    std::string stored(std::size_t(table.table().record_length()), ' ');
    table.table().read_record(recno, stored.data());
    steps_.push_back({Step::Kind::Replaced, &table, recno, std::move(stored)});
}

namespace {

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
    steps_.clear();
    return whole;
}

}  // namespace ops
