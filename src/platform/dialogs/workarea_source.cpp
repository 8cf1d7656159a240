#include "platform/dialogs/workarea_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/text/text.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/workarea.h"

namespace dialogs {
namespace {

// Records kept read between two refreshes; a screen needs a few dozen.
constexpr std::size_t kMaxCachedRecords = 512;

// The first bytes of an index file (its change counter, root and free list)
// and its size: they change with every change of the index. Read from the
// file by its name, so that an index another program rebuilt shows too.
std::string index_state(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char head[12] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    struct stat st {};
    const bool have_size = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (n > 0) out.assign(head, std::size_t(n));
    if (have_size) out += "/" + std::to_string(st.st_size);
    return out;
}

void restore_position(xbase::WorkArea& a, bool was_eof, std::uint32_t saved) {
    if (was_eof) {
        a.go_bottom();
        if (!a.eof()) a.skip(1);
    } else {
        a.go_to(saved);
    }
}

// The rows two lists of record numbers differ in: what lies between their
// common beginning and their common end.
RowChange difference(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    return RowChange{int(head), int(before.size() - head - tail), int(after.size() - head - tail)};
}

std::string display(const xbase::Value& v) {
    switch (v.kind()) {
        case xbase::Value::Kind::Text: return text::trim_right(v.text());
        case xbase::Value::Kind::Number: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.15g", v.number());
            return buf;
        }
        case xbase::Value::Kind::Date: {
            const Date d = v.date();
            if (!d.ok()) return "  .  .    ";
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
            return buf;
        }
        case xbase::Value::Kind::Logical: return v.logical() ? "T" : "F";
    }
    return {};
}

}  // namespace

WorkAreaSource::WorkAreaSource(std::string alias, bool deleted_hidden)
    : alias_(std::move(alias)), deleted_hidden_(deleted_hidden) {
    refresh();
    change_.reset();
}

xbase::WorkArea* WorkAreaSource::area() const { return xbase::area(alias_); }

WorkAreaSource::Signature WorkAreaSource::signature() const {
    Signature s;
    xbase::WorkArea* a = area();
    if (!a) return s;
    s.area = a->number();
    s.order = a->order();
    s.count = a->reccount();
    if (s.order > 0) s.index_state = index_state(a->index(s.order).path());
    s.filtered = a->has_filter() || xbase::deleted_hidden();
    return s;
}

void WorkAreaSource::refresh() {
    bytes_.clear();
    if (xbase::WorkArea* a = area()) {
        // Our own pending change (an appended record's keys, a replaced key)
        // must be in the files before they are compared.
        a->skip(0);
        if (a->shared()) a->table().drop_cache();
    }
    const Signature now = signature();
    if (now == seen_ && !now.filtered) {
        change_ = RowChange{};
        return;
    }
    std::vector<std::uint32_t> before = std::move(records_);
    walk();
    seen_ = now;
    change_ = difference(before, records_);
}

void WorkAreaSource::walk() {
    ++walks_;
    records_.clear();
    row_of_.clear();
    xbase::WorkArea* a = area();
    if (!a) return;
    const bool filtered = a->has_filter() || xbase::deleted_hidden();
    if (!filtered && a->order() == 0) {
        const std::uint32_t n = a->reccount();
        records_.reserve(n);
        for (std::uint32_t r = 1; r <= n; ++r) records_.push_back(r);
    } else {
        const bool was_eof = a->eof();
        const std::uint32_t saved = a->recno();
        if (!filtered) {
            // The index alone gives the order; no record is read.
            records_.reserve(a->reccount());
            xbase::NtxIndex& ix = a->index(a->order());
            for (std::uint32_t r = ix.first(); r != 0; r = ix.next()) records_.push_back(r);
        } else {
            for (a->go_top(); !a->eof(); a->skip(1)) records_.push_back(a->recno());
        }
        restore_position(*a, was_eof, saved);
    }
    if (deleted_hidden_ && !xbase::deleted_hidden()) {
        // The marks in record order, where the table reads ahead; then the rows without them.
        const std::uint32_t n = a->reccount();
        std::vector<bool> gone(std::size_t(n) + 1, false);
        for (std::uint32_t r = 1; r <= n; ++r) gone[r] = a->table().record_at(r)[0] == xbase::dbf::kDeletedFlag;
        std::erase_if(records_, [&](std::uint32_t r) { return r <= n && gone[r]; });
    }
    std::uint32_t highest = 0;
    for (const std::uint32_t r : records_) highest = std::max(highest, r);
    row_of_.assign(std::size_t(highest) + 1, -1);
    for (std::size_t i = 0; i < records_.size(); ++i) row_of_[records_[i]] = int(i);
}

int WorkAreaSource::current_row() const {
    xbase::WorkArea* a = area();
    if (!a || a->eof()) return -1;
    const std::uint32_t r = a->recno();
    return r < row_of_.size() ? row_of_[r] : -1;
}

void WorkAreaSource::go_to_row(int row) {
    xbase::WorkArea* a = area();
    if (a && row >= 0 && row < int(records_.size())) a->go_to(records_[std::size_t(row)]);
}

std::uint32_t WorkAreaSource::record_of(int row) const {
    return row >= 0 && row < int(records_.size()) ? records_[std::size_t(row)] : 0;
}

const std::string* WorkAreaSource::record_bytes(std::uint32_t recno) const {
    xbase::WorkArea* a = area();
    if (!a || recno == 0 || recno > a->table().record_count()) return nullptr;
    if (const auto it = bytes_.find(recno); it != bytes_.end()) return &it->second;
    if (bytes_.size() >= kMaxCachedRecords) bytes_.clear();
    std::string buf(std::size_t(a->table().record_length()), ' ');
    a->table().read_record(recno, buf.data());
    return &bytes_.emplace(recno, std::move(buf)).first->second;
}

xbase::Value WorkAreaSource::value(int row, std::string_view field) const {
    xbase::WorkArea* a = area();
    const std::uint32_t rec = record_of(row);
    if (!a || !rec) return {};
    const int i = a->field_index(field);
    if (i < 0) return {};
    // The current record may hold a change not yet written.
    if (!a->eof() && a->recno() == rec) return a->get(i);
    if (const std::string* bytes = record_bytes(rec)) return a->field_in(*bytes, i);
    const xbase::FieldDef& f = a->structure()[std::size_t(i)];
    return xbase::dbf::decode_value(f, xbase::dbf::blank_field(f));
}

Column field_column(std::shared_ptr<WorkAreaSource> source, const std::string& field, std::string heading,
                    int width) {
    Column c;
    c.heading = std::move(heading);
    c.width = width;
    // A number shows the decimals of its field, as the table keeps it, aligned right.
    int decimals = -1;
    if (const xbase::WorkArea* a = source->area()) {
        if (const int i = a->field_index(field); i >= 0 && a->structure()[std::size_t(i)].type == 'N') {
            decimals = a->structure()[std::size_t(i)].decimals;
            c.align = Align::Right;
        }
    }
    c.text = [source, field, decimals](int row) -> std::string {
        if (!source->record_of(row)) return {};
        const xbase::Value v = source->value(row, field);
        if (decimals < 0 || v.kind() != xbase::Value::Kind::Number) return display(v);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v.number());
        return buf;
    };
    return c;
}

}  // namespace dialogs
