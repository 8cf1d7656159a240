/*
 * Opens the tables of one operation as a unit and closes them as one. SetOpener::open puts each
 * area into a local TableSet as soon as it is open, so a refused table or an exception can release
 * what was opened so far; only a complete set is moved into the result. use() selects the area it
 * opens, so the caller's number is taken first and selected again on both the good and the failing
 * ways out. Closing runs from the last table to the first and then restores the selection once.
 */
#include "platform/xbase/table_set.h"

#include <utility>

#include "platform/os/files.h"
#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"

namespace xbase {

// The source is left empty and without a number to restore, so its destructor closes nothing and
// selects nothing.
TableSet::TableSet(TableSet&& other) noexcept
    : areas_(std::move(other.areas_)), restore_(std::exchange(other.restore_, std::nullopt)) {
    other.areas_.clear();
}

TableSet& TableSet::operator=(TableSet&& other) noexcept {
    if (this != &other) {
        release();
        areas_ = std::move(other.areas_);
        other.areas_.clear();
        restore_ = std::exchange(other.restore_, std::nullopt);
    }
    return *this;
}

TableSet::~TableSet() { release(); }

WorkArea& TableSet::operator[](std::size_t i) const {
    if (i >= areas_.size() || !areas_[i]) throw Error({}, "no such table in the set");
    return *areas_[i];
}

void TableSet::release() noexcept {
    while (!areas_.empty()) {
        areas_.back().reset();
        areas_.pop_back();
    }
    if (restore_) select(*std::exchange(restore_, std::nullopt));
}

// A failed close does not stop the loop: the first error is kept and rethrown only after the other
// tables are closed and the selection is restored.
void TableSet::close() {
    FirstError first;
    while (!areas_.empty()) {
        try {
            areas_.back().close();
        } catch (const Error&) {
            first.keep();
        }
        areas_.pop_back();
    }
    if (restore_) select(*std::exchange(restore_, std::nullopt));
    first.rethrow();
}

std::string table_name(const TableSpec& wanted) {
    if (!wanted.name.empty()) return wanted.name;
    // Without a name the part after the last slash serves, extension included: data/stock.dbf
    // gives stock.dbf.
    const auto slash = wanted.path.find_last_of("/\\");
    return slash == std::string::npos ? wanted.path : wanted.path.substr(slash + 1);
}

namespace {

void open_indexes(WorkArea& area, const TableSpec& wanted) {
    for (const IndexSpec& ix : wanted.indexes) {
        const auto found = os::find_file(ix.path);
        if (found && NtxIndex::openable(*found)) {
            area.add_indexes({*found});
        } else if (wanted.mode == OpenMode::Exclusive && !ix.key.empty()) {
            area.create_index(ix.path, ix.key);
        } else {
            throw Error(ix.path, "the index file is missing or damaged");
        }
    }
    // create_index makes the index it built the controlling one, so the first is chosen again
    // here.
    if (!wanted.indexes.empty()) area.set_order(1);
    area.go_top();
}

}  // namespace

struct SetOpener {
    static SetResult open(const std::vector<TableSpec>& specs) {
        SetResult out;
        const int caller = selected();
        TableSet set;
        try {
            for (std::size_t i = 0; i < specs.size(); ++i) {
                const TableSpec& wanted = specs[i];
                UseOptions o;
                o.mode = wanted.mode;
                UseResult r = use(wanted.path, wanted.alias, o);
                if (!r) {
                    out.status = r.status;
                    out.failed = i;
                    out.name = table_name(wanted);
                    out.path = wanted.path;
                    out.reason = r.reason;
                    set.release();
                    select(caller);
                    return out;
                }
                set.areas_.push_back(std::move(r.area));
                open_indexes(*set.areas_.back(), wanted);
            }
        } catch (...) {
            set.release();
            select(caller);
            throw;
        }
        select(caller);
        // Set only after success: a release() on a failing way out selects nothing by itself.
        set.restore_ = caller;
        out.set = std::move(set);
        return out;
    }
};

SetResult open_set(const std::vector<TableSpec>& specs) { return SetOpener::open(specs); }

}  // namespace xbase
