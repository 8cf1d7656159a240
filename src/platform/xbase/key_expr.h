#pragma once
// Index key expressions: the text stored in an index header, compiled against a
// table's structure, and evaluated on raw record bytes. Other programs read the
// same text and must build the same key bytes, so only the small, well-known
// subset below is accepted, with xBase semantics.
//
// Grammar (case-blind names, blanks allowed between tokens):
//   expr    := term { '+' term }            all terms character, or one non-C term
//   term    := FIELD
//            | DTOS '(' date ')'             date as "YYYYMMDD", blanks for an empty date
//            | STR '(' num [',' len [',' dec]] ')'   as xBase STR(): right-aligned text
//            | UPPER '(' char ')'            Windows-1250 upper case (Serbian letters too)
//            | SUBSTR '(' char ',' start [',' count] ')'   start counts from 1
//            | LEFT '(' char ',' n ')'
//            | RIGHT '(' char ',' n ')'
//            | '(' expr ')'
// Memo and logical fields cannot be keys. Every term has a fixed width, so the
// key has a fixed length.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/field.h"

namespace xbase {

// The sortable form of a numeric key: STR(v, len, dec) with leading blanks as
// '0'; a negative value has its sign written as '0' and every digit d replaced by
// (',' - (d - '0')), so that negatives sort below positives and among themselves
// by size. This is the form other programs store in numeric indexes.
std::string numeric_key(double v, int len, int dec);

class KeyExpr {
public:
    // An empty expression (type 'C', length 0); only good for assigning to.
    KeyExpr() = default;

    // Compiles text over the structure. Throws Error (naming no file) when the
    // text is not in the grammar, names a missing field, mixes types in '+', or
    // gives a key of length 0 or over 256 bytes.
    static KeyExpr compile(const std::string& text, const Structure& s);

    // The text as given to compile (stored as such in the index header).
    const std::string& text() const { return text_; }

    // 'C' character, 'N' numeric (a bare numeric field), 'D' date (a bare date field).
    char type() const { return type_; }

    // Key length in bytes (1..256).
    int length() const { return length_; }

    // Digits after the point of a numeric key, else 0.
    int decimals() const { return decimals_; }

    // Names (upper case) of the fields the key reads, in order of appearance.
    const std::vector<std::string>& fields() const { return field_names_; }

    // Key bytes of one record: exactly length() bytes.
    // Precondition: record points at a whole record of the structure compiled
    // against (deletion flag byte, then the fields at their widths).
    // Numeric fields that do not parse count as 0, as xBase reads them.
    std::string evaluate(const char* record) const;

    // Key bytes for a value the program seeks, from UTF-8 text.
    //  'C': the text in Windows-1250, cut to length() (it may be shorter: a prefix seek).
    //  'N': the text read as a number, then key_for_number.
    //  'D': key_for_date_text.
    std::string key_for_text(std::string_view utf8) const;

    // 'N' keys: numeric_key(v, length(), decimals()). Throws Error for other types.
    std::string key_for_number(double v) const;

    // 'D' keys: eight digits YYYYMMDD as given; empty gives the empty date (eight
    // blanks). For a 'C' key the text is returned as is (for keys such as
    // "ROBS_+DTOS(DAT0_)" the caller builds the text). Throws Error for an 'N' key
    // or a 'D' key that is neither empty nor eight digits.
    std::string key_for_date_text(std::string_view yyyymmdd) const;

private:
    // One node of the compiled tree.
    struct Node {
        enum class Kind : std::uint8_t { Field, Dtos, Str, Upper, Substr, Concat };
        Kind kind = Kind::Field;
        char type = 'C';                // result type: 'C', 'N' or 'D'
        int width = 0;                  // result width in bytes
        int decimals = 0;               // Field 'N' and Str: digits after the point
        int offset = 0;                 // Field: first byte in the record; Substr: 0-based start
        std::vector<int> children;      // indexes into nodes_
    };

    std::string text_;                      // the source text
    char type_ = 'C';                       // key type
    int length_ = 0;                        // key length
    int decimals_ = 0;                      // key decimals
    std::vector<Node> nodes_;               // compiled tree, root last
    std::vector<std::string> field_names_;  // fields read, for callers that care

    friend struct KeyExprAccess;            // parser and evaluator in key_expr.cpp
};

}  // namespace xbase
