/*
 * Turns the raw start of a table file into a checked Layout, builds the same header bytes from a
 * Structure, and converts single field values in both directions. decode_layout runs decode_header
 * and then walks the descriptors; encode_layout fills a Header and passes it to encode_header. For
 * values, encode_value_to and decode_value switch on the field type and hand over to the number,
 * date, logical and code page helpers. Headers that fail a check and values of the wrong kind
 * throw Error, whereas unreadable number, date or logical bytes decode to zero, the empty date or
 * false.
 */
#include "platform/xbase/dbf_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>

#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/little_endian.h"

namespace xbase::dbf {

// Goes by the fields and not by the signature byte, which decode_layout takes over without
// checking it.
bool Layout::has_memo() const {
    for (const auto& f : fields)
        if (f.type == 'M') return true;
    return false;
}

// Reads p[0] to p[11], so the caller must supply at least 12 bytes. Nothing is validated here:
// month 0 or day 99 comes back as stored.
Header decode_header(const unsigned char* p) {
    Header h;
    h.signature = p[0];
    // A stored 124 gives 2024.
    h.year = p[1] + 1900;
    h.month = p[2];
    h.day = p[3];
    h.record_count = le::get32(p + 4);
    h.header_length = le::get16(p + 8);
    h.record_length = le::get16(p + 10);
    return h;
}

void encode_header(const Header& h, unsigned char* p) {
    // Clears all 32 bytes first, so those past the record length are zero and not leftovers of the
    // buffer.
    std::memset(p, 0, kPrefixSize);
    p[0] = h.signature;
    // The year byte counts from 1900, as other programs read it.
    p[1] = static_cast<unsigned char>(std::max(0, std::min(255, h.year - 1900)));
    p[2] = static_cast<unsigned char>(h.month);
    p[3] = static_cast<unsigned char>(h.day);
    le::put32(p + 4, h.record_count);
    le::put16(p + 8, h.header_length);
    le::put16(p + 10, h.record_length);
}

// Checks run from the outside in: the prefix, the header length, each descriptor, then the totals.
// Each one makes the reads or sums after it valid, so their order matters.
Layout decode_layout(std::string_view bytes, std::uint64_t file_size, const std::string& path) {
    if (bytes.size() < kPrefixSize) throw Error(path, "damaged table: the header is shorter than 32 bytes");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    Layout l;
    l.header = decode_header(p);
    const std::uint64_t header_length = l.header.header_length;
    if (header_length < kPrefixSize + kDescriptorSize)
        throw Error(path, "damaged table: header length " + std::to_string(header_length) + " leaves no room for a field");
    // bytes may be only the start of the file, so both bounds count. Once this holds, any position
    // below header_length can be read from bytes.
    if (header_length > file_size || header_length > bytes.size())
        throw Error(path, "damaged table: the field descriptors run past the end of the file");
    std::size_t pos = kPrefixSize;
    // Byte 0 of a record is the deletion flag, so the first field starts at 1.
    int offset = 1;
    // Ends at the 0x0D or, when that is absent, exactly at header_length. Bytes between the mark
    // and header_length are ignored.
    while (pos < header_length && bytes[pos] != kDescriptorEnd) {
        if (pos + kDescriptorSize > header_length)
            throw Error(path, "damaged table: a field descriptor runs past the header");
        const unsigned char* d = p + pos;
        FieldDef f;
        // The name slot has 11 bytes and ends at the first zero; a name that fills the slot has no
        // zero, hence the bound.
        std::size_t n = 0;
        while (n < 11 && d[n] != 0) ++n;
        f.name.assign(reinterpret_cast<const char*>(d), n);
        f.name = text::trim_right(f.name);
        // Lower-case type letters are accepted and stored in upper case, so the rest of the code
        // compares with capitals only.
        f.type = char(std::toupper(d[11]));
        f.length = d[16];
        f.decimals = d[17];
        switch (f.type) {
            // Width byte 44 with decimals byte 1 gives 44 + 1 * 256 = 300 characters.
            case 'C':
                // Wide character fields keep the high byte of the width in the decimals byte.
                f.length += f.decimals * 256;
                f.decimals = 0;
                break;
            // From here on the field is an N, so a header built from this structure by
            // encode_layout says N too.
            case 'F': f.type = 'N'; break;
            case 'N': case 'D': case 'L': case 'M': break;
            default:
                throw Error(path, std::string("unsupported field type '") + char(d[11]) + "' of field " + f.name);
        }
        if (f.name.empty()) throw Error(path, "damaged table: a field without a name");
        if (f.length < 1) throw Error(path, "damaged table: field " + f.name + " has width 0");
        // A number needs at least one digit before its decimals; C fields were
        // handled above, their decimals byte being the width's high byte.
        if (f.type == 'N' && f.decimals >= f.length)
            throw Error(path, "damaged table: field " + f.name + " has " + std::to_string(f.decimals) +
                                  " decimals in width " + std::to_string(f.length));
        // The offset is stored before the width is added: widths 10 and 8 give offsets 1 and 11,
        // and offset ends at 19, the smallest record length that holds them.
        l.offsets.push_back(offset);
        offset += f.length;
        l.fields.push_back(std::move(f));
        pos += kDescriptorSize;
    }
    if (l.fields.empty()) throw Error(path, "damaged table: no field descriptors");
    // A record longer than its fields is accepted; the extra bytes belong to no field.
    if (offset > l.header.record_length)
        throw Error(path, "damaged table: record length " + std::to_string(l.header.record_length) +
                              " is smaller than its fields (" + std::to_string(offset) + ")");
    // Computed in 64 bits, since a 32-bit count times a 16-bit length can exceed 32 bits. A file
    // longer than this is fine, as an end mark or other bytes may follow the records.
    const std::uint64_t need = header_length + std::uint64_t(l.header.record_count) * l.header.record_length;
    if (need > file_size)
        throw Error(path, "damaged table: " + std::to_string(l.header.record_count) +
                              " records do not fit in a file of " + std::to_string(file_size) + " bytes");
    return l;
}

// Must follow the same rule as the offsets in decode_layout and encode_layout: start after the
// flag byte, then add up the widths in order.
std::vector<int> field_offsets(const Structure& s) {
    std::vector<int> out;
    int off = 1;
    for (const auto& f : s) {
        out.push_back(off);
        off += f.length;
    }
    return out;
}

// Sums the widths first, because the prefix at the front already needs the record length and the
// memo signature, then fills in one descriptor per field.
std::string encode_layout(const Structure& s, std::uint32_t record_count, int year, int month, int day) {
    bool memo = false;
    int record_length = 1;
    for (const auto& f : s) {
        memo = memo || f.type == 'M';
        record_length += f.length;
    }
    // Three fields give 32 + 3 * 32 + 1 = 129 bytes, the last one for the 0x0D. This and
    // record_length go into 16-bit header fields, so both have to fit there.
    const std::size_t header_length = kPrefixSize + kDescriptorSize * s.size() + 1;
    // The zero fill also ends short names and sets the descriptor bytes that are not written
    // below.
    std::string out(header_length, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    Header h;
    h.signature = memo ? kSignatureMemo : kSignaturePlain;
    h.year = year;
    h.month = month;
    h.day = day;
    h.record_count = record_count;
    h.header_length = std::uint16_t(header_length);
    h.record_length = std::uint16_t(record_length);
    encode_header(h, p);
    int offset = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char* d = p + kPrefixSize + kDescriptorSize * i;
        const std::string name = text::upper(s[i].name);
        // Copies at most 10 of the 11 name bytes, so the zero that ends the name stays.
        std::memcpy(d, name.data(), std::min<std::size_t>(name.size(), 10));
        d[11] = static_cast<unsigned char>(s[i].type);
        le::put32(d + 12, std::uint32_t(offset));  // data address, as several writers fill it
        d[16] = static_cast<unsigned char>(s[i].length);
        d[17] = static_cast<unsigned char>(s[i].decimals);
        offset += s[i].length;
    }
    out[header_length - 1] = kDescriptorEnd;
    return out;
}

namespace {

// Lays out n (the len digits of the rounded |v| * 10^decimals, no leading zeros
// but a lone 0; room for width + 2 bytes) into out; false when it does not fit.
bool finish_number(double v, int width, int decimals, char* n, int len, char* out) {
    // A value that rounded to nothing loses its sign: -0.004 with 2 decimals becomes 0.00, not
    // -0.00.
    const bool negative = v < 0 && !(len == 1 && n[0] == '0');
    // Pads with zeros on the left until one digit stands before the point: "5" with 2 decimals
    // becomes "005" and then 0.05.
    if (len < decimals + 1) {
        const int pad = decimals + 1 - len;
        std::memmove(n + pad, n, std::size_t(len));
        std::memset(n, '0', std::size_t(pad));
        len = decimals + 1;
    }
    const int total = len + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
    // Nothing has been written to out yet, so a refusal leaves it untouched.
    if (total > width) return false;
    char* o = out;
    std::memset(o, ' ', std::size_t(width - total));
    o += width - total;
    if (negative) *o++ = '-';
    std::memcpy(o, n, std::size_t(len - decimals));
    o += len - decimals;
    if (decimals > 0) {
        *o++ = '.';
        std::memcpy(o, n + len - decimals, std::size_t(decimals));
    }
    return true;
}

}  // namespace

// Reduces |v| * 10^decimals to a string of whole digits in n, by a quick path for values that
// scale to a whole number or by rounding their decimal digits, and lets finish_number place sign,
// point and blanks.
bool format_number_to(double v, int width, int decimals, char* out) {
    if (!std::isfinite(v) || width < 1 || decimals < 0) return false;
    // The point and at least one digit before it need room too.
    if (decimals > 0 && decimals + 2 > width) return false;
    char small[64];
    std::string large;
    char* n = small;
    // Widths up to 62 use the stack buffer. The two spare bytes leave room for the extra digit a
    // carry can add.
    if (std::size_t(width) + 2 > sizeof small) {
        large.resize(std::size_t(width) + 2);
        n = large.data();
    }
    int len = 0;
    // Most values scale to a whole number of fewer than 15 digits: the product
    // is then within one rounding of it, far below the fifteenth digit, so the
    // digits are exactly the ones the rounding below would give.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // The table ends at 10^15; with more decimals -1 makes the test below fail and the slower path
    // is taken.
    const double scaled = decimals < 16 ? std::fabs(v) * kPow10[decimals] : -1.0;
    if (scaled >= 0 && scaled < 1e14 && scaled == std::floor(scaled)) {
        len = int(std::to_chars(n, n + 16, static_cast<std::uint64_t>(scaled)).ptr - n);
        return finish_number(v, width, decimals, n, len, out);
    }
    // Fifteen significant digits: the decimal form the program meant, so that
    // values such as 1.005 round the way the program's arithmetic shows them.
    char sci[40];
    // 1.005 * 100 is slightly below 100.5 in binary, but its fifteen digits read 1.00500000000000,
    // so rounding those to 2 decimals gives 1.01.
    const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific, 14);
    char digits[15];  // d.dddddddddddddde±XX without the point
    digits[0] = sci[0];
    std::memcpy(digits + 1, sci + 2, 14);
    const char* e = sci + 16;  // the 'e'
    int exponent = 0;
    // Starts after the sign, because from_chars does not accept a '+'.
    std::from_chars(e + 2, r.ptr, exponent);
    if (e[1] == '-') exponent = -exponent;
    // |v| = 0.d1d2...d15 * 10^(exponent + 1); n = digits of round(|v| * 10^decimals).
    const int keep = exponent + 1 + decimals;
    // A non-zero number starts with a non-zero digit, so it takes at least keep places.
    const bool zero = digits[0] == '0';
    // Besides refusing early, this bounds the digits written to n below: keep can be at most width
    // there.
    if (!zero && keep > width) return false;
    // No digit of |v| is kept. With keep == 0 the first digit is the one just after the rounding
    // place: 0.005 with 2 decimals becomes 1, shown as 0.01, while 0.004 stays 0. With keep below
    // 0 the value is under a tenth of the last place.
    if (zero || keep <= 0) {
        n[len++] = '0';
        if (!zero && keep == 0 && digits[0] >= '5') n[0] = '1';
    } else if (keep >= 15) {
        std::memcpy(n, digits, 15);
        std::memset(n + 15, '0', std::size_t(keep - 15));
        len = keep;
    } else {
        std::memcpy(n, digits, std::size_t(keep));
        len = keep;
        // Rounds half up on the magnitude, which is half away from zero once the sign is back.
        if (digits[keep] >= '5') {
            int i = len - 1;
            for (; i >= 0 && n[i] == '9'; --i) n[i] = '0';
            if (i >= 0) {
                ++n[i];
            } else {
                // The digits were all nines, so the number grows by one place: 9.996 with 2
                // decimals keeps 999, turns to 000 and becomes 1000, shown as 10.00.
                std::memmove(n + 1, n, std::size_t(len));
                n[0] = '1';
                ++len;
            }
        }
    }
    return finish_number(v, width, decimals, n, len, out);
}

std::optional<std::string> format_number(double v, int width, int decimals) {
    // Has to come before the string is built, as a negative width would turn into a huge size.
    if (width < 1) return std::nullopt;
    std::string out(std::size_t(width), ' ');
    if (!format_number_to(v, width, decimals, out.data())) return std::nullopt;
    return out;
}

// Collects the digits as one integer and counts those after the point: "  -12.50" gives mantissa
// 1250 and 2 decimals, so 1250 / 100 with the sign put back is -12.5.
double parse_number(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\0')) ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) {
        negative = bytes[i] == '-';
        ++i;
        while (i < bytes.size() && bytes[i] == ' ') ++i;  // "-  5" as some writers pad
    }
    // The readable part: digits with at most one point ('.' or ',').
    const std::size_t start = i;
    std::uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            // Digits past the fifteenth are counted but not added, so mantissa cannot overflow;
            // the count then selects the path that reads the text again. Leading zeros count as
            // digits too.
            if (digits < 15) mantissa = mantissa * 10 + std::uint64_t(c - '0');
            ++digits;
            if (point) ++decimals;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return 0.0;
    double v = 0.0;
    if (digits <= 15) {
        // Both numbers are exact doubles, so the quotient is the correctly
        // rounded value, as a full decimal conversion gives it.
        static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        v = double(mantissa) / kPow10[decimals];
    } else {
        // from_chars takes only '.' as the point, whatever the locale, so a comma is replaced in a
        // copy.
        std::string clean(bytes.substr(start, i - start));
        for (char& c : clean)
            if (c == ',') c = '.';
        std::from_chars(clean.data(), clean.data() + clean.size(), v);
    }
    if (negative) v = -v;
    return v == 0.0 ? 0.0 : v;  // no negative zero
}

namespace {

// YYYYMMDD into out (eight bytes); false for a date that has no such form.
bool format_date_to(Date d, char* out) {
    if (!d.ok()) return false;
    const int y = int(d.year());
    // A valid chrono year can be negative or have five digits, neither of which fits the four
    // places.
    if (y < 0 || y > 9999) return false;
    const unsigned m = unsigned(d.month()), day = unsigned(d.day());
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = char('0' + m / 10);
    out[5] = char('0' + m % 10);
    out[6] = char('0' + day / 10);
    out[7] = char('0' + day % 10);
    return true;
}

// The Windows-1250 byte of a code point: a table for the range the code page
// uses, built once from the code page itself.
char cp1250_byte(char32_t cp) {
    constexpr std::size_t kTableSize = 0x2200;
    // Filled on the first call. Zero can stand for "no such byte" because only bytes from 0x80 up
    // are stored and ASCII is answered before the lookup. The euro sign U+20AC, for example, finds
    // 0x80.
    static const std::array<unsigned char, kTableSize> table = [] {
        std::array<unsigned char, kTableSize> t{};
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            const char32_t c = text::cp1250_to_codepoint(static_cast<unsigned char>(b));
            if (c < kTableSize) t[c] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    if (cp < 0x80) return char(cp);
    if (cp < kTableSize) return table[cp] ? char(table[cp]) : text::kReplacementByte;
    // Code points beyond the table go through the slower lookup, where a negative result means
    // there is no byte for them.
    const int b = text::codepoint_to_cp1250(cp);
    return b < 0 ? text::kReplacementByte : char(b);
}

}  // namespace

std::string format_date(Date d) {
    std::string out(8, ' ');
    if (!format_date_to(d, out.data())) return std::string(8, ' ');
    return out;
}

// Needs eight digits at the front and ignores whatever follows them. The digits alone are not
// enough: 20240230 parses into its parts but fails ok(), so it gives the empty date.
Date parse_date(std::string_view bytes) {
    if (bytes.size() < 8) return empty_date();
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < widths[k]; ++j, ++pos) {
            const char c = bytes[pos];
            if (c < '0' || c > '9') return empty_date();
            parts[k] = parts[k] * 10 + (c - '0');
        }
    }
    const Date d{std::chrono::year{parts[0]}, std::chrono::month{unsigned(parts[1])}, std::chrono::day{unsigned(parts[2])}};
    return d.ok() ? d : empty_date();
}

char format_logical(bool b) { return b ? 'T' : 'F'; }

bool parse_logical(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

// Stricter than parse_number: one byte that is neither a digit, a blank nor a zero byte makes the
// whole field 0, so a damaged field does not point to some unrelated block.
std::uint32_t parse_memo_block(std::string_view bytes) {
    std::uint64_t v = 0;
    bool any = false;
    for (char c : bytes) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + std::uint64_t(c - '0');
            any = true;
            // Tested after each digit, so v stays far from the 64-bit limit however long the field
            // is.
            if (v > 0xFFFFFFFFu) return 0;
        } else if (c != ' ' && c != '\0') {
            return 0;
        }
    }
    return any ? std::uint32_t(v) : 0;
}

std::string format_memo_block(std::uint32_t block) {
    std::string out(10, ' ');
    // The result needs no check, as the largest 32-bit number, 4294967295, has exactly 10 digits.
    format_memo_block_to(block, out.data(), 10);
    return out;
}

bool format_memo_block_to(std::uint32_t block, char* out, int width) {
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, block);
    // Block 0 means no memo and gets no digits, which leaves the field all blanks.
    const int n = block == 0 ? 0 : int(r.ptr - digits);
    if (n > width) return false;
    std::memset(out, ' ', std::size_t(width - n));
    std::memcpy(out + (width - n), digits, std::size_t(n));
    return true;
}

// Blanks are valid for each type when read back: 0 for N, the empty date for D, false for L and
// block 0 for M.
std::string blank_field(const FieldDef& f) { return std::string(std::size_t(f.length), ' '); }

// Each case checks the kind of the value, and N also the fit, before the first byte goes to out,
// so an Error leaves the record buffer as it was.
void encode_value_to(const FieldDef& f, const Value& v, char* out, const std::string& path) {
    const auto mismatch = [&] {
        return Error(path, "type mismatch: field " + f.name + " (" + std::string(1, f.type) + ") cannot take this value");
    };
    const std::size_t width = std::size_t(f.length);
    switch (f.type) {
        case 'C': {
            if (v.kind() != Value::Kind::Text) throw mismatch();
            // One byte per character; longer text is cut by characters.
            const std::string_view t = v.text();
            const char* p = t.data();
            const std::size_t size = t.size();
            std::size_t o = 0, pos = 0;
            while (o < width && pos < size) {
                // Runs of ASCII go over as they are.
                const std::size_t limit = std::min(width - o, size - pos);
                std::size_t run = 0;
                // Tests eight bytes at once for a set high bit, which marks a byte outside ASCII.
                // The byte loop after it finds the exact end of the run and handles the last few
                // bytes.
                for (std::uint64_t w; run + 8 <= limit; run += 8) {
                    std::memcpy(&w, p + pos + run, 8);
                    if (w & 0x8080808080808080ULL) break;
                }
                while (run < limit && static_cast<unsigned char>(p[pos + run]) < 0x80) ++run;
                std::memcpy(out + o, p + pos, run);
                o += run;
                pos += run;
                // In a field of width 4 the text "Kč" takes one ASCII byte and one converted byte,
                // and the fill below adds two blanks.
                if (o < width && pos < size) out[o++] = cp1250_byte(text::next_codepoint(t, pos));
            }
            std::memset(out + o, ' ', width - o);
            return;
        }
        case 'N':
            if (v.kind() != Value::Kind::Number) throw mismatch();
            if (!format_number_to(v.number(), f.length, f.decimals, out)) {
                throw Error(path, "numeric overflow: " + std::to_string(v.number()) + " does not fit field " + f.name + " (" +
                                      std::to_string(f.length) + "," + std::to_string(f.decimals) + ")");
            }
            return;
        case 'D': {
            if (v.kind() != Value::Kind::Date) throw mismatch();
            // A D field of another width than 8 (written by some other program)
            // gets as much of the date as it holds.
            char d[8];
            if (!format_date_to(v.date(), d)) std::memset(d, ' ', sizeof d);
            // Width 10 gets the date and two blanks; width 6 gets only YYYYMM.
            const std::size_t n = std::min(width, sizeof d);
            std::memcpy(out, d, n);
            std::memset(out + n, ' ', width - n);
            return;
        }
        case 'L':
            if (v.kind() != Value::Kind::Logical) throw mismatch();
            // Without this, width - 1 would wrap around to a huge length for the fill.
            if (width == 0) return;
            out[0] = format_logical(v.logical());
            std::memset(out + 1, ' ', width - 1);
            return;
        default:
            throw Error(path, "field " + f.name + " cannot be written as a plain value");
    }
}

std::string encode_value(const FieldDef& f, const Value& v, const std::string& path) {
    std::string out(std::size_t(f.length), ' ');
    encode_value_to(f, v, out.data(), path);
    return out;
}

// Damaged N, D and L bytes give a default value instead of an Error. An M field gives an empty
// text, since its bytes hold only a block number; parse_memo_block reads that.
Value decode_value(const FieldDef& f, std::string_view bytes) {
    switch (f.type) {
        case 'C': return Value(text::from_cp1250(bytes));
        case 'N': return Value(parse_number(bytes));
        case 'D': return Value(parse_date(bytes));
        case 'L': return Value(!bytes.empty() && parse_logical(bytes[0]));
        default: return Value(std::string());
    }
}

}  // namespace xbase::dbf
