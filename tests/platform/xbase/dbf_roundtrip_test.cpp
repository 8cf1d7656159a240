// Tables written here and read by Python's dbfread, tables written by Python's
// dbf package read here, and the whole-table operations over every field type.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "dbf_test_support.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;
using namespace std::chrono;

// Prints every record as "L|" (live) or "D|" (deleted) and its fields joined by "|".
const char* kDump = R"PY(
import sys, dbfread
def esc(s): return s.replace('\\', '\\\\').replace('\n', '\\n').replace('\r', '\\r')
t = dbfread.DBF(sys.argv[1], encoding='cp1250', char_decode_errors='strict')
def fmt(f, v):
    if f.type == 'M': return esc(v or '')
    if f.type == 'N': return '%.6f' % (v or 0)
    if v is None: return 'None'
    if f.type == 'L': return 'True' if v else 'False'
    if f.type == 'D': return v.isoformat()
    return esc(v)
out = []
for kind, recs in (('L', t), ('D', t.deleted)):
    for r in recs:
        out.append(kind + '|' + '|'.join(fmt(f, r[f.name]) for f in t.fields))
sys.stdout.buffer.write(('\n'.join(out) + '\n').encode('utf-8'))
)PY";

std::string esc(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '\\') o += "\\\\";
        else if (c == '\n') o += "\\n";
        else if (c == '\r') o += "\\r";
        else o += c;
    }
    return o;
}

// The same dump made from our own reading of the table.
std::string our_dump(WorkArea& a) {
    std::string live, dead;
    for (std::uint32_t r = 1; r <= a.reccount(); ++r) {
        a.go_to(r);
        std::string line = a.deleted() ? "D" : "L";
        for (int i = 0; i < a.field_count(); ++i) {
            const FieldDef& f = a.structure()[std::size_t(i)];
            line += "|";
            const Value v = a.get(i);
            char buf[64];
            switch (f.type) {
                case 'C': line += esc(text::trim_right(v.text())); break;
                case 'M': line += esc(v.text()); break;
                case 'N': std::snprintf(buf, sizeof buf, "%.6f", v.number()); line += buf; break;
                case 'D':
                    if (!v.date().ok()) {
                        line += "None";
                    } else {
                        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(v.date().year()), unsigned(v.date().month()),
                                      unsigned(v.date().day()));
                        line += buf;
                    }
                    break;
                case 'L': {
                    const char c = a.raw(i)[0];
                    line += std::string("TtYy").find(c) != std::string::npos ? "True"
                            : std::string("FfNn").find(c) != std::string::npos ? "False" : "None";
                    break;
                }
            }
        }
        (a.deleted() ? dead : live) += line + "\n";
    }
    return live + dead;
}

std::string dbfread_dump(const std::string& path) {
    const auto r = xbtest::run_python(kDump, {path});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

class DbfRoundTrip : public xbtest::TableTest {
protected:
    WorkArea& open(const std::string& name, OpenMode mode = OpenMode::Exclusive) {
        UseOptions o;
        o.mode = mode;
        auto r = use(data(name), "", o);
        EXPECT_TRUE(r) << r.reason;
        if (!r) throw Error(name, r.reason);
        return r.area.keep();
    }
    void add(WorkArea& a, const std::string& name, double qty, double n, Date d, bool ok, const std::string& note) {
        ASSERT_TRUE(a.append_blank());
        a.put("NAME_", Value(name));
        a.put("QTY_", qty);
        a.put("COUNT_", n);
        a.put("DAT0_", d);
        a.put("OK_", ok);
        a.put("NOTE_", Value(note));
    }
};

TEST_F(DbfRoundTrip, OurTablesAndMemosReadByDbfread) {
    create_table(data("T1.DBF"), xbtest::all_types());
    WorkArea& a = open("T1.DBF");
    const std::string long_note(1300, 'z');
    add(a, "Čaša šđžćč ŠĐŽĆČ", 12.5, 7, year{2024} / 2 / 29, true, "memo ž\r\nline2");
    add(a, "", 0, 0, empty_date(), false, "");
    add(a, "negative", -1.0055, -3, year{1999} / 12 / 31, false, long_note);
    add(a, "blank logical", 999999.999, 99999, year{2000} / 1 / 1, true, "short");
    a.put_raw(4, " ");
    // Memo replaced by a longer and then a shorter text.
    a.go_to(1);
    a.put("NOTE_", Value(std::string(700, 'L')));
    a.go_to(3);
    a.put("NOTE_", Value("now short"));
    a.delete_record();
    a.go_to(2);
    a.delete_record();
    a.recall();
    a.commit();
    const std::string ours = our_dump(a);
    EXPECT_NE(ours.find("|12.500000|7.000000|2024-02-29|True|" + std::string(700, 'L')), std::string::npos) << ours;
    EXPECT_NE(ours.find("D|negative|-1.006000|"), std::string::npos) << ours;
    EXPECT_EQ(dbfread_dump(data("T1.DBF")), ours);
    close_all();
    // The same after closing and opening again, shared this time.
    WorkArea& b = open("T1.DBF", OpenMode::Shared);
    EXPECT_EQ(our_dump(b), ours);
    EXPECT_EQ(b.str("NAME_"), "blank logical       ");
}

TEST_F(DbfRoundTrip, TablesWrittenByPythonDbfAreRead) {
    const char* writer = R"PY(
import sys, dbf, datetime
t = dbf.Table(sys.argv[1], 'NAME_ C(20); QTY_ N(10,3); COUNT_ N(5,0); DAT0_ D; OK_ L; NOTE_ M', codepage='cp1250', dbf_type='db3')
t.open(mode=dbf.READ_WRITE)
t.append(('Čaša šđ', 12.5, 7, datetime.date(2024, 2, 29), True, 'memo ž\r\nline2'))
t.append(('', 0, 0, None, False, ''))
t.append(('deleted', -1.25, -3, datetime.date(1999, 12, 31), None, 'x' * 2000))
dbf.delete(t[2])
t.close()
)PY";
    const auto w = xbtest::run_python(writer, {data("PY.DBF")});
    ASSERT_EQ(w.status, 0) << w.output;
    WorkArea& a = open("py.dbf");  // found whatever the case
    ASSERT_EQ(a.reccount(), 3u);
    a.go_to(1);
    EXPECT_EQ(a.str("NAME_"), text::pad_right("Čaša šđ", 20));
    EXPECT_DOUBLE_EQ(a.num("QTY_"), 12.5);
    EXPECT_DOUBLE_EQ(a.num("COUNT_"), 7);
    EXPECT_EQ(a.date("DAT0_"), year{2024} / 2 / 29);
    EXPECT_TRUE(a.logical("OK_"));
    EXPECT_EQ(a.str("NOTE_"), "memo ž\r\nline2");
    EXPECT_FALSE(a.deleted());
    a.go_to(2);
    EXPECT_FALSE(a.date("DAT0_").ok());
    EXPECT_EQ(a.str("NOTE_"), "");
    a.go_to(3);
    EXPECT_TRUE(a.deleted());
    EXPECT_DOUBLE_EQ(a.num("QTY_"), -1.25);
    EXPECT_EQ(a.str("NOTE_"), std::string(2000, 'x'));
    // Our changes to their file are read back by dbfread as we see them.
    a.put("NOTE_", Value("changed"));
    a.put("QTY_", 3.5);
    a.commit();
    EXPECT_EQ(dbfread_dump(data("PY.DBF")), our_dump(a));
}

TEST_F(DbfRoundTrip, PackZapCopyAndAppendFrom) {
    create_table(data("SRC.DBF"), xbtest::all_types());
    WorkArea& a = open("SRC.DBF");
    for (int i = 1; i <= 6; ++i) add(a, "item " + std::to_string(i), i * 1.5 + (i == 6 ? 10 : 0), i, year{2024} / 1 / i, i % 2 == 0, "note " + std::to_string(i));
    a.go_to(2);
    a.delete_record();
    a.go_to(5);
    a.delete_record();

    // Copy of some fields of the odd-numbered records, deletion marks kept.
    const auto copied = copy_to(a, data("COPY.DBF"), {"COUNT_", "NAME_", "NOTE_"},
                                Scope::all().where([](WorkArea& w) { return int(w.num("COUNT_")) % 2 == 1; }));
    EXPECT_EQ(copied, 3u);
    EXPECT_EQ(dbfread_dump(data("COPY.DBF")),
              "L|1.000000|item 1|note 1\nL|3.000000|item 3|note 3\nD|5.000000|item 5|note 5\n");

    a.pack();
    EXPECT_EQ(a.reccount(), 4u);
    const std::string packed = our_dump(a);
    EXPECT_EQ(dbfread_dump(data("SRC.DBF")), packed);
    EXPECT_EQ(packed.find("item 2"), std::string::npos);
    EXPECT_NE(packed.find("L|item 6|19.000000|6.000000|2024-01-06|True|note 6"), std::string::npos) << packed;

    // Append from a table of other types and widths, matched by name (the source
    // must not be held exclusively, even by this process).
    close_area(a);
    create_table(data("DST.DBF"), {{"COUNT_", 'C', 4, 0}, {"NAME_", 'C', 4, 0}, {"QTY_", 'N', 6, 1},
                                   {"DAT0_", 'C', 8, 0}, {"OK_", 'C', 1, 0}, {"NOTE_", 'C', 10, 0}, {"EXTRA_", 'N', 3, 0}});
    WorkArea& d = open("DST.DBF");
    const auto t = append_from(d, data("SRC.DBF"));
    ASSERT_TRUE(t) << t.reason;
    EXPECT_EQ(t.records, 4u);
    d.go_to(4);
    EXPECT_EQ(d.str("COUNT_"), "6   ");
    EXPECT_EQ(d.str("NAME_"), "item");
    EXPECT_DOUBLE_EQ(d.num("QTY_"), 19.0);
    EXPECT_EQ(d.str("DAT0_"), "20240106");
    EXPECT_EQ(d.str("OK_"), "T");
    EXPECT_EQ(d.str("NOTE_"), "note 6    ");
    EXPECT_DOUBLE_EQ(d.num("EXTRA_"), 0);
    // ...and back: text into numbers, dates and logicals.
    close_area(d);
    const auto back = append_from(open("COPY.DBF"), data("DST.DBF"));
    EXPECT_EQ(back.records, 4u);
    WorkArea& c = *area("COPY");
    c.go_bottom();
    EXPECT_DOUBLE_EQ(c.num("COUNT_"), 6);
    EXPECT_EQ(c.str("NOTE_"), "note 6    ");

    // A number that does not fit is an error, not a different number.
    create_table(data("NARROW.DBF"), {{"QTY_", 'N', 3, 1}, {"COUNT_", 'N', 1, 0}});
    WorkArea& n = open("NARROW.DBF");
    EXPECT_THROW(append_from(n, data("SRC.DBF")), Error);
    // A source held exclusively elsewhere is a result.
    WorkArea& held = open("SRC.DBF");
    EXPECT_EQ(append_from(n, data("SRC.DBF")).status, OpenStatus::InUse);
    close_area(held);

    c.zap();
    EXPECT_EQ(c.reccount(), 0u);
    EXPECT_TRUE(c.eof() && c.bof());
    EXPECT_EQ(dbfread_dump(data("COPY.DBF")), "\n");
    ASSERT_TRUE(c.append_blank());
    c.put("COUNT_", 1);
    c.put("NOTE_", Value("after zap"));
    c.commit();
    EXPECT_EQ(dbfread_dump(data("COPY.DBF")), "L|1.000000||after zap\n");
}

TEST_F(DbfRoundTrip, ChangedMemoTextsOfWrittenRecordsGoToNewBlocks) {
    create_table(data("MEMO.DBF"), {{"ID_", 'N', 3, 0}, {"T_", 'M', 10, 0}});
    WorkArea& a = open("MEMO.DBF");
    ASSERT_TRUE(a.append_blank());
    a.put("T_", Value(std::string(600, 'a')));  // two blocks
    const auto first = dbf::parse_memo_block(a.raw(1));
    // Not written yet: no record points to that text, so it is written over.
    a.put("T_", Value("shorter"));
    EXPECT_EQ(dbf::parse_memo_block(a.raw(1)), first);
    a.commit();
    // Written: the record on disk keeps its text until the record changes.
    a.put("T_", Value("short again"));
    const auto second = dbf::parse_memo_block(a.raw(1));
    EXPECT_GT(second, first);
    EXPECT_EQ(a.table().memo()->read(first), "shorter");
    a.put("T_", Value(std::string(1100, 'b')));  // three blocks: moves on from the scratch text
    EXPECT_GT(dbf::parse_memo_block(a.raw(1)), second);
    EXPECT_EQ(a.table().memo()->read(first), "shorter");
    ASSERT_TRUE(a.append_blank());
    a.put("T_", Value("second ć"));
    a.commit();
    EXPECT_EQ(dbfread_dump(data("MEMO.DBF")), "L|0.000000|" + std::string(1100, 'b') + "\nL|0.000000|second ć\n");
    EXPECT_THROW(a.put("T_", Value(std::string("a\x1A"))), Error);
}

}  // namespace
