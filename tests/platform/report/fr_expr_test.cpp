/*
 * Checks the report expression evaluator from single expressions up to whole memo texts, mostly
 * with tables of input and expected result. A shared fixture answers lookups of variables, dataset
 * fields and aggregates through callbacks, and also gives a fixed date, time, page and line, so
 * results never depend on the clock or a database. Expected and actual values are compared as
 * strings that carry both the kind and the text of the value. Failures are compared by their exact
 * Serbian message, so a reworded message in the evaluator needs the same change here. Two tests
 * stress the reader itself, with a very long chain and with every cut of valid expressions.
 */
#include "platform/report/fr_expr.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using report::fr::Aggregate;
using report::fr::Context;
using report::fr::DateValue;
using report::fr::DisplayFormat;
using report::fr::Value;

// Changes ASCII letters only. The bytes of UTF-8 letters such as č lie outside a to z and pass
// through untouched.
std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Puts the kind before the text, so the number 12 and the text '12' do not compare equal. The
// names follow the order of the alternatives in Value, because v.index() picks one; a new
// alternative needs its name here or the array is read past its end. Numbers go through to_text,
// so 0.1 + 0.2 and 0.3 give the same string.
std::string shown(const Value& v) {
    static const char* kinds[] = {"empty", "text", "number", "date", "logical"};
    return std::string(kinds[v.index()]) + " '" + report::fr::to_text(v, ".") + "'";
}

// A report line of FR_DBF and a few named values, as the engine would give them.
struct Fixture {
    // Keys must be upper case, because the lookup raises the asked name before searching. E is
    // known but empty, which is not the same as a name missing from the map. D and D0 lie 21 days
    // apart across a year end.
    std::map<std::string, Value> variables{
        {"A", 5.0},
        {"B", 0.0},
        {"BCOD", std::string("8600000012345")},
        {"E", Value{}},
        {"D", DateValue{2024, 1, 15}},
        {"D0", DateValue{2023, 12, 25}},
        {"K", 1234.5},
        {"GRAD", std::string("Čačak")},
    };
    // Field names are matched exactly as written, unlike variables.
    std::map<std::string, Value> fields{{"NAZIV_", std::string("Šraf M8")}, {"KOL_", 12.5}};
    // Every aggregate request in the order it came, including those the callback refuses.
    std::vector<Aggregate> asked;
    Context context;

    // The callbacks capture this, so a Fixture must stay where it was built: the callbacks of a
    // copy would still read the maps of the original.
    Fixture() {
        context.variable = [this](const std::string& name) -> std::optional<Value> {
            const auto it = variables.find(upper(name));
            if (it == variables.end()) return std::nullopt;
            // For E this returns an optional that holds an empty Value. Only nullopt means that
            // the name is unknown.
            return it->second;
        };
        context.field = [this](const std::string& dataset, const std::string& field) -> std::optional<Value> {
            const auto it = fields.find(field);
            if (dataset != "FR_DBF" || it == fields.end()) return std::nullopt;
            return it->second;
        };
        context.aggregate = [this](const Aggregate& a) -> std::optional<Value> {
            // Recorded before the band is checked, so a refused request is seen too.
            asked.push_back(a);
            if (a.band != "MasterData1") return std::nullopt;
            // COUNT is compared in upper case, so a lower-case count( in an expression gets 3 only
            // if the evaluator raises the function name first. Any other function gets 100.
            return a.function == "COUNT" ? 3.0 : 100.0;
        };
        // A leap day, so Date + 1 has to give 1 March and Date itself has to accept 29 February.
        context.today = {2024, 2, 29};
        context.time_of_day = "13:45:10";
        // Page, total and line differ so that a mix-up changes the result: page# * 10 +
        // TotalPages# is 2 * 10 + 7 = 27, and <Page> + Line + LINE# is 2 + 4 + 4 = 10.
        context.page = 2;
        context.total_pages = 7;
        context.line = 4;
    }
};

// When error is not empty, value is not looked at and the rows leave it as {}.
struct Case {
    std::string expression;
    Value value;
    std::string error;
};

// Runs each row against one fixture. The rows also pin evaluation order: True or <Nema> succeeds
// because the right side is not evaluated, while False or <Nema> has to evaluate it and reports
// the unknown name. IIF likewise evaluates only the branch it takes.
TEST(FrExpr, EvaluatesOperatorsNamesAndFunctions) {
    // Builds a std::string explicitly, so that a literal becomes a text value and cannot convert
    // from a pointer to a logical one.
    const auto S = [](const char* s) { return Value{std::string(s)}; };
    // Some rows need care. -7 div 2 is -3, so division cuts towards zero, while IntToStr(-2.5) is
    // -3 because halves round away from zero. In <A>>=5 the first > closes the name and >= is the
    // operator. not <A> > 10 means not (5 > 10), hence True. Text positions count characters, not
    // bytes: Length(GRAD) is 5 although Čačak takes 7 bytes, and Pos('ak', GRAD) is 4. 150 nested
    // brackets are accepted and 251 are refused.
    const Case cases[] = {
        // precedence and arithmetic
        {"1 + 2 * 3", 7.0, ""},
        {"(1 + 2) * 3", 9.0, ""},
        {"[1 + 2] * 3", 9.0, ""},
        {"-2 * 3 + - -1", -5.0, ""},
        {"10 / 4", 2.5, ""},
        {"7 div 2 + 7 MOD 3", 4.0, ""},
        {"-7 div 2", -3.0, ""},
        {"1 / 0", {}, "Deljenje nulom"},
        {"5 mod 0", {}, "Deljenje nulom"},
        {"1 / <B>", {}, "Deljenje nulom"},
        // text, concatenation, empty values
        {"'a' + 'b'", S("ab"), ""},
        {"'It''s'", S("It's"), ""},
        {"'a'#13#10'b'", S("a\r\nb"), ""},
        {"'Količina: ' + 12.5", S("Količina: 12,5"), ""},
        {"1 + '2'", S("12"), ""},
        {"<A> + E", 5.0, ""},
        {"E + 'x'", S("x"), ""},
        {"E * 3", 0.0, ""},
        {"True + 1", {}, "Nesaglasni tipovi za +"},
        {"'a' * 2", {}, "Nesaglasni tipovi za *"},
        // dates
        {"D + 17", DateValue{2024, 2, 1}, ""},
        {"D - 15", DateValue{2023, 12, 31}, ""},
        {"D - D0", 21.0, ""},
        {"Date + 1", DateValue{2024, 3, 1}, ""},
        {"'Datum: ' + D", S("Datum: 15.01.2024"), ""},
        // comparisons and logic
        {"1 = 1.0", true, ""},
        {"0.1 + 0.2 = 0.3", true, ""},
        {"'a' < 'b'", true, ""},
        {"'abc' = 'ABC'", false, ""},
        {"D > D0", true, ""},
        {"E = 0", true, ""},
        {"E = ''", true, ""},
        {"1 = 'a'", {}, "Nesaglasni tipovi za ="},
        {"<A>>=5", true, ""},
        {"<A><>4", true, ""},
        {"1<2", true, ""},
        {"<A> > 1 and <B> = 0", true, ""},
        {"(<A> > 1) and not (<B> = 0)", false, ""},
        {"not <A> > 10", true, ""},
        {"True = not False", true, ""},
        {"True or <Nema>", true, ""},
        {"False and <Nema>", false, ""},
        {"False or <Nema>", {}, "Nepoznato ime: Nema"},
        {"1 and True", {}, "Nesaglasni tipovi za and"},
        // names and fields
        {"BCOD", S("8600000012345"), ""},
        {"<BCOD> + ''", S("8600000012345"), ""},
        {"page# * 10 + TotalPages#", 27.0, ""},
        {"<Page> + Line + LINE#", 10.0, ""},
        {"date", DateValue{2024, 2, 29}, ""},
        {"Time", S("13:45:10"), ""},
        {"Nepoznat", {}, "Nepoznato ime: Nepoznat"},
        {"FR_DBF.\"NAZIV_\"", S("Šraf M8"), ""},
        {"<FR_DBF.\"KOL_\"> * 2", 25.0, ""},
        {"FR_DBF.KOL_", 12.5, ""},
        {"FR_DBF.\"NEMA_\"", {}, "Nepoznato polje: FR_DBF.\"NEMA_\""},
        // functions
        {"IIF(<A> > 1, 'da', 'ne')", S("da"), ""},
        {"iif(<B> > 1, <Nema>, 'ne')", S("ne"), ""},
        {"IIF(1, 2, 3)", {}, "Nesaglasni tipovi za IIF"},
        {"IIF(True, 1)", {}, "IIF: pogrešan broj argumenata"},
        {"Trim('  ab  ')", S("ab"), ""},
        {"UpperCase('čačak') + LowerCase('ŠRAF')", S("ČAČAKšraf"), ""},
        {"Copy(GRAD, 2, 3)", S("ača"), ""},
        {"Copy('abc', 0, 2) + Copy('abc', 5, 2) + Copy('abc', 2, -1)", S("ab"), ""},
        {"Length(GRAD)", 5.0, ""},
        {"Pos('ak', GRAD) * 10 + Pos('x', 'abc')", 40.0, ""},
        {"FormatFloat('#,##0.00', 1234567.891)", S("1.234.567,89"), ""},
        {"FormatFloat('0.00', 2.675)", S("2,68"), ""},
        {"FormatFloat('#,##0.00', -1234.5)", S("-1.234,50"), ""},
        {"FormatFloat('0', -0.4)", S("0"), ""},
        {"FormatFloat('0.##', 1.5) + '|' + FormatFloat('000', 7)", S("1,5|007"), ""},
        {"FormatFloat('#,##0.00 din', 5)", S("5,00 din"), ""},
        {"FormatFloat('#,##0', 1234567) + '|' + FormatFloat('#.##', 0.5)", S("1.234.567|,5"), ""},
        {"FormatFloat('0.00;(0.00)', -3)", S("(3,00)"), ""},
        {"FormatDateTime('dd.mm.yyyy', D) + ' ' + FormatDateTime('d.m.yy', D)", S("15.01.2024 15.1.24"), ""},
        {"DateToStr(D0)", S("25.12.2023"), ""},
        {"DateToStr('x')", {}, "DateToStr: argument nije datum"},
        {"IntToStr(12.5) + IntToStr(-2.5)", S("13-3"), ""},
        {"FloatToStr(1/4)", S("0,25"), ""},
        {"StrToFloat('12,5') + StrToFloat(' 0.5 ')", 13.0, ""},
        {"StrToFloat('x1')", {}, "Nije broj: 'x1'"},
        {"Round(2.5) + Round(-2.5) + Abs(-2)", 2.0, ""},
        {"Date() + 0", DateValue{2024, 2, 29}, ""},
        {"Foo(1)", {}, "Nepoznata funkcija: Foo"},
        {"Trim()", {}, "Trim: pogrešan broj argumenata"},
        {"Round('a')", {}, "Round: argument nije broj"},
        {"SUM(<FR_DBF.\"KOL_\">, MasterData1) / COUNT(MasterData1)", 100.0 / 3.0, ""},
        {"SUM(<K>, Nepostojeca)", {}, "Nepoznat zbir: SUM(<K>, Nepostojeca)"},
        // what cannot be read
        {"", {}, "Prazan izraz"},
        {"  ", {}, "Prazan izraz"},
        {"1 +", {}, "Nepotpun izraz"},
        {"(1", {}, "Nedostaje )"},
        {"1 2", {}, "Neočekivano: 2"},
        {"1 and", {}, "Nepotpun izraz"},
        {"'abc", {}, "Nezavršen tekst"},
        {"1 ; 2", {}, "Neočekivan znak: ;"},
        {"š", {}, "Neočekivan znak: š"},
        {"FR_DBF.\"NAZIV_", {}, "Nezavršeno ime polja"},
        {"(" + std::string(250, '(') + "1" + std::string(251, ')'), {}, "Izraz je previše složen"},
        {std::string(1000, '-') + "1", {}, "Izraz je previše složen"},
        {std::string(150, '(') + "1" + std::string(150, ')'), 1.0, ""},
    };
    Fixture f;
    for (const auto& c : cases) {
        // Cut to 80 bytes because the nesting rows are hundreds of characters long.
        SCOPED_TRACE(c.expression.substr(0, 80));
        const auto e = report::fr::evaluate(c.expression, f.context);
        EXPECT_EQ(e.error, c.error);
        // A row that expects an error has no meaningful value to compare.
        if (c.error.empty()) {
            EXPECT_EQ(shown(e.value), shown(c.value));
        }
    }
}

// The limit that refuses deep nesting must not count the terms of a flat chain. The sum is 1 plus
// 5000 further ones, so 5001, and a default Context is enough because the expression uses no
// names.
TEST(FrExpr, LongChainsNeedNoDepth) {
    std::string sum = "1";
    for (int i = 0; i < 5000; ++i) sum += " + 1";
    const auto e = report::fr::evaluate(sum, Context{});
    EXPECT_EQ(e.error, "");
    EXPECT_EQ(shown(e.value), shown(5001.0));
}

TEST(FrExpr, PrefixesOfExpressionsFailCleanly) {
    // Every cut of a valid expression is read without running past its end.
    const std::string expressions[] = {
        "IIF(<FR_DBF.\"KOL_\"> >= 10, FormatFloat('#,##0.00', SUM(<K> * 2, MasterData1)), 'It''s'#13)",
        "<A>>=5 and not (D - 1 <> D0) or [Copy('Čačak', 1, 2) = 'Ča']",
    };
    Fixture f;
    for (const auto& full : expressions) {
        // n counts bytes, so some cuts split a letter such as Č in half. Both the empty string and
        // the full text are included.
        for (std::size_t n = 0; n <= full.size(); ++n) {
            const std::string cut = full.substr(0, n);
            const auto e = report::fr::evaluate(cut, f.context);
            // An example is the cut <A>, which evaluates to 5. A cut that fails only has to
            // return, whatever its message.
            if (n < full.size() && e.error.empty()) {
                // Some cuts are whole expressions themselves; they must then have a value.
                EXPECT_NE(e.value.index(), 0u) << cut;
            }
        }
        EXPECT_EQ(report::fr::evaluate(full, f.context).error, "") << full;
    }
}

// The callback receives the argument as source text, not as a value: outer spaces are trimmed and
// inner ones kept. With a single argument, as in COUNT(MasterData1), that argument is the band and
// the expression stays empty.
TEST(FrExpr, AggregatesAreAskedByTheirWrittenArgument) {
    Fixture f;
    const auto e = report::fr::evaluate(
        "SUM( <FR_DBF.\"KOL_\"> * 2 , MasterData1, 1) + count(MasterData1) + IIF(False, AVG(<K>, MasterData1), 0)",
        f.context);
    EXPECT_EQ(e.error, "");
    // SUM gives 100, COUNT gives 3 and the IIF gives 0.
    EXPECT_EQ(shown(e.value), shown(103.0));
    // An assertion that stops the test, because the lines below index both entries.
    ASSERT_EQ(f.asked.size(), 2u);  // the branch not taken is not asked
    EXPECT_EQ(f.asked[0].function, "SUM");
    EXPECT_EQ(f.asked[0].expression, "<FR_DBF.\"KOL_\"> * 2");
    EXPECT_EQ(f.asked[0].band, "MasterData1");
    EXPECT_EQ(f.asked[1].function, "COUNT");
    EXPECT_EQ(f.asked[1].expression, "");
    EXPECT_EQ(f.asked[1].band, "MasterData1");
}

// Unlike evaluation, the search reports aggregates from both branches of an IIF, since it runs
// without values.
TEST(FrExpr, FindsAggregatesOfMemosAndBareExpressions) {
    using Found = std::vector<std::string>;
    struct AggCase {
        std::string text;
        Found found;
    };
    // A repeated aggregate is listed once, at its first place. Text without brackets is read as
    // one expression; once it has brackets only their contents count, so SUM(x, B1) outside [1]
    // finds nothing. A name within quotes is not a call, and the broken [1 +] and the unclosed
    // [MIN do not stop MAX from being found.
    const AggCase cases[] = {
        {"Ukupno: [SUM(<FR_DBF.\"KOL_\">, MasterData1)] od [COUNT(MasterData1)] "
         "[FormatFloat('0.00', SUM(<FR_DBF.\"KOL_\">, MasterData1))]",
         {"SUM|<FR_DBF.\"KOL_\">|MasterData1", "COUNT||MasterData1"}},
        {"IIF(<A> > 0, Sum(x, B1), AVG(y + 1, B1))", {"SUM|x|B1", "AVG|y + 1|B1"}},
        {"SUM(x, B1) outside [1]", {}},
        {"[IIF(True, 'SUM(x, B1)', '')]", {}},
        {"[MAX(<K>, B2)] [1 +] [MIN(<K>, B2)", {"MAX|<K>|B2"}},
        {"no expressions at all", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Found found;
        // Flattens each aggregate to function|expression|band; the comparison also checks the
        // order.
        for (const auto& a : report::fr::aggregates_in(c.text)) found.push_back(a.function + "|" + a.expression + "|" + a.band);
        EXPECT_EQ(found, c.found);
    }
}

// Bracketed expressions are replaced by their values. One that fails stays in the text as written
// and adds its message to errors, while the rest of the memo is still expanded.
TEST(FrExpr, ExpandsMemoText) {
    struct ExpandCase {
        std::string text;
        std::string expected;
        std::vector<std::string> errors;
        DisplayFormat format = {};
        // When false, the text must come back unchanged, brackets included, even if a format is
        // set.
        bool allow = true;
    };
    // Groups thousands and keeps two decimals with a decimal comma, so 1234.5 becomes 1.234,50.
    const DisplayFormat money{DisplayFormat::Kind::numeric, "%2.2n", ","};
    // Quotes matter only inside an expression: the ] in '[x]' does not end it, yet the apostrophes
    // of It's and o'clock are plain text. Inner brackets act as parentheses, so [[<A>] + 1] is 5 +
    // 1 = 6. An unclosed [ is an error, a lone ] is not.
    const ExpandCase cases[] = {
        {"Račun br. [BCOD] — Čačak, šifra [FR_DBF.\"NAZIV_\"]", "Račun br. 8600000012345 — Čačak, šifra Šraf M8", {}},
        {"[IIF(<A> > 0, '[x]', '')]", "[x]", {}},
        {"[[<A>] + 1]", "6", {}},
        {"It's [<A>] o'clock", "It's 5 o'clock", {}},
        {"a [Nepoznat] b [<A>] c [1/0]", "a [Nepoznat] b 5 c [1/0]", {"Nepoznato ime: Nepoznat", "Deljenje nulom"}},
        {"cena [din", "cena [din", {"Nedostaje ]"}},
        {"a ] b", "a ] b", {}},
        {"[]", "[]", {"Prazan izraz"}},
        {"Iznos: [<K>] din", "Iznos: 1.234,50 din", {}, money},
        {"[<A>]", "[<A>]", {}, money, false},
        {"", "", {}},
    };
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto x = report::fr::expand(c.text, c.format, c.allow, f.context);
        EXPECT_EQ(x.text, c.expected);
        EXPECT_EQ(x.errors, c.errors);
    }
}

// The format applies only when the value suits its kind; otherwise the value is shown as plain
// text, as with a date under a numeric format or a number under a date format.
TEST(FrExpr, FormatsValuesByDisplayFormat) {
    using Kind = DisplayFormat::Kind;
    struct FormatCase {
        Value value;
        Kind kind;
        std::string format;
        // The decimal separator. The other of comma and point then groups thousands: with "."
        // 1234.5 becomes 1,234.50.
        std::string separator;
        std::string expected;
    };
    const DateValue jan5{2024, 1, 5};
    // Text that reads as a number is formatted like one, so "1.234,5" gives 1234,50, while "abc"
    // and a single space come back unchanged. A value rounded to zero loses its minus: -0.001
    // gives 0,00. Halves round away from zero, so 0.125 gives 0,13. The n in these formats means a
    // grouped number, unlike in C printf, where it stores a count.
    const FormatCase cases[] = {
        {1234567.891, Kind::numeric, "%2.2n", ",", "1.234.567,89"},
        {-1234.5, Kind::numeric, "%2.2n", ",", "-1.234,50"},
        {1234.5, Kind::numeric, "%2.2n", ".", "1,234.50"},
        {999.995, Kind::numeric, "%2.2n", ",", "1.000,00"},
        {-0.001, Kind::numeric, "%2.2n", ",", "0,00"},
        {1234.4, Kind::numeric, "%2.0n", ",", "1.234"},
        {1234.5, Kind::numeric, "%2.2f", ",", "1234,50"},
        {1234.5, Kind::numeric, "%0.2f", ".", "1234.50"},
        {0.125, Kind::numeric, "%.2f", ",", "0,13"},
        {12.6, Kind::numeric, "%d", ",", "13"},
        {-3.0, Kind::numeric, "%d", ",", "-3"},
        {0.125, Kind::numeric, "%g", ",", "0,125"},
        {1234.5, Kind::numeric, "%2.2n din", ",", "1.234,50 din"},
        {1234.5, Kind::numeric, "#,##0.00", ",", "1.234,50"},
        {1234.5, Kind::numeric, "", ",", "1234,5"},
        {std::string("  1234.5"), Kind::numeric, "%2.2n", ",", "1.234,50"},
        {std::string("1.234,5"), Kind::numeric, "%2.2f", ",", "1234,50"},
        {std::string("abc"), Kind::numeric, "%2.2n", ",", "abc"},
        {std::string(" "), Kind::numeric, "%2.2n", ",", " "},
        {Value{}, Kind::numeric, "%2.2n", ",", ""},
        {jan5, Kind::numeric, "%2.2n", ",", "05.01.2024"},
        {jan5, Kind::date, "dd.mm.yyyy", ",", "05.01.2024"},
        {jan5, Kind::date, "dd.mm.yy", ",", "05.01.24"},
        {jan5, Kind::date, "yyyy-mm-dd", ",", "2024-01-05"},
        {jan5, Kind::date, "", ",", "05.01.2024"},
        {DateValue{}, Kind::date, "dd.mm.yyyy", ",", ""},
        {12.5, Kind::date, "dd.mm.yyyy", ",", "12,5"},
        {std::string("15.01.2024"), Kind::date, "yyyy-mm-dd", ",", "15.01.2024"},
        {12.5, Kind::text, "", ".", "12.5"},
        {true, Kind::text, "", ",", "True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format + " " + shown(c.value));
        EXPECT_EQ(report::fr::format_value(c.value, DisplayFormat{c.kind, c.format, c.separator}), c.expected);
    }
}

// Numbers are shown with up to 15 significant digits, without trailing zeros or an exponent.
TEST(FrExpr, NumbersAsTextInShortestForm) {
    struct TextCase {
        Value value;
        std::string separator;
        std::string expected;
    };
    // 0.1 + 0.2 is stored as slightly more than 0.3, and the 15-digit limit hides that. 2/3 shows
    // that the last digit is rounded, not cut. 1e15 and 0.00001 must be written out in full, and
    // negative zero must lose its sign.
    const TextCase cases[] = {
        {0.1 + 0.2, ",", "0,3"},
        {1.0 / 3.0, ",", "0,333333333333333"},
        {2.0 / 3.0, ".", "0.666666666666667"},
        {1e15, ",", "1000000000000000"},
        {-0.0, ",", "0"},
        {-123456789012.5, ".", "-123456789012.5"},
        {0.00001, ",", "0,00001"},
        {DateValue{2024, 12, 1}, ",", "01.12.2024"},
        {false, ",", "False"},
        {Value{}, ",", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(report::fr::to_text(c.value, c.separator), c.expected) << c.expected;
}

}  // namespace
