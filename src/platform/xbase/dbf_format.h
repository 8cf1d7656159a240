#pragma once
// The dBase III table file (.DBF) as bytes: the 32-byte header, one 32-byte
// descriptor per field, the 0x0D end of the descriptors, then fixed-length
// records (a deletion flag '*' or ' ', then the fields), then 0x1A.
// This file only encodes and decodes; Table (table.h) does the file work.
//
// Field values on disk:
//  C  Windows-1250 text, blank-padded on the right
//  N  the number right-aligned in the width, rounded to the decimals, blank-padded
//     on the left; all blanks is 0
//  D  YYYYMMDD, eight blanks for the empty date
//  L  'T' or 'F' (read: T t Y y true, anything else false; '?' and ' ' false)
//  M  the first memo block as 10 right-aligned digits, blanks when there is none
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/field.h"
#include "platform/xbase/value.h"

namespace xbase::dbf {

inline constexpr unsigned char kSignaturePlain = 0x03;  // dBase III without memo
inline constexpr unsigned char kSignatureMemo = 0x83;   // dBase III with a .DBT
inline constexpr std::size_t kPrefixSize = 32;          // header before the descriptors
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr char kDescriptorEnd = 0x0D;
inline constexpr char kEofMark = 0x1A;
inline constexpr char kDeletedFlag = '*';
inline constexpr char kLiveFlag = ' ';

// The first 32 bytes of a table file.
struct Header {
    unsigned char signature = kSignaturePlain;
    int year = 0, month = 0, day = 0;  // last update (year in full, e.g. 2024)
    std::uint32_t record_count = 0;
    std::uint16_t header_length = 0;  // bytes before the first record
    std::uint16_t record_length = 0;  // deletion flag included
};

// What a table file says about itself.
struct Layout {
    Header header;
    Structure fields;          // in file order
    std::vector<int> offsets;  // first byte of each field within a record (the flag is byte 0)

    bool has_memo() const;
};

// Decodes / encodes the 32-byte prefix. decode never fails (any bytes give a header).
Header decode_header(const unsigned char* p);
void encode_header(const Header& h, unsigned char* p);

// Decodes the prefix and descriptors. bytes holds the start of the file (at
// least its header, or all of it when shorter); file_size is the whole file's
// size. Accepts any signature whose file has this layout, C fields wider than
// 255 (high byte of the width in the decimals byte), F fields (read as N), a
// missing 0x0D when the header length ends the descriptors, a missing end mark
// and trailing bytes. Throws Error naming path when the header is short, the
// descriptors run past the header or the file, a field type is unknown, the
// record length is smaller than its fields, or the record count reaches past
// the end of the file.
Layout decode_layout(std::string_view bytes, std::uint64_t file_size, const std::string& path);

// The header bytes (prefix, descriptors, 0x0D) of a table with structure s.
// Precondition: check_structure(s) passed.
std::string encode_layout(const Structure& s, std::uint32_t record_count, int year, int month, int day);

// Offsets of the fields of s in a record (byte 0 is the deletion flag).
std::vector<int> field_offsets(const Structure& s);

// ---- Field values. ----

// The number as xBase stores it in an N field: rounded half away from zero to
// the decimals (on its shortest decimal form, so 1.005 gives 1.01), right-aligned
// in width. Nothing when it does not fit (or is not finite): the caller reports it.
std::optional<std::string> format_number(double v, int width, int decimals);
// The same into out (width bytes); false, and out untouched, when it does not fit.
bool format_number_to(double v, int width, int decimals, char* out);

// The number in an N field's bytes: leading blanks, an optional sign, digits
// and a point; reading stops at the first other byte; nothing readable is 0.
double parse_number(std::string_view bytes);

// YYYYMMDD, or eight blanks for an empty (not ok()) date.
std::string format_date(Date d);

// The date in a D field's bytes; blanks, zeros or anything invalid is the empty date.
Date parse_date(std::string_view bytes);

// 'T' or 'F'.
char format_logical(bool b);
bool parse_logical(char c);

// The memo block in an M field's bytes (0 when blank or unreadable).
std::uint32_t parse_memo_block(std::string_view bytes);
// The M field's 10 bytes for a block (0: blanks).
std::string format_memo_block(std::uint32_t block);
// The same right-aligned into out (width bytes); false, and out untouched, when
// the number is wider.
bool format_memo_block_to(std::uint32_t block, char* out, int width);

// The field's bytes for a value, converted as xBase converts between types:
// text into C (Windows-1250, blank-padded; longer text is cut by characters, as
// REPLACE does); a number into N (an Error when it does not fit); a date into D;
// a logical into L. A value of the wrong kind is an Error (type mismatch).
// M fields are not handled here (the memo file holds the text). path names the
// table in messages.
std::string encode_value(const FieldDef& f, const Value& v, const std::string& path);
// The same into out (exactly f.length bytes), without building a string; when
// it throws, out is untouched. A D or L field wider than its value is blank-padded.
void encode_value_to(const FieldDef& f, const Value& v, char* out, const std::string& path);

// The value of a field's bytes (C: UTF-8 with its padding). Not for M fields.
Value decode_value(const FieldDef& f, std::string_view bytes);

// The blank bytes of a field (as APPEND BLANK leaves it).
std::string blank_field(const FieldDef& f);

}  // namespace xbase::dbf
