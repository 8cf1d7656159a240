/*
 * Compiles key expressions against one layout and checks the bytes they yield from a raw record,
 * the order of numeric keys, and the keys made from a program's seek values. sample_record builds
 * its bytes for kLayout, so the two must agree in field order and widths; a mismatch would shift
 * the fields after it. Expected text with accents is converted to code page 1250, the encoding in
 * which the record holds it.
 */
#include "platform/xbase/key_expr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/xbase/error.h"

namespace {

using xbase::KeyExpr;
using xbase::Structure;

// A record with every field the indexes of the system read, plus a few for the
// functions. Widths as the tables have them.
const Structure kLayout{
    {"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0},   {"ROBS_", 'C', 5, 0},  {"ROBN_", 'C', 25, 0},
    {"DOBS_", 'C', 5, 0},  {"DOBO_", 'C', 5, 0},   {"SIFRA_", 'C', 5, 0}, {"LINK_", 'C', 36, 0},
    {"UUID_", 'C', 36, 0}, {"KOLI_", 'N', 13, 3},  {"DAT1_", 'D', 8, 0},  {"OPIS_", 'M', 10, 0},
    {"STORNO_", 'L', 1, 0},
};

std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Record bytes: deletion flag, then the fields at their widths.
std::string sample_record(const std::string& koli) {
    std::string r = " ";
    r += pad("000123", 12);
    r += "20240305";
    // ROBS_ begins at byte 21: 1 for the deletion flag, 12 for BRJ0_ and 8 for DAT0_.
    r += "00042";
    r += pad(text::to_cp1250("čaša šećer"), 25);
    r += "01234";
    r += "V0001";
    r += "S0009";
    r += pad("6f1c2d3e-aaaa-bbbb-cccc-111122223333", 36);
    r += pad("0a0b0c0d-1111-2222-3333-444455556666", 36);
    r += pad(koli, 13);
    r += "        ";      // empty date
    r += "         1";    // memo block
    r += "T";
    return r;
}

TEST(KeyExpr, EveryKeyOfTheSystemEvaluatesOnARecord) {
    struct Case {
        const char* text;
        char type;
        int length;
        std::string key;
    };
    const std::string cp_name = text::to_cp1250("čaša šećer");
    // A key's length follows from the expression, not from the data: ROBS_+DTOS(DAT0_) is 5 + 8 =
    // 13, and an empty date still fills its 8 places with spaces. STR(KOLI_,6) rounds a half away
    // from zero, -12.5 to -13. LEFT counts code page bytes, so the four letters of ČAŠA are four
    // bytes.
    const Case cases[] = {
        {"BRJ0_", 'C', 12, pad("000123", 12)},
        {"DAT0_", 'D', 8, "20240305"},
        {"LINK_", 'C', 36, pad("6f1c2d3e-aaaa-bbbb-cccc-111122223333", 36)},
        {"UUID_", 'C', 36, pad("0a0b0c0d-1111-2222-3333-444455556666", 36)},
        {"ROBS_", 'C', 5, "00042"},
        {"ROBN_", 'C', 25, pad(cp_name, 25)},
        {"SIFRA_", 'C', 5, "S0009"},
        {"SIFRA_+DOBO_", 'C', 10, "S0009V0001"},
        {"DOBS_", 'C', 5, "01234"},
        {"DOBS_ + DOBO_", 'C', 10, "01234V0001"},
        {"ROBS_+DTOS(DAT0_)", 'C', 13, "0004220240305"},
        // The functions the key grammar offers, over the same record.
        {"robs_+dtos(dat1_)", 'C', 13, "00042        "},
        {"UPPER(ROBN_)", 'C', 25, pad(text::to_cp1250("ČAŠA ŠEĆER"), 25)},
        {"SUBSTR(BRJ0_,4,3)", 'C', 3, "123"},
        {"SUBSTR(BRJ0_, 11)", 'C', 2, "  "},
        {"LEFT(LINK_,8)+ROBS_", 'C', 13, "6f1c2d3e00042"},
        {"RIGHT(ROBS_,2)", 'C', 2, "42"},
        {"STR(KOLI_,10,2)", 'C', 10, "    -12.50"},
        {"STR(KOLI_)", 'C', 13, "      -12.500"},
        {"ROBS_+STR(KOLI_,6)", 'C', 11, "00042   -13"},
        {"UPPER(LEFT(ROBN_,4))+(DOBS_)", 'C', 9, text::to_cp1250("ČAŠA") + "01234"},
        {"FIELD->ROBS_", 'C', 5, "00042"},
    };
    const std::string rec = sample_record("      -12.500");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KeyExpr k = KeyExpr::compile(c.text, kLayout);
        EXPECT_EQ(k.text(), c.text);
        EXPECT_EQ(k.type(), c.type);
        EXPECT_EQ(k.length(), c.length);
        // evaluate gets a bare pointer and no length, so the record must be complete.
        EXPECT_EQ(k.evaluate(rec.data()), c.key);
    }
}

TEST(KeyExpr, NumericFieldKeyIsTheSortableForm) {
    const KeyExpr k = KeyExpr::compile("KOLI_", kLayout);
    EXPECT_EQ(k.type(), 'N');
    EXPECT_EQ(k.length(), 13);
    EXPECT_EQ(k.decimals(), 3);
    EXPECT_EQ(k.evaluate(sample_record("       12.500").data()), "000000012.500");
    // A blank number gives the same key as zero.
    EXPECT_EQ(k.evaluate(sample_record("             ").data()), "000000000.000");
    // A negative key takes the zero-filled absolute value and replaces each character code c with
    // 0x5C - c: 0 becomes a comma, 1 a plus sign, 2 an asterisk, and the point stays itself. The
    // replaced digits sort below 0, and a larger magnitude gives a smaller key.
    EXPECT_EQ(k.evaluate(sample_record("      -12.500").data()), ",,,,,,,+*.',,");
    EXPECT_EQ(k.key_for_number(-12.5), ",,,,,,,+*.',,");
    EXPECT_EQ(k.key_for_text("12.5"), "000000012.500");
}

TEST(KeyExpr, NumericKeysSortAsTheirValues) {
    const std::vector<std::pair<double, std::string>> fixed = {
        {0.0, "0000.00"}, {1.0, "0001.00"}, {-1.0, ",,,+.,,"}, {-12.5, ",,+*.',"}, {9999.99, "9999.99"},
    };
    for (const auto& [v, key] : fixed) EXPECT_EQ(xbase::numeric_key(v, 7, 2), key) << v;

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cents(-999999, 999999);
    std::vector<double> values;
    for (int i = 0; i < 3000; ++i) values.push_back(cents(rng) / 100.0);
    values.push_back(0.0);
    // The negative value nearest to zero at two decimals; its key must still fall below that of
    // 0.0.
    values.push_back(-0.01);
    std::vector<std::string> keys;
    for (double v : values) keys.push_back(xbase::numeric_key(v, 9, 2));
    std::vector<std::size_t> by_value(values.size()), by_key(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) by_value[i] = by_key[i] = i;
    std::stable_sort(by_value.begin(), by_value.end(), [&](auto a, auto b) { return values[a] < values[b]; });
    std::stable_sort(by_key.begin(), by_key.end(), [&](auto a, auto b) { return keys[a] < keys[b]; });
    // Random cents can repeat, so the two orders are compared by value, not by index.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[by_value[i]], values[by_key[i]]) << i;
}

TEST(KeyExpr, SeekValuesFromTheProgram) {
    const KeyExpr name = KeyExpr::compile("ROBN_", kLayout);
    EXPECT_EQ(name.key_for_text("čaša"), text::to_cp1250("čaša"));  // a prefix, not padded
    EXPECT_EQ(name.key_for_text(std::string(40, 'x')), std::string(25, 'x'));
    EXPECT_THROW(name.key_for_number(1), xbase::Error);

    const KeyExpr date = KeyExpr::compile("DAT0_", kLayout);
    EXPECT_EQ(date.key_for_date_text("20240305"), "20240305");
    EXPECT_EQ(date.key_for_date_text(""), "        ");
    EXPECT_THROW(date.key_for_date_text("2024-03-05"), xbase::Error);
    EXPECT_EQ(date.key_for_text("20240305"), "20240305");

    const KeyExpr cards = KeyExpr::compile("ROBS_+DTOS(DAT0_)", kLayout);
    // The text covers just the ROBS_ part of the 13-character key and is not filled up to the full
    // length.
    EXPECT_EQ(cards.key_for_text("00042"), "00042");
}

TEST(KeyExpr, TextsThatAreNotKeysAreRefused) {
    // Among these are text joined to a number or to a bare date, although DTOS(DAT0_) is accepted;
    // memo and logical fields; SUBSTR starting at 0 or 9, outside the positions 1 to 5 of ROBS_;
    // and LINK_ eight times over, which makes 8 * 36 = 288 characters.
    const char* bad[] = {
        "",  "NOSUCH_",        "ROBS_+",           "ROBS_ DOBO_",   "ROBS_+KOLI_", "DAT0_+ROBS_",
        "OPIS_",             "STORNO_",          "DESCEND(ROBS_)", "DTOS(ROBS_)", "STR(ROBS_)",
        "UPPER(KOLI_)",      "SUBSTR(ROBS_,0,2)", "SUBSTR(ROBS_,9)", "LEFT(ROBS_)", "(ROBS_",
        "KOLI_+KOLI_",       "ROBS_)",           "LINK_+LINK_+LINK_+LINK_+LINK_+LINK_+LINK_+LINK_",
    };
    for (const char* t : bad) EXPECT_THROW(KeyExpr::compile(t, kLayout), xbase::Error) << t;
}

}  // namespace
