// The journal file's lines. The body, up to its "end" line, is written whole
// at once and must be read whole; the log after it is added line by line, each
// flushed before the table write it tells of, so a log is read up to its first
// line that is not whole: what a crash cut off there never reached a table.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "ops/journal.h"
#include "ops/journal_files.h"

namespace ops {
namespace {

// decode picks the version by comparing the whole first line with these texts, and encode takes
// its line at version - 1. A new version therefore needs its text in encode's array and clamp as
// well as in decode's chain of comparisons.
constexpr const char* kMagic1 = "MORVEL OPERATION JOURNAL 1";
constexpr const char* kMagic2 = "MORVEL OPERATION JOURNAL 2";
constexpr const char* kMagic3 = "MORVEL OPERATION JOURNAL 3";
constexpr const char* kMagic4 = "MORVEL OPERATION JOURNAL 4";
constexpr const char* kMagic5 = "MORVEL OPERATION JOURNAL 5";
// No operation writes more tables, nor a table of a longer name.
constexpr std::size_t kMaxTables = 64;
// Counted in bytes once the name is unescaped. One longer name on a table line makes decode refuse
// the whole journal.
constexpr std::size_t kMaxName = 64;
// A boot id's length; the longest host name a journal keeps.
constexpr std::size_t kBootLength = 36;
// The same 64 at which this_host cuts the name. A lower limit here would make decode refuse
// journals whose writer kept a longer one.
constexpr std::size_t kMaxHost = 64;

using Step = Journal::Step;
using Content = Journal::Content;

// Plain bytes are copied in runs, and each control byte or percent sign becomes a percent sign and
// two hex digits: a tab is written %09, a line break %0A, a percent sign %25. That leaves a raw
// tab free to part the fields and a raw line break to end the line. Bytes from 0x7F up pass
// unchanged.
void escape_into(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.reserve(out.size() + s.size());
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto u = static_cast<unsigned char>(s[i]);
        // Control bytes too: a stored record's bytes may hold any.
        if (u >= 0x20 && u != '%') continue;
        // from is the start of the run not copied yet. The run goes out before the escape, and the
        // append after the loop takes what follows the last one.
        out.append(s.data() + from, i - from);
        out += '%';
        out += kHex[u >> 4];
        out += kHex[u & 15];
        from = i + 1;
    }
    out.append(s.data() + from, s.size() - from);
}

std::string escaped(std::string_view s) {
    std::string out;
    escape_into(out, s);
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Takes back what escape_into did; nothing is returned when a percent sign lacks two hex digits
// after it. Small hex letters are read too, though escape_into writes capitals.
std::optional<std::string> unescaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" has i + 2 == 2 and size 2 and is refused,
        // "%41" has size 3 and gives "A".
        if (i + 2 >= s.size()) return std::nullopt;
        const int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The line is split at raw tabs first and each part unescaped after, so a tab inside a value does
// not split it. The result holds at least one field, even for an empty line, which is why
// read_line may take v[0] unasked. Two tabs in a row give an empty field between them. One bad
// escape refuses the whole line.
std::optional<std::vector<std::string>> fields_of(std::string_view line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        auto u = unescaped(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (!u) return std::nullopt;
        out.push_back(std::move(*u));
        if (tab == std::string_view::npos) return out;
        from = tab + 1;
    }
}

// The words phase_of reads back; the two must change together.
const char* phase_name(Journal::Phase p) {
    switch (p) {
    case Journal::Phase::Begun:
        return "begun";
    case Journal::Phase::Committed:
        return "committed";
    case Journal::Phase::Marked:
        return "marked";
    case Journal::Phase::Undone:
        return "undone";
    }
    return "begun";
}

std::optional<Journal::Phase> phase_of(const std::string& s, int version) {
    if (s == "begun") return Journal::Phase::Begun;
    if (s == "committed") return Journal::Phase::Committed;
    if (s == "marked") return Journal::Phase::Marked;
    // In a journal before the third version this word makes the line unreadable.
    if (s == "undone" && version >= 3) return Journal::Phase::Undone;
    return std::nullopt;
}

// A number of at most ten digits that fits a record number.
std::optional<std::uint32_t> number(const std::string& s) {
    // Ten digits cannot overflow the 64-bit sum, so the range is checked once after the loop:
    // 4294967295 passes and 4294967296 is refused. Signs and blanks are refused as non-digits.
    if (s.empty() || s.size() > 10) return std::nullopt;
    std::uint64_t v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + std::uint64_t(ch - '0');
    }
    if (v > 0xFFFFFFFFull) return std::nullopt;
    return std::uint32_t(v);
}

std::optional<std::uint64_t> big_number(const std::string& s) {
    if (s.empty() || s.size() > 20) return std::nullopt;
    std::uint64_t v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        const std::uint64_t d = std::uint64_t(ch - '0');
        // Asked before the multiplication, as the sum itself would wrap round. With v at
        // 1844674407370955161 a last digit of 5 still fits, giving 18446744073709551615, while a 6
        // lowers the limit to 1844674407370955160 and is refused.
        if (v > (~std::uint64_t(0) - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// A bare file name of printable characters and of a file name's length: a
// journal never reaches outside its folder, nor puts a line or a box's line
// break into a note.
bool bare(const std::string& name) {
    // The two dot names hold no slash, so the character test below would let them through.
    if (name.empty() || name.size() > kMaxName || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u < 0x20 || u == 0x7F || ch == '/' || ch == ';';
    });
}

// A writer's boot id as the kernel gives it (hex digits and dashes), or none.
bool boot_id(const std::string& s) {
    if (s.empty()) return true;
    if (s.size() != kBootLength) return false;
    return std::all_of(s.begin(), s.end(), [](char ch) { return ch == '-' || hex_digit(ch) >= 0; });
}

// A host name of printable characters, bounded, or none.
bool host_name(const std::string& s) {
    // Stricter than bare: a blank and bytes from 0x7F up are refused as well, matching what
    // this_host lets into a journal. An empty name passes.
    if (s.size() > kMaxHost) return false;
    return std::none_of(s.begin(), s.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u < 0x21 || u >= 0x7F || ch == ';';
    });
}

// The field of an overwrite's step that a value is for, when it has its width.
std::optional<std::size_t> after_field(const Step& s, const std::string& name, const std::string& value) {
    // The first field of that name decides: if its width differs, the value is refused without
    // looking further.
    for (std::size_t i = 0; i < s.before.size(); ++i)
        if (s.before[i].first == name) {
            if (s.before[i].second.size() != value.size()) return std::nullopt;
            return i;
        }
    return std::nullopt;
}

// Reads one line into c; false when it is not a line of the journal.
// log: a line added after the body.
bool read_line(Content& c, const std::vector<std::string>& v, bool log) {
    // Each branch asks for the tag together with the field count, the version and the place (body
    // or log), so a known tag in the wrong form falls through to the last else and is refused.
    // Lines lean on earlier ones: table numbers count the table lines read so far, and "written"
    // and "after" belong to the last step read.
    const std::string& tag = v[0];
    const int version = c.version;
    const std::size_t tables = c.tables.size();
    if (tag == "operation" && v.size() == 2 && !log) {
        c.operation = v[1];
    } else if (tag == "what" && v.size() == 2 && !log) {
        c.what = v[1];
    } else if (tag == "phase" && v.size() == 2 && (!log || version >= 3)) {
        const auto p = phase_of(v[1], version);
        if (!p) return false;
        // A later phase line replaces an earlier one, which is how a commit added to the log
        // overrides the "begun" of the body.
        c.phase = *p;
    } else if (tag == "table" && !log && c.steps.empty() && v.size() >= 3 && v.size() % 2 == 1 &&
               (v[2] == "X" || v[2] == "S")) {
        // Table lines are taken only before the first step. After the file name and the X or S
        // come pairs of index name and key, hence the odd field count: tag, file, X and one pair
        // make five.
        Journal::Table t{v[1], v[2] == "X", {}};
        for (std::size_t i = 3; i + 1 < v.size(); i += 2) t.indexes.emplace_back(v[i], v[i + 1]);
        if (!bare(t.file) || c.tables.size() >= kMaxTables) return false;
        for (const auto& ix : t.indexes)
            if (!bare(ix.first)) return false;
        c.tables.push_back(std::move(t));
    } else if (tag == "shape" && !log && version >= 3 && v.size() == 5) {
        const auto t = number(v[1]);
        const auto dev = big_number(v[2]), ino = big_number(v[3]);
        const auto count = number(v[4]);
        if (!t || *t >= tables || !dev || !ino || !count) return false;
        // A table has one shape at most; a second one refuses the journal.
        if (std::any_of(c.shapes.begin(), c.shapes.end(), [&](const auto& s) { return s.table == int(*t); })) return false;
        c.shapes.push_back({int(*t), *dev, *ino, *count, {}});
    } else if (tag == "writer" && !log && version >= 5 && v.size() == 3) {
        if (!boot_id(v[1]) || !host_name(v[2])) return false;
        c.writer_boot = v[1];
        c.writer_host = v[2];
    } else if (tag == "seen" && version >= 5 && v.size() == 3) {
        const auto t = number(v[1]);
        const auto count = number(v[2]);
        if (!t || *t >= tables || !count) return false;
        std::uint32_t& seen = c.seen[int(*t)];
        // The highest count stays whatever the order of the lines: 120 followed by 118 leaves 120.
        seen = std::max(seen, *count);
    } else if (tag == "last" && !log && version >= 4 && v.size() == 3 && !v[2].empty()) {
        const auto t = number(v[1]);
        if (!t) return false;
        const auto s = std::find_if(c.shapes.begin(), c.shapes.end(), [&](const auto& x) { return x.table == int(*t); });
        // The shape line must come first and count at least one record, and a second "last" for
        // the same table is refused.
        if (s == c.shapes.end() || s->count == 0 || !s->last.empty()) return false;
        s->last = v[2];
    } else if ((tag == "appended" && v.size() == 5) || (tag == "removing" && v.size() == 6)) {
        if (log && version < 3) return false;
        const auto table = number(v[1]);
        const auto recno = number(v[2]);
        if (!table || !recno || *table >= tables) return false;
        // The values are given by position, in the order Step declares its members. A member added
        // or moved there must be added or moved here and in the two other steps built below.
        Step s{tag == "appended" ? Step::Kind::Appended : Step::Kind::Removing,
               int(*table),
               *recno,
               v[3],
               {},
               KeyMatch::Exact,
               {},
               {},
               {},
               {},
               {}};
        if (tag == "appended") {
            s.key = v[4];
        } else {
            if (v[4] != "E" && v[4] != "T") return false;
            s.match = v[4] == "E" ? KeyMatch::Exact : KeyMatch::Trimmed;
            s.key = v[5];
        }
        c.steps.push_back(std::move(s));
    } else if (tag == "overwritten" && v.size() >= 7 && v.size() % 2 == 1) {
        if (log && version < 3) return false;
        const auto table = number(v[1]);
        const auto recno = number(v[2]);
        // Here 0 names no record, while a removing step reads it as no upper limit. The field may
        // not be empty, since the record is found again by it.
        if (!table || !recno || *table >= tables || *recno == 0 || v[3].empty()) return false;
        Step s{Step::Kind::Overwritten, int(*table), *recno, v[3], v[4], KeyMatch::Trimmed, {}, {}, {}, {}, {}};
        // Five fields stand before the pairs of field name and old bytes. The odd count of at
        // least seven asked above means at least one whole pair.
        for (std::size_t i = 5; i + 1 < v.size(); i += 2) {
            if (v[i].empty()) return false;
            s.before.emplace_back(v[i], v[i + 1]);
        }
        c.steps.push_back(std::move(s));
    } else if (tag == "finish" && v.size() >= 2) {
        if (log && version < 3) return false;
        // A finish step belongs to no table, hence -1. With the name alone its args are empty.
        c.steps.push_back({Step::Kind::Finish, -1, 0, {}, {}, KeyMatch::Exact, v[1], {v.begin() + 2, v.end()}, {}, {}, {}});
    } else if (version >= 2 && tag == "written" && v.size() == 3 && !c.steps.empty() &&
               (c.steps.back().kind == Step::Kind::Appended || c.steps.back().kind == Step::Kind::Removing)) {
        if (log && version < 3) return false;
        Step& s = c.steps.back();
        const auto recno = number(v[1]);
        if (!recno || *recno == 0 || v[2].empty()) return false;
        // An appended record below the step's first number, or a removed one
        // past its last, is not the step's.
        if (version >= 3 && s.kind == Step::Kind::Appended && *recno < s.recno) return false;
        // With an upper limit of 40, record 40 is taken and 41 refused; a limit of 0 takes any
        // number.
        if (version >= 3 && s.kind == Step::Kind::Removing && s.recno != 0 && *recno > s.recno) return false;
        s.records.emplace_back(*recno, v[2]);
    } else if (version >= 2 && tag == "after" && !c.steps.empty() && c.steps.back().kind == Step::Kind::Overwritten &&
               c.steps.back().after.empty() && v.size() >= 3 && v.size() % 2 == 1) {
        if (log && version < 3) return false;
        Step& s = c.steps.back();
        for (std::size_t i = 1; i + 1 < v.size(); i += 2) {
            // Each value must name a field of the step's before list and have its old value's
            // width.
            if (!after_field(s, v[i], v[i + 1])) return false;
            s.after.emplace_back(v[i], v[i + 1]);
        }
    } else if (log && (tag == "more" || tag == "moreafter") && v.size() == 4) {
        // The step's number counts from 0 over the steps of every kind, in the order of the file.
        // The second number is a record number in "more" and a position in the before list in
        // "moreafter".
        const auto step = number(v[1]);
        const auto at = number(v[2]);
        if (!step || !at || *step >= c.steps.size()) return false;
        Step& s = c.steps[std::size_t(*step)];
        if (tag == "more" && s.kind == Step::Kind::Appended && *at > 0 && !v[3].empty()) {
            if (version >= 3 && *at < s.recno) return false;
            // Every version is kept, the same record number perhaps several times, because a crash
            // may have left any one of them in the table.
            if (version >= 3) {
                s.records.emplace_back(*at, v[3]);
                return true;
            }
            // A journal of the second version kept the last version only.
            auto it = std::find_if(s.records.begin(), s.records.end(), [&](const auto& x) { return x.first == *at; });
            if (it == s.records.end()) s.records.emplace_back(*at, v[3]);
            else it->second = v[3];
        } else if (tag == "moreafter" && s.kind == Step::Kind::Overwritten && *at < s.before.size() &&
                   v[3].size() == s.before[std::size_t(*at)].second.size()) {
            if (version >= 3) {
                s.after.emplace_back(s.before[*at].first, v[3]);
                return true;
            }
            // In the second version after runs parallel to before. It starts as a copy of the old
            // values, so a field with no line of its own counts as unchanged.
            if (s.after.size() != s.before.size()) s.after = s.before;
            s.after[std::size_t(*at)].second = v[3];
        } else {
            return false;
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace

namespace journal_files {

// The order of the fields is the one read_line expects, so a change here needs the same change
// there. Numbers go out unescaped, as digits and a minus sign need no escape.
void add_step_lines(std::string& o, const Step& s, int version) {
    const auto add = [&](std::string_view x) {
        o += '\t';
        escape_into(o, x);
    };
    switch (s.kind) {
    case Step::Kind::Appended:
        o += "appended\t" + std::to_string(s.table) + "\t" + std::to_string(s.recno);
        add(s.field);
        add(s.key);
        break;
    case Step::Kind::Removing:
        o += "removing\t" + std::to_string(s.table) + "\t" + std::to_string(s.recno);
        add(s.field);
        add(s.match == KeyMatch::Exact ? "E" : "T");
        add(s.key);
        break;
    case Step::Kind::Finish:
        o += "finish";
        add(s.name);
        for (const auto& a : s.args) add(a);
        break;
    case Step::Kind::Overwritten:
        o += "overwritten\t" + std::to_string(s.table) + "\t" + std::to_string(s.recno);
        add(s.field);
        add(s.key);
        for (const auto& [f, bytes] : s.before) {
            add(f);
            add(bytes);
        }
        if (!s.after.empty() && version >= 2) {
            // The step's own line is still open here, so the line break comes first; the one after
            // the switch then ends whichever line is last.
            o += "\nafter";
            for (const auto& [f, bytes] : s.after) {
                add(f);
                add(bytes);
            }
        }
        break;
    }
    o += "\n";
    // These lines must follow their step directly, as the reader gives them to the last step it
    // has read.
    if (version >= 2)
        for (const auto& [recno, bytes] : s.records) {
            o += "written\t";
            o += std::to_string(recno);
            o += '\t';
            escape_into(o, bytes);
            o += '\n';
        }
}

std::string phase_line(Journal::Phase p) { return std::string("phase\t") + phase_name(p) + "\n"; }

// step is the step's position among all those the file holds before this line. A number not
// reached yet makes the reader stop here and lose the rest of the log.
void add_more_line(std::string& o, std::size_t step, std::uint32_t recno, std::string_view bytes) {
    o += "more\t";
    o += std::to_string(step);
    o += '\t';
    o += std::to_string(recno);
    o += '\t';
    escape_into(o, bytes);
    o += '\n';
}

std::string seen_line(int table, std::uint32_t count) {
    return "seen\t" + std::to_string(table) + "\t" + std::to_string(count) + "\n";
}

// field is a position in the step's before list, not a name, and value must have the width of the
// old bytes there, or the reader takes this line for the end of the log.
std::string more_after_line(std::size_t step, std::size_t field, std::string_view value) {
    std::string o = "moreafter\t" + std::to_string(step) + "\t" + std::to_string(field) + "\t";
    escape_into(o, value);
    o += "\n";
    return o;
}

}  // namespace journal_files

// A version outside 1 to 5 is brought to the nearest of them, and lines that version does not know
// are left out. The order matters to decode: tables come before the shapes, counts and steps that
// refer to them by number. The text ends with a line break after "end", so the log can be added
// straight behind it.
std::string Journal::encode(const Content& c) {
    const int version = std::clamp(c.version, 1, 5);
    const char* const magic[] = {kMagic1, kMagic2, kMagic3, kMagic4, kMagic5};
    std::string o = magic[version - 1];
    o += "\noperation\t" + escaped(c.operation) + "\n";
    o += "what\t" + escaped(c.what) + "\n";
    if (version >= 5) o += "writer\t" + escaped(c.writer_boot) + "\t" + escaped(c.writer_host) + "\n";
    o += journal_files::phase_line(c.phase);
    for (const Table& t : c.tables) {
        o += "table\t" + escaped(t.file) + "\t" + (t.exclusive ? "X" : "S");
        for (const auto& [file, key] : t.indexes) o += "\t" + escaped(file) + "\t" + escaped(key);
        o += "\n";
    }
    if (version >= 3)
        for (const Shape& s : c.shapes) {
            o += "shape\t" + std::to_string(s.table) + "\t" + std::to_string(s.device) + "\t" + std::to_string(s.inode) +
                 "\t" + std::to_string(s.count) + "\n";
            // Written right behind its shape, which the reader must already have.
            if (version >= 4 && !s.last.empty()) o += "last\t" + std::to_string(s.table) + "\t" + escaped(s.last) + "\n";
        }
    if (version >= 5)
        for (const auto& [table, count] : c.seen) o += journal_files::seen_line(table, count);
    for (const Step& s : c.steps) journal_files::add_step_lines(o, s, version);
    o += "end\n";
    return o;
}

// Gives nothing when the first line is unknown, a body line cannot be read or "end" is missing.
// Past "end", a journal from the third version on gives what was read up to the first bad line.
std::optional<Journal::Content> Journal::decode(const std::string& text) {
    std::size_t at = 0;
    // The next line with its end, or nothing at a line a stop cut short.
    const auto next = [&]() -> std::optional<std::string_view> {
        const std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) return std::nullopt;
        const std::string_view line(text.data() + at, nl - at);
        at = nl + 1;
        return line;
    };
    const auto first = next();
    if (!first) return std::nullopt;
    Content c;
    if (*first == kMagic1) c.version = 1;
    else if (*first == kMagic2) c.version = 2;
    else if (*first == kMagic3) c.version = 3;
    else if (*first == kMagic4) c.version = 4;
    else if (*first == kMagic5) c.version = 5;
    else return std::nullopt;
    bool ended = false;
    while (const auto line = next()) {
        // Tested before the line is split, since read_line has no branch for it; a second "end" in
        // the log is a bad line.
        if (*line == "end") {
            ended = true;
            break;
        }
        const auto v = fields_of(*line);
        if (!v || !read_line(c, *v, false)) return std::nullopt;
    }
    if (!ended) return std::nullopt;
    while (const auto line = next()) {
        const auto v = fields_of(*line);
        // A last line without its line break does not get this far, in any version: a log that
        // stops after "phase", a tab and "committed" leaves the phase as it was before that line.
        const bool read = v && read_line(c, *v, true);
        if (read) continue;
        // The second version's tail had no such lines: the journal is damaged.
        // From the third on, a line that is not whole is where the log's
        // flushed part ends.
        if (c.version < 3) return std::nullopt;
        // Reading stops instead of skipping the line, because later ones may count on a step it
        // would have added.
        break;
    }
    return c;
}

// Works without decode: neither the first line nor the rest of a table line is checked, and a last
// line without its line break is read too. A name that cannot be unescaped or is not bare is
// passed over, and a name given twice is returned twice.
std::vector<std::string> Journal::tables_named(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("table\t", 0) != 0) continue;
        const std::size_t tab = line.find('\t', 6);
        // Six is the length of "table" and its tab. Without a second tab the name runs to the end
        // of the line.
        if (auto name = unescaped(std::string_view(line).substr(6, tab == std::string::npos ? std::string::npos : tab - 6));
            name && bare(*name))
            out.push_back(*name);
    }
    return out;
}

std::string set_aside_name(const std::string& journal_name) {
    // The stem drops any folder as well as the extension, so the result is a bare name and the
    // caller adds the folder.
    const std::string stem = std::filesystem::path(journal_name).stem().string();
    return stem + ".BAD";
}

}  // namespace ops
