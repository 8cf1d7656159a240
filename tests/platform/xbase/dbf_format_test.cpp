// Field values as xBase writes and reads them, and damaged table files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "dbf_test_support.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;
using namespace std::chrono;

TEST(DbfValues, NumbersAreRoundedAndRightAligned) {
    struct Case {
        double v;
        int width, dec;
        const char* want;  // nullptr: does not fit
    };
    const Case cases[] = {
        {1.005, 6, 2, "  1.01"},  {2.675, 6, 2, "  2.68"},   {-1.005, 6, 2, " -1.01"}, {0.0, 5, 2, " 0.00"},
        {-0.001, 5, 2, " 0.00"},  {123.456, 6, 2, "123.46"}, {123.456, 5, 2, nullptr}, {99999, 5, 0, "99999"},
        {99999.5, 5, 0, nullptr}, {-9999, 5, 0, "-9999"},    {-99999, 5, 0, nullptr},  {0.5, 1, 0, "1"},
        {1e15, 20, 2, "   1000000000000000.00"},              {12.5, 4, 0, "  13"},     {-12.5, 4, 0, " -13"},
        {0.000004, 10, 5, "   0.00000"},                      {7, 8, 3, "   7.000"},
        {125.125, 13, 3, "      125.125"},                    {-125.125, 8, 3, "-125.125"},
        {-125.125, 7, 3, nullptr},                            {-0.0, 4, 1, " 0.0"},
        {0.125, 5, 2, " 0.13"},                               {99999999999999.0, 14, 0, "99999999999999"},
        {1.5, 3, 2, nullptr},                                 {-0.004, 5, 2, " 0.00"},
    };
    for (const auto& c : cases) {
        const auto got = dbf::format_number(c.v, c.width, c.dec);
        if (c.want == nullptr) {
            EXPECT_FALSE(got.has_value()) << c.v;
        } else {
            ASSERT_TRUE(got.has_value()) << c.v;
            EXPECT_EQ(*got, std::string(c.want).substr(std::strlen(c.want) - std::size_t(c.width))) << c.v;
        }
    }
    EXPECT_FALSE(dbf::format_number(std::nan(""), 10, 2).has_value());
    EXPECT_EQ(dbf::format_number(-1.5, 80, 3), std::string(74, ' ') + "-1.500");
    // The in-place form leaves the bytes alone when the number does not fit.
    char out[5] = {'a', 'b', 'c', 'd', 'e'};
    EXPECT_FALSE(dbf::format_number_to(123456.0, 5, 0, out));
    EXPECT_EQ(std::string(out, 5), "abcde");
    EXPECT_TRUE(dbf::format_number_to(-12.345, 5, 1, out));
    EXPECT_EQ(std::string(out, 5), "-12.3");
}

TEST(DbfValues, NumbersAreReadLikeXbase) {
    EXPECT_DOUBLE_EQ(dbf::parse_number("   12.50"), 12.5);
    EXPECT_DOUBLE_EQ(dbf::parse_number("  -3.2"), -3.2);
    EXPECT_DOUBLE_EQ(dbf::parse_number("        "), 0.0);
    EXPECT_DOUBLE_EQ(dbf::parse_number("*****"), 0.0);
    EXPECT_DOUBLE_EQ(dbf::parse_number(" 12abc"), 12.0);
    EXPECT_DOUBLE_EQ(dbf::parse_number("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(dbf::parse_number(" -  5.25"), -5.25);
    EXPECT_DOUBLE_EQ(dbf::parse_number(".5"), 0.5);
    EXPECT_DOUBLE_EQ(dbf::parse_number("1.2.3"), 1.2);
    EXPECT_EQ(dbf::parse_number("0.1"), 0.1);  // the nearest double, as a full conversion gives it
    EXPECT_EQ(dbf::parse_number("12345678901234567890"), 12345678901234567890.0);
    EXPECT_EQ(dbf::parse_number("-1234567890.123456789"), -1234567890.123456789);
    EXPECT_FALSE(std::signbit(dbf::parse_number("  -0.00")));
}

TEST(DbfValues, DatesAndLogicals) {
    EXPECT_EQ(dbf::format_date(year{2024} / 2 / 29), "20240229");
    EXPECT_EQ(dbf::format_date(empty_date()), "        ");
    EXPECT_EQ(dbf::parse_date("20240229"), year{2024} / 2 / 29);
    EXPECT_FALSE(dbf::parse_date("20230229").ok());
    EXPECT_FALSE(dbf::parse_date("        ").ok());
    EXPECT_FALSE(dbf::parse_date("00000000").ok());
    EXPECT_TRUE(dbf::parse_logical('T'));
    EXPECT_TRUE(dbf::parse_logical('y'));
    EXPECT_FALSE(dbf::parse_logical('?'));
    EXPECT_FALSE(dbf::parse_logical(' '));
}

TEST(DbfValues, TextIsWindows1250PaddedAndCutByCharacters) {
    const FieldDef f{"N", 'C', 5, 0};
    EXPECT_EQ(dbf::encode_value(f, Value("Čđ"), "t"), "\xC8\xF0   ");
    EXPECT_EQ(dbf::encode_value(f, Value("šđčćžŠ"), "t"), "\x9A\xF0\xE8\xE6\x9E");
    EXPECT_EQ(dbf::decode_value(f, "\xC8\xF0   ").text(), "Čđ   ");
    EXPECT_THROW(dbf::encode_value(f, Value(1.0), "t"), Error);
    EXPECT_THROW(dbf::encode_value({"Q", 'N', 4, 1}, Value(123.0), "t"), Error);
    EXPECT_EQ(dbf::encode_value({"L", 'C', 40, 0}, Value("0c8f3e2a-6d1b-Ž-4f5e-9a7c€3b2d1e0f4a5b?"), "t"),
              "0c8f3e2a-6d1b-\x8E-4f5e-9a7c\x80" "3b2d1e0f4a5b? ");
    EXPECT_EQ(dbf::encode_value({"U", 'C', 4, 0}, Value("a\xFF日b"), "t"), "a??b");  // bad UTF-8, no such character
}

TEST(DbfValues, DateAndLogicalFieldsOfOtherWidthsTakeWhatFits) {
    // Other programs' files may give D and L fields other widths; a value never
    // runs into the next field.
    const Date d = year{2024} / 5 / 17;
    EXPECT_EQ(dbf::encode_value({"D", 'D', 6, 0}, Value(d), "t"), "202405");
    EXPECT_EQ(dbf::encode_value({"D", 'D', 10, 0}, Value(d), "t"), "20240517  ");
    EXPECT_EQ(dbf::encode_value({"L", 'L', 2, 0}, Value(true), "t"), "T ");
    char out[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_THROW(dbf::encode_value_to({"D", 'D', 6, 0}, Value(1.0), out, "t"), Error);
    EXPECT_EQ(std::string(out, 6), "xxxxxx");
}

// A hand-made table: two C fields, records "A1" and "B2", as bytes.
std::string fixture(unsigned char signature, std::uint32_t count, bool end_mark, const std::string& trailing) {
    std::string h(32, '\0');
    h[0] = char(signature);
    h[1] = char(124);
    h[2] = 5;
    h[3] = 17;
    h[4] = char(count);
    const int header_length = 32 + 2 * 32 + 1;
    h[8] = char(header_length);
    h[10] = 1 + 3 + 2;
    auto desc = [](const char* name, char type, int len) {
        std::string d(32, '\0');
        std::memcpy(d.data(), name, std::strlen(name));
        d[11] = type;
        d[16] = char(len);
        return d;
    };
    std::string out = h + desc("A", 'C', 3) + desc("B", 'N', 2) + "\r";
    out += " abc 1";
    out += "*xyz22";
    if (end_mark) out += "\x1A";
    return out + trailing;
}

class DbfDamage : public xbtest::TableTest {};

TEST_F(DbfDamage, OtherWritersFilesAreRead) {
    for (unsigned char sig : {0x03, 0x83, 0x8B, 0xF5, 0x30}) {
        const std::string p = write_data_file("OTHER.DBF", fixture(sig, 2, sig != 0x83, sig == 0x8B ? "junk" : ""));
        auto o = Table::open(p, {});
        ASSERT_EQ(o.status, OpenStatus::Ok) << int(sig) << o.reason;
        EXPECT_EQ(o.table->record_count(), 2u);
        std::string rec(6, '\0');
        o.table->read_record(2, rec.data());
        EXPECT_EQ(rec, "*xyz22");
    }
}

TEST_F(DbfDamage, ReplacingANarrowDateFieldKeepsTheNextField) {
    // One record: a D field 6 wide, then a C field "abc".
    std::string h(32, '\0');
    h[0] = 0x03;
    h[4] = 1;
    h[8] = char(32 + 2 * 32 + 1);
    h[10] = 1 + 6 + 3;
    std::string d1(32, '\0'), d2(32, '\0');
    d1[0] = 'D';
    d1[11] = 'D';
    d1[16] = 6;
    d2[0] = 'c';  // names other programs wrote in lower case are found too
    d2[11] = 'C';
    d2[16] = 3;
    const std::string p = write_data_file("NARROW.DBF", h + d1 + d2 + "\r" + " 202401abc" + "\x1A");
    UseOptions o;
    o.mode = OpenMode::Exclusive;
    auto r = use(p, "N", o);
    ASSERT_TRUE(r) << r.reason;
    WorkArea& a = *r.area;
    a.put("D", Value(Date{year{2024} / 5 / 17}));
    EXPECT_EQ(a.raw(0), "202405");
    EXPECT_EQ(a.str("C"), "abc");
    close_area(a);
    auto o2 = Table::open(p, {});
    ASSERT_EQ(o2.status, OpenStatus::Ok);
    std::string rec(10, '\0');
    o2.table->read_record(1, rec.data());
    EXPECT_EQ(rec, " 202405abc");
}

TEST_F(DbfDamage, DamagedFilesGiveAnErrorNamingTheFile) {
    const std::string good = fixture(0x03, 2, true, "");
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string many = good;
    many[4] = 3;  // three records counted, two there
    std::string past = good.substr(0, 60);  // descriptors cut off
    std::string short_rec = good;
    short_rec[10] = 3;  // record length smaller than the fields
    std::string bad_type = good;
    bad_type[32 + 11] = 'X';
    std::string tiny = good.substr(0, 20);
    std::string no_fields = good;
    no_fields[32] = '\r';
    const Case cases[] = {{"count beyond size", many}, {"descriptors past end", past}, {"record too short", short_rec},
                          {"unknown type", bad_type},  {"short header", tiny},         {"no fields", no_fields}};
    for (const auto& c : cases) {
        const std::string p = write_data_file("BAD.DBF", c.bytes);
        try {
            auto o = Table::open(p, {});
            ADD_FAILURE() << c.what << ": opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.path(), p) << c.what;
        }
    }
}

TEST_F(DbfDamage, NumberDecimalsNotBelowTheWidthAreDamage) {
    // Field B is N 2 wide; its decimals byte is the 18th of its descriptor.
    constexpr std::size_t kDecimals = 32 + 32 + 17;
    for (unsigned char decimals : {2, 3, 200}) {
        std::string bytes = fixture(0x03, 2, true, "");
        bytes[kDecimals] = char(decimals);
        const std::string p = write_data_file("DEC.DBF", bytes);
        try {
            auto o = Table::open(p, {});
            ADD_FAILURE() << int(decimals) << ": opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.path(), p);
            EXPECT_NE(std::string(e.what()).find("damaged table: field B has"), std::string::npos) << e.what();
        }
        EXPECT_EQ(testsupport::slurp(p), bytes) << "the refused file is left as it was";
    }
    // One decimal in two places is a number other programs write; it opens.
    std::string one = fixture(0x03, 2, true, "");
    one[kDecimals] = 1;
    auto o = Table::open(write_data_file("DEC1.DBF", one), {});
    ASSERT_EQ(o.status, OpenStatus::Ok) << o.reason;
    EXPECT_EQ(o.table->structure()[1].decimals, 1);
}

TEST_F(DbfDamage, WideTextFieldsKeepTheirHighWidthByteInTheDecimals) {
    // A C field 300 wide as other xBase programs write it: 44 in the width
    // byte, 1 (x 256) in the decimals byte; then an N(5,2).
    std::string h(32, '\0');
    h[0] = 0x03;
    h[4] = 1;
    h[8] = char(32 + 2 * 32 + 1);
    const int record_length = 1 + 300 + 5;
    h[10] = char(record_length % 256);
    h[11] = char(record_length / 256);
    std::string w(32, '\0'), n(32, '\0');
    w[0] = 'W';
    w[11] = 'C';
    w[16] = char(300 % 256);
    w[17] = char(300 / 256);
    n[0] = 'N';
    n[11] = 'N';
    n[16] = 5;
    n[17] = 2;
    const std::string record = " " + std::string(299, 'w') + "!" + " 1.25";
    const std::string p = write_data_file("WIDE.DBF", h + w + n + "\r" + record + "\x1A");
    auto o = Table::open(p, {});
    ASSERT_EQ(o.status, OpenStatus::Ok) << o.reason;
    EXPECT_EQ(o.table->structure()[0].length, 300);
    EXPECT_EQ(o.table->structure()[0].decimals, 0);
    EXPECT_EQ(o.table->structure()[1].decimals, 2);
    std::string rec(std::size_t(record_length), '\0');
    o.table->read_record(1, rec.data());
    EXPECT_EQ(rec, record);
}

TEST_F(DbfDamage, MissingMemoFileAndDamagedMemoChain) {
    Table::create(data("M.DBF"), {{"T", 'M', 10, 0}});
    {
        auto o = Table::open(data("M.DBF"), {});
        ASSERT_TRUE(o.table);
        MemoFile* m = o.table->memo();
        ASSERT_NE(m, nullptr);
        const auto b = m->write("hello", 0);
        EXPECT_EQ(m->read(b), "hello");
        EXPECT_THROW(m->read(0), Error);
        EXPECT_THROW(m->read(500), Error);
    }
    // A text without its end mark ends where the file ends.
    std::string dbt = testsupport::slurp(data("M.DBT"));
    ASSERT_EQ(dbt.size(), 1024u);
    dbt.replace(512, 512, std::string(512, 'x'));
    testsupport::spit(data("M.DBT"), dbt + "tail");
    {
        auto o = Table::open(data("M.DBF"), {});
        EXPECT_EQ(o.table->memo()->read(1), std::string(512, 'x') + "tail");
        EXPECT_EQ(o.table->memo()->read(2), "tail");
    }
    // A next free block past the end of the file is damage: nothing is written there.
    for (const std::uint32_t next : {4u, 0x00FFFFFFu, 0xFFFFFFF0u}) {
        SCOPED_TRACE(next);
        std::string bad = dbt;
        for (int i = 0; i < 4; ++i) bad[std::size_t(i)] = char((next >> (8 * i)) & 0xFF);
        testsupport::spit(data("M.DBT"), bad);
        auto o = Table::open(data("M.DBF"), {});
        try {
            o.table->memo()->write("more", 0);
            ADD_FAILURE() << "written after a next free block past the end";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("next free block"), std::string::npos) << e.what();
        }
        EXPECT_EQ(testsupport::slurp(data("M.DBT")), bad);
    }
    // At the end, or behind a header another writer has not raised yet, it is sound.
    for (const std::uint32_t next : {2u, 1u}) {
        std::string ok = dbt;
        ok[0] = char(next);
        testsupport::spit(data("M.DBT"), ok);
        auto o = Table::open(data("M.DBF"), {});
        EXPECT_EQ(o.table->memo()->write("more", 0), 2u);
        EXPECT_EQ(o.table->memo()->read(2), "more");
        EXPECT_EQ(testsupport::slurp(data("M.DBT")).substr(512, 512), std::string(512, 'x'));
    }
    std::remove(data("M.DBT").c_str());
    EXPECT_THROW(Table::open(data("M.DBF"), {}), Error);
}

TEST_F(DbfDamage, DbaseFourMemoBlocksAreRead) {
    Table::create(data("M4.DBF"), {{"T", 'M', 10, 0}});
    std::string dbt = testsupport::slurp(data("M4.DBT"));
    std::string block(512, '\0');
    const std::string text = "four";
    block[0] = char(0xFF);
    block[1] = char(0xFF);
    block[2] = 0x08;
    block[4] = char(8 + text.size());
    block.replace(8, text.size(), text);
    testsupport::spit(data("M4.DBT"), dbt + block);
    auto o = Table::open(data("M4.DBF"), {});
    EXPECT_EQ(o.table->memo()->read(1), "four");
}

}  // namespace
