/*
 * Moves records and structures between tables. Both copying directions let the source's eval walk
 * the scope and, for each record, append a blank one to the target, fill its fields and carry over
 * the deleted mark. Copying out first creates the target from the chosen fields, so field
 * definitions match and bytes can move unconverted except for memos. Appending in works against an
 * existing table, so it pairs fields by name beforehand and converts values where the definitions
 * differ.
 */
#include "platform/xbase/table_ops.h"

#include "platform/text/text.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/error.h"

namespace xbase {
namespace {

bool is_text(char t) { return t == 'C' || t == 'M'; }

// The value of a source field converted for a target field of another type.
std::optional<Value> convert(const Value& v, const FieldDef& from, const FieldDef& to) {
    if (is_text(from.type) && is_text(to.type)) return v;
    // Equal types may still differ in length or decimals; the value passes through unchanged and
    // the target's put has to fit it.
    if (from.type == to.type) return v;
    if (is_text(from.type)) {
        const std::string& t = v.text();
        switch (to.type) {
            case 'N': return Value(dbf::parse_number(text::trim_left(t)));
            case 'D': return Value(dbf::parse_date(text::trim(t)));
            case 'L': {
                // Only the first character after leading blanks counts, and a blank text gives
                // false.
                const std::string s = text::trim_left(t);
                return Value(!s.empty() && dbf::parse_logical(s[0]));
            }
        }
        return std::nullopt;
    }
    if (is_text(to.type)) {
        switch (from.type) {
            case 'N': {
                // Formatted at the source field's width and decimals, then stripped on the left:
                // 12.5 from a field of length 8 with 2 decimals becomes "12.50". A number that
                // cannot be formatted becomes an empty text.
                auto s = dbf::format_number(v.number(), from.length, from.decimals);
                return Value(s ? text::trim_left(*s) : std::string());
            }
            case 'D': return Value(v.date().ok() ? dbf::format_date(v.date()) : std::string());
            case 'L': return Value(std::string(1, dbf::format_logical(v.logical())));
        }
    }
    // No conversion exists between numbers, dates and logicals; the caller then skips the field,
    // which keeps its blank value.
    return std::nullopt;
}

}  // namespace

void create_table(const std::string& path, const Structure& s) { Table::create(path, s); }

Structure select_fields(const WorkArea& src, const std::vector<std::string>& fields) {
    if (fields.empty()) return src.structure();
    Structure out;
    for (const auto& name : fields) {
        const int i = src.field_index(name);
        // Thrown before any target file is created, since callers select fields first.
        if (i < 0) throw Error(src.path(), "no field named " + name);
        out.push_back(src.structure()[std::size_t(i)]);
    }
    return out;
}

void copy_structure(const WorkArea& src, const std::string& path, const std::vector<std::string>& fields) {
    create_table(path, select_fields(src, fields));
}

std::uint64_t copy_to(WorkArea& src, const std::string& path, const std::vector<std::string>& fields, Scope scope) {
    const Structure s = select_fields(src, fields);
    std::vector<int> from;
    // Target field i takes its value from source field from[i], so the list may reorder fields.
    for (const auto& f : s) from.push_back(src.field_index(f.name));
    create_table(path, s);
    UseOptions o;
    o.mode = OpenMode::Exclusive;
    UseResult r;
    auto dst = WorkArea::open_detached(path, o, r);
    if (!dst) throw Error(path, "cannot open the new table: " + r.reason);
    std::uint64_t n = 0;
    src.eval(
        [&](WorkArea& a) {
            if (!dst->append_blank()) throw Error(path, "cannot append to the new table");
            for (std::size_t i = 0; i < s.size(); ++i) {
                // A memo field's raw bytes only refer to a block in the source's own memo file, so
                // the text itself must be read and stored again.
                if (s[i].type == 'M')
                    dst->put(int(i), a.get(from[i]));
                else
                    dst->put_raw(int(i), a.raw(from[i]));
            }
            if (a.deleted()) dst->delete_record();
            ++n;
        },
        std::move(scope));
    // Appends of an exclusive open are buffered, so a failed write may surface only here.
    dst->close();
    return n;
}

TransferResult append_from(WorkArea& dst, const std::string& source_path, Scope scope) {
    TransferResult out;
    UseOptions o;
    o.read_only = true;
    UseResult r;
    auto src = WorkArea::open_detached(source_path, o, r);
    if (!src) {
        out.status = r.status;
        out.reason = r.reason;
        return out;
    }
    struct Pair {
        int from, to;
        bool raw;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < src->field_count(); ++i) {
        const FieldDef& f = src->structure()[std::size_t(i)];
        const int j = dst.field_index(f.name);
        if (j < 0) continue;
        const FieldDef& g = dst.structure()[std::size_t(j)];
        // Raw copying needs identical type, length and decimals; memos always go by value.
        pairs.push_back({i, j, f.type != 'M' && f.type == g.type && f.length == g.length && f.decimals == g.decimals});
    }
    try {
        src->eval(
            [&](WorkArea& a) {
                if (!dst.append_blank()) {
                    out.status = OpenStatus::InUse;
                    out.reason = dst.path() + ": cannot append, the table is locked by another program";
                    // Throwing is how the callback stops eval; the status set just before tells
                    // the handler below that this is a result, not a failure.
                    throw Error(dst.path(), out.reason);
                }
                for (const auto& p : pairs) {
                    const FieldDef& f = a.structure()[std::size_t(p.from)];
                    const FieldDef& g = dst.structure()[std::size_t(p.to)];
                    if (p.raw) {
                        dst.put_raw(p.to, a.raw(p.from));
                        continue;
                    }
                    if (auto v = convert(a.get(p.from), f, g)) dst.put(p.to, *v);
                }
                if (a.deleted()) dst.delete_record();
                ++out.records;
            },
            std::move(scope));
    } catch (const Error&) {
        if (out.status != OpenStatus::InUse) throw;
        // Records appended before the lock conflict stay in the target, and the returned count
        // includes them.
        return out;
    }
    dst.commit();
    return out;
}

}  // namespace xbase
