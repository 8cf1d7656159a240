#include "tables/structure_engine.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/os/files.h"
#include "platform/text/text.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_switch.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/boxes.h"
#include "tables/conversion_files.h"
#include "tables/data_files.h"
#include "tables/database.h"
#include "tables/families.h"

namespace tables {
namespace {

using testing::ConversionStep;

std::function<void(ConversionStep)>& hook() {
    static std::function<void(ConversionStep)> h;
    return h;
}

void reached(ConversionStep s) {
    if (hook()) hook()(s);
}

bool exists(const std::string& path) { return os::file_exists(path); }

void remove_file(const std::string& path) {
    if (auto p = os::find_file(path)) std::remove(p->c_str());
}

std::unique_ptr<xbase::WorkArea> open_detached(const std::string& path, xbase::OpenMode mode,
                                               xbase::UseResult& result) {
    xbase::UseOptions o;
    o.mode = mode;
    return xbase::WorkArea::open_detached(path, o, result);
}

// The index files of the production table at path (for the working object),
// in the table's folder; none for a table of no family.
std::vector<std::string> index_files_of(const std::string& path) {
    std::vector<std::string> out;
    const std::filesystem::path p(path);
    const std::string name = p.filename().string();
    const std::string& mag = session::session().object.MAG;
    for (Family f : kFamilyOrder) {
        for (const auto& t : family(f).tables) {
            if (!text::iequals(table_file(t, mag), name)) continue;
            for (const auto& i : t.indexes) out.push_back((p.parent_path() / file_name(i.file, mag)).string());
        }
    }
    return out;
}

// The value a field of another definition takes on the way into f, as xBase's
// append by name carries it; nothing when the kinds do not meet.
std::optional<xbase::Value> carry(const xbase::Value& v, const xbase::FieldDef& from, const xbase::FieldDef& to) {
    using K = xbase::Value::Kind;
    const bool to_text = to.type == 'C' || to.type == 'M';
    switch (v.kind()) {
        case K::Text:
            if (to_text) return to.type == 'M' ? xbase::Value(text::trim_right(v.text())) : v;
            if (to.type == 'N') return xbase::Value(xbase::dbf::parse_number(text::trim(v.text())));
            if (to.type == 'D') return xbase::Value(xbase::dbf::parse_date(text::trim(v.text())));
            if (to.type == 'L') {
                const std::string t = text::trim(v.text());
                return xbase::Value(!t.empty() && xbase::dbf::parse_logical(t[0]));
            }
            break;
        case K::Number:
            if (to.type == 'N') return v;
            if (to_text) {
                const auto s = xbase::dbf::format_number(v.number(), from.length, from.decimals);
                return xbase::Value(s ? text::trim(*s) : std::string());
            }
            break;
        case K::Date:
            if (to.type == 'D') return v;
            if (to_text) return xbase::Value(text::trim(xbase::dbf::format_date(v.date())));
            break;
        case K::Logical:
            if (to.type == 'L') return v;
            if (to_text) return xbase::Value(std::string(1, xbase::dbf::format_logical(v.logical())));
            break;
    }
    return std::nullopt;
}

// Appends every record of source to target, fields matched by name, deletion
// marks kept; throws Error on any failure. Returns the records appended.
std::uint32_t append_by_name(xbase::WorkArea& target, xbase::WorkArea& source) {
    const auto& to = target.structure();
    const auto& from = source.structure();
    std::vector<int> match(to.size(), -1);
    for (std::size_t i = 0; i < to.size(); ++i) match[i] = source.field_index(to[i].name);

    const std::uint32_t n = source.reccount();
    for (std::uint32_t r = 1; r <= n; ++r) {
        source.go_to(r);
        if (!target.append_blank()) throw xbase::Error(target.path(), "cannot append a record");
        for (std::size_t i = 0; i < to.size(); ++i) {
            if (match[i] < 0) continue;
            const auto& src = from[std::size_t(match[i])];
            if (auto v = carry(source.get(match[i]), src, to[i])) target.put(int(i), *v);
        }
        if (source.deleted()) target.delete_record();
    }
    target.commit();
    return n;
}

// Builds the table at dest in layout and fills it from source; the count is
// checked on a fresh open. Throws Error on any failure.
void copy_into(const std::string& dest, const xbase::Structure& layout, xbase::WorkArea& source) {
    xbase::Table::create(dest, layout);
    xbase::UseResult r;
    auto target = open_detached(dest, xbase::OpenMode::Exclusive, r);
    if (!target) throw xbase::Error(dest, "cannot open the new table: " + r.reason);
    const std::uint32_t n = append_by_name(*target, source);
    target->close();
    target.reset();

    auto check = open_detached(dest, xbase::OpenMode::Exclusive, r);
    if (!check) throw xbase::Error(dest, "cannot open the new table again: " + r.reason);
    if (check->reccount() != n) throw xbase::Error(dest, "the new table lost records");
    check->close();
}

// The mark lists the finishing steps, in the engine's commit mark form, so
// that any open of the table finishes them: the memo file (moved in, or
// removed when the new layout has none), the table, the stale index files.
std::vector<xbase::SwitchStep> mark_steps(const std::string& path, const ConversionFiles& files, bool memo,
                                          const std::vector<std::string>& indexes) {
    using K = xbase::SwitchStep::Kind;
    std::vector<xbase::SwitchStep> steps;
    const std::string memo_path = memo_beside(path);
    if (memo) steps.push_back({K::Move, files.new_memo, os::find_file(memo_path).value_or(memo_path)});
    else steps.push_back({K::Remove, {}, os::find_file(memo_path).value_or(memo_path)});
    steps.push_back({K::Move, files.new_table, path});
    for (const auto& i : indexes) steps.push_back({K::Remove, {}, os::find_file(i).value_or(i)});
    return steps;
}

// The steps after the mark; each may be repeated after a crash.
void finish_from_mark(const ConversionFiles& files) {
    xbase::finish_commit_mark(files.mark, [](std::size_t i, std::size_t n) {
        if (i == 0) reached(ConversionStep::MemoMoved);
        if (i == 1) reached(ConversionStep::TableMoved);
        if (i + 1 == n) reached(ConversionStep::IndexesRemoved);
    });
}

// The conversion proper. The table is held exclusively throughout, so no other
// program opens the old pair while it is replaced. disk_full tells a failure
// for a full disk.
TableOutcome convert(const std::string& path, const xbase::Structure& layout, bool& disk_full) {
    disk_full = false;
    // A table held for the whole run is converted through that open.
    xbase::WorkArea* const held = held_table(path);
    std::unique_ptr<xbase::WorkArea> own;
    if (!held) {
        xbase::UseResult r;
        own = open_detached(path, xbase::OpenMode::Exclusive, r);
        if (!own) return r.status == xbase::OpenStatus::InUse ? TableOutcome::Busy : TableOutcome::Failed;
    }
    xbase::WorkArea* const old = held ? held : own.get();
    reached(ConversionStep::Opened);

    const ConversionFiles files = conversion_files(path);
    const std::string side = side_file_name(path);
    boxes::wait_open(path);
    struct WaitGuard {
        ~WaitGuard() { boxes::wait_close(); }
    } wait_guard;
    try {
        copy_into(side, old->structure(), *old);
        reached(ConversionStep::SideCopyWritten);

        xbase::UseResult sr;
        auto copy = open_detached(side, xbase::OpenMode::Exclusive, sr);
        if (!copy) throw xbase::Error(side, "cannot open the side copy: " + sr.reason);
        copy_into(files.new_table, layout, *copy);
        copy->close();
        reached(ConversionStep::NewTableBuilt);
    } catch (const xbase::Error& e) {
        disk_full = dynamic_cast<const xbase::DiskFullError*>(&e) != nullptr;
        // Nothing is left behind to fill a full disk: the side copy goes too.
        remove_file(files.new_table);
        remove_file(files.new_memo);
        remove_file(side);
        remove_file(memo_beside(side));
        return TableOutcome::Failed;
    }

    bool memo = false;
    for (const auto& f : layout) memo = memo || f.type == 'M';
    try {
        xbase::write_commit_mark(files.mark, mark_steps(path, files, memo, index_files_of(path)));
    } catch (const xbase::Error& e) {
        disk_full = dynamic_cast<const xbase::DiskFullError*>(&e) != nullptr;
        remove_file(files.new_table);
        remove_file(files.new_memo);
        return TableOutcome::Failed;
    }
    reached(ConversionStep::Marked);

    // A held table's new pair is taken before it is moved in, so that no other
    // open finds the table free in between: the lock goes with the file.
    std::unique_ptr<xbase::WorkArea> next;
    if (held) {
        xbase::UseResult nr;
        try {
            next = open_detached(files.new_table, xbase::OpenMode::Exclusive, nr);
        } catch (const xbase::Error&) {
            next.reset();
        }
    }
    try {
        finish_from_mark(files);
    } catch (const xbase::Error&) {
        // The mark stays: the next open finishes the moves.
        return TableOutcome::Failed;
    }
    reached(ConversionStep::Done);
    if (held) {
        if (!next) return hold_again(path) ? TableOutcome::Ok : TableOutcome::Busy;
        next->table().moved_to(path);
        hold_instead(path, std::move(next));
        return TableOutcome::Ok;
    }
    try {
        own->close();
    } catch (const xbase::Error&) {
        // The old pair is replaced already; nothing of it is needed.
    }
    return TableOutcome::Ok;
}

}  // namespace

namespace testing {
void set_conversion_hook(std::function<void(ConversionStep)> h) { hook() = std::move(h); }
}  // namespace testing

bool finish_interrupted_conversion(const std::string& file) {
    const std::string path = data_path(file);
    const ConversionFiles files = conversion_files(path);
    const bool marked = exists(files.mark);
    if (!marked && !exists(files.new_table) && !exists(files.new_memo)) return true;

    // A conversion under way holds the table exclusively; leave it alone then.
    // Otherwise hold it while the leftovers are settled.
    std::unique_ptr<xbase::WorkArea> held;
    if (exists(path) && !held_table(path)) {
        xbase::UseResult r;
        try {
            held = open_detached(path, xbase::OpenMode::Exclusive, r);
            if (!held && r.status == xbase::OpenStatus::InUse) return false;
        } catch (const xbase::Error&) {
            // A half-moved pair may not open; the mark settles it below.
        }
    }
    try {
        // Our own open above may have finished the switch already.
        if (exists(files.mark)) {
            finish_from_mark(files);
        } else {
            remove_file(files.new_table);
            remove_file(files.new_memo);
        }
    } catch (const xbase::Error&) {
        return false;
    }
    return true;
}

TableOutcome create_or_convert(const std::string& file, const xbase::Structure& layout, std::optional<bool> messages,
                               std::optional<bool> recreate) {
    xbase::SelectionGuard keep;
    const bool msg = messages.value_or(false);
    if (file.empty()) {
        boxes::programmer_error();
        return TableOutcome::Failed;
    }
    const std::string path = data_path(file);
    finish_interrupted_conversion(path);

    if (recreate.value_or(false) || !exists(path)) {
        if (exists(path)) {
            xbase::UseResult r;
            try {
                auto held = open_detached(path, xbase::OpenMode::Exclusive, r);
                if (!held && r.status == xbase::OpenStatus::InUse) return TableOutcome::Busy;
            } catch (const xbase::Error&) {
                // A damaged table is replaced whole.
            }
        }
        try {
            xbase::Table::create(path, layout);
        } catch (const xbase::Error&) {
            return TableOutcome::Failed;
        }
        bool memo = false;
        for (const auto& f : layout) memo = memo || f.type == 'M';
        if (!memo) remove_file(memo_beside(path));
        if (msg) boxes::created(file);
        return hold_again(path) ? TableOutcome::Ok : TableOutcome::Busy;
    }

    xbase::Structure have;
    if (const xbase::WorkArea* h = held_table(path)) {
        have = h->structure();
    } else {
        xbase::UseResult r;
        std::unique_ptr<xbase::WorkArea> a;
        try {
            a = open_detached(path, xbase::OpenMode::Shared, r);
        } catch (const xbase::Error&) {
            r.status = xbase::OpenStatus::NoAccess;
        }
        if (!a) {
            if (msg) boxes::check_failed(file);
            return r.status == xbase::OpenStatus::InUse ? TableOutcome::Busy : TableOutcome::Failed;
        }
        have = a->structure();
        try {
            a->close();
        } catch (const xbase::Error&) {
            // Nothing was written through a look at the structure.
        }
    }
    if (same_layout(have, layout)) return TableOutcome::Ok;

    bool disk_full = false;
    const TableOutcome out = convert(path, layout, disk_full);
    if (msg) {
        if (out == TableOutcome::Ok)
            boxes::converted(file);
        else
            boxes::conversion_failed(file, disk_full);
    }
    return out;
}

bool DBF_CREATE_UPDATE(const std::string& file, const xbase::Structure& layout, const std::string& /*driver*/,
                       std::optional<bool> messages, std::optional<bool> recreate) {
    return create_or_convert(file, layout, messages, recreate) == TableOutcome::Ok;
}

bool STRUCTURE_UPDATE(const std::string& file, const xbase::Structure& layout, const std::string& /*driver*/) {
    xbase::SelectionGuard keep;
    const std::string path = data_path(file);
    finish_interrupted_conversion(path);
    if (!exists(path)) return false;
    bool disk_full = false;
    return convert(path, layout, disk_full) == TableOutcome::Ok;
}

}  // namespace tables
