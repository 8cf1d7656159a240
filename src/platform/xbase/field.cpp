/*
 * Validates a table structure and looks up its fields by name. check_structure runs check_field on
 * the fields in order, then tests what only the whole list can show: repeated names and the total
 * width. A failure comes back as message text and success as an empty optional; the first problem
 * found ends the check.
 */
#include "platform/xbase/field.h"

#include <cctype>
#include <set>

namespace xbase {
namespace {

// The cast matters because std::toupper is undefined for negative values other than EOF, and a
// plain char above 127 can be negative.
std::string upper_ascii(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::optional<std::string> check_field(const FieldDef& f) {
    if (f.name.empty() || f.name.size() > 10) return "field name must have 1 to 10 characters: '" + f.name + "'";
    if (!std::isalpha(static_cast<unsigned char>(f.name[0]))) return "field name must start with a letter: " + f.name;
    for (char c : f.name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return "bad character in field name: " + f.name;
    }
    switch (f.type) {
        case 'C':
            if (f.length < 1 || f.length > 254) return "character field " + f.name + " must be 1 to 254 wide";
            if (f.decimals != 0) return "character field " + f.name + " has decimals";
            break;
        case 'N':
            if (f.length < 1 || f.length > 20) return "numeric field " + f.name + " must be 1 to 20 wide";
            // A fraction needs two more columns, for the point and one digit before it: width 5
            // allows up to 3 decimals (9.999), while width 2 allows none, since 1 > 0. Width 1
            // passes with no decimals.
            if (f.decimals < 0 || f.decimals > 15 || (f.decimals > 0 && f.decimals > f.length - 2))
                return "numeric field " + f.name + " has too many decimals for its width";
            break;
        case 'D':
            if (f.length != 8 || f.decimals != 0) return "date field " + f.name + " must be 8 wide";
            break;
        case 'L':
            if (f.length != 1 || f.decimals != 0) return "logical field " + f.name + " must be 1 wide";
            break;
        case 'M':
            if (f.length != 10 || f.decimals != 0) return "memo field " + f.name + " must be 10 wide";
            break;
        default:
            return std::string("unknown field type '") + f.type + "' of " + f.name;
    }
    return std::nullopt;
}

std::optional<std::string> check_structure(const Structure& s) {
    if (s.empty()) return std::string("a table needs at least one field");
    std::set<std::string> names;
    long record = 1;
    for (const auto& f : s) {
        if (auto e = check_field(f)) return e;
        // The set holds upper-case names, so Name and NAME collide just as they would in
        // find_field.
        if (!names.insert(upper_ascii(f.name)).second) return "duplicate field name: " + f.name;
        record += f.length;
    }
    // With the count starting at 1, the field widths may add up to 65,534 at most.
    if (record > 65535) return std::string("record longer than 65,535 bytes");
    return std::nullopt;
}

// The result points into s, so it is valid only while that vector lives and is not changed.
const FieldDef* find_field(const Structure& s, const std::string& name) {
    const std::string want = upper_ascii(name);
    for (const auto& f : s) {
        if (upper_ascii(f.name) == want) return &f;
    }
    return nullptr;
}

}  // namespace xbase
