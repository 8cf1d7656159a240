#pragma once
// Expressions of report templates: the [ ... ] parts of a memo's text, group
// conditions and variable values. The language is the small Pascal-like one
// templates use:
//   literals     12  12.5  'text' (two quotes for one)  True  False
//   data fields  FR_DBF."NAZIV_"  (dataset, dot, field in double quotes)
//   names        BCOD  <BCOD>  <FR_DBF."NAZIV_">  (angle brackets are optional)
//   system       Date  Time  Page  Page#  TotalPages#  Line  Line#
//   operators    + - * /  div mod  = <> < > <= >=  and or not  ( ) [ ]
//                (comparisons bind tighter than and/or; and/or stop early)
//   functions    SUM AVG MIN MAX COUNT (aggregates over a band), IIF, Trim,
//                UpperCase, LowerCase, Copy, Length, Pos, FormatFloat,
//                FormatDateTime, IntToStr, FloatToStr, StrToFloat, Round, Abs,
//                DateToStr
// Names compare without regard to letter case. An empty value counts as 0 in
// arithmetic and as "" when joined to text.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/report/fr_template.h"

namespace report::fr {

// A date as its year, month and day; all 0 for the empty date.
struct DateValue {
    int year = 0, month = 0, day = 0;
    bool empty() const { return year == 0; }
    bool operator==(const DateValue&) const = default;
    auto operator<=>(const DateValue&) const = default;
};

// A value: nothing, text (UTF-8), number, date or logical.
using Value = std::variant<std::monostate, std::string, double, DateValue, bool>;

// The value as the memo shows it without a display format: text as it is,
// numbers in the shortest form with a decimal point as the format's separator,
// dates dd.mm.yyyy, logicals "True"/"False", nothing as "".
std::string to_text(const Value& value, const std::string& decimal_separator = ",");

// The value formatted by a memo's display format (a text value is returned
// as it is; a number under a date format, or the reverse, as to_text).
std::string format_value(const Value& value, const DisplayFormat& format);

struct Aggregate {
    std::string function;    // SUM, AVG, MIN, MAX, COUNT (upper case)
    std::string expression;  // the argument's expression text; empty for COUNT(band)
    std::string band;        // the band name given (MasterData1)
};

// Where an expression's names come from; every callback may be empty.
struct Context {
    // A field of a dataset; nullopt when there is no such dataset or field.
    std::function<std::optional<Value>(const std::string& dataset, const std::string& field)> field;
    // A variable or named value; nullopt when unknown.
    std::function<std::optional<Value>(const std::string& name)> variable;
    // An aggregate over the records the band prints in the current range.
    std::function<std::optional<Value>(const Aggregate& aggregate)> aggregate;
    DateValue today;
    std::string time_of_day;  // "hh:mm:ss"
    int page = 1, total_pages = 1, line = 1;
};

struct Evaluation {
    Value value;
    std::string error;  // empty when it went well; else what is wrong ("Nepoznato ime: X")
};

// Evaluates one expression.
Evaluation evaluate(const std::string& expression, const Context& context);

struct Expansion {
    std::string text;                 // the memo's text with every [expression] replaced by its value
    std::vector<std::string> errors;  // one per expression that failed (its text is left in place, bracketed)
};

// Replaces each [expression] of a memo's text by its value, formatted by the
// display format; brackets nest ([IIF(<a> > 0, '[x]', '')] is one expression),
// and text outside brackets is kept as it is. With expressions off the text is
// returned unchanged. An unclosed '[' and what follows it are kept as text,
// with the error "Nedostaje ]".
Expansion expand(const std::string& text, const DisplayFormat& format, bool allow_expressions, const Context& context);

// The aggregates an expression or a memo text uses, so that the engine can
// total them as it goes: a text with [ ... ] parts is read by those parts
// only, a text without brackets as one expression. Each is given once, in the
// order met; those in either branch of an IIF are all given.
std::vector<Aggregate> aggregates_in(const std::string& text);

}  // namespace report::fr
