#pragma once
// A field value as the program sees it: UTF-8 text (C and M fields), a number
// (N), a date (D) or a logical (L).
#include <chrono>
#include <string>
#include <string_view>
#include <variant>

namespace xbase {

// A calendar date; a value that is not ok() (Date{}) is the empty date.
using Date = std::chrono::year_month_day;

// The empty date (eight blanks on disk).
inline Date empty_date() { return Date{std::chrono::year{0}, std::chrono::month{0}, std::chrono::day{0}}; }

class Value {
public:
    enum class Kind { Text, Number, Date, Logical };

    Value() : v_(std::string()) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(double d) : v_(d) {}
    Value(int i) : v_(double(i)) {}
    Value(long i) : v_(double(i)) {}
    Value(long long i) : v_(double(i)) {}
    Value(Date d) : v_(d) {}
    Value(bool b) : v_(b) {}

    Kind kind() const { return Kind(v_.index()); }

    // Each throws Error when the value is of another kind.
    const std::string& text() const;
    double number() const;
    Date date() const;
    bool logical() const;

    bool operator==(const Value& other) const = default;

private:
    std::variant<std::string, double, Date, bool> v_;  // in Kind order
};

}  // namespace xbase
