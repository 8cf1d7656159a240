#pragma once
// A table's structure: its fields in file order, as layout routines return it
// and as the engine creates and reads it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xbase {

struct FieldDef {
    std::string name;       // up to 10 characters, stored in upper case
    char type = 'C';        // 'C' character, 'N' numeric, 'D' date, 'L' logical, 'M' memo
    int length = 1;         // width in the record
    int decimals = 0;       // digits after the point (N only)

    bool operator==(const FieldDef&) const = default;
};

using Structure = std::vector<FieldDef>;

// Why a field cannot be stored, or nothing when it can: name of 1 to 10
// letters, digits or '_' starting with a letter; C 1..254 wide; N 1..20 wide
// with fewer decimals than width (and at most 15); D 8; L 1; M 10.
std::optional<std::string> check_field(const FieldDef& f);

// check_field for every field, plus duplicate names and the record length
// limit (65,535 bytes with the deletion flag).
std::optional<std::string> check_structure(const Structure& s);

// The field of that name (matched without regard to case), or nullptr.
const FieldDef* find_field(const Structure& s, const std::string& name);

}  // namespace xbase
