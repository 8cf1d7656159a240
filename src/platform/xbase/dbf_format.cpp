#include "platform/xbase/dbf_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>

#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"

namespace xbase::dbf {
namespace {

std::uint32_t get_u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t get_u16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
void put_u32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put_u16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Adds one to a string of decimal digits.
void increment_digits(std::string& digits) {
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

bool Layout::has_memo() const {
    for (const auto& f : fields)
        if (f.type == 'M') return true;
    return false;
}

Header decode_header(const unsigned char* p) {
    Header h;
    h.signature = p[0];
    h.year = p[1] + 1900;
    h.month = p[2];
    h.day = p[3];
    h.record_count = get_u32(p + 4);
    h.header_length = get_u16(p + 8);
    h.record_length = get_u16(p + 10);
    return h;
}

void encode_header(const Header& h, unsigned char* p) {
    std::memset(p, 0, kPrefixSize);
    p[0] = h.signature;
    // The year byte counts from 1900, as other programs read it.
    p[1] = static_cast<unsigned char>(std::max(0, std::min(255, h.year - 1900)));
    p[2] = static_cast<unsigned char>(h.month);
    p[3] = static_cast<unsigned char>(h.day);
    put_u32(p + 4, h.record_count);
    put_u16(p + 8, h.header_length);
    put_u16(p + 10, h.record_length);
}

Layout decode_layout(std::string_view bytes, std::uint64_t file_size, const std::string& path) {
    if (bytes.size() < kPrefixSize) throw Error(path, "damaged table: the header is shorter than 32 bytes");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    Layout l;
    l.header = decode_header(p);
    const std::uint64_t header_length = l.header.header_length;
    if (header_length < kPrefixSize + kDescriptorSize)
        throw Error(path, "damaged table: header length " + std::to_string(header_length) + " leaves no room for a field");
    if (header_length > file_size || header_length > bytes.size())
        throw Error(path, "damaged table: the field descriptors run past the end of the file");
    std::size_t pos = kPrefixSize;
    int offset = 1;
    while (pos < header_length && bytes[pos] != kDescriptorEnd) {
        if (pos + kDescriptorSize > header_length)
            throw Error(path, "damaged table: a field descriptor runs past the header");
        const unsigned char* d = p + pos;
        FieldDef f;
        std::size_t n = 0;
        while (n < 11 && d[n] != 0) ++n;
        f.name.assign(reinterpret_cast<const char*>(d), n);
        f.name = text::trim_right(f.name);
        f.type = char(std::toupper(d[11]));
        f.length = d[16];
        f.decimals = d[17];
        switch (f.type) {
            case 'C':
                // Wide character fields keep the high byte of the width in the decimals byte.
                f.length += f.decimals * 256;
                f.decimals = 0;
                break;
            case 'F': f.type = 'N'; break;
            case 'N': case 'D': case 'L': case 'M': break;
            default:
                throw Error(path, std::string("unsupported field type '") + char(d[11]) + "' of field " + f.name);
        }
        if (f.name.empty()) throw Error(path, "damaged table: a field without a name");
        if (f.length < 1) throw Error(path, "damaged table: field " + f.name + " has width 0");
        if (f.type == 'N' && f.decimals >= f.length) f.decimals = 0;
        l.offsets.push_back(offset);
        offset += f.length;
        l.fields.push_back(std::move(f));
        pos += kDescriptorSize;
    }
    if (l.fields.empty()) throw Error(path, "damaged table: no field descriptors");
    if (offset > l.header.record_length)
        throw Error(path, "damaged table: record length " + std::to_string(l.header.record_length) +
                              " is smaller than its fields (" + std::to_string(offset) + ")");
    const std::uint64_t need = header_length + std::uint64_t(l.header.record_count) * l.header.record_length;
    if (need > file_size)
        throw Error(path, "damaged table: " + std::to_string(l.header.record_count) +
                              " records do not fit in a file of " + std::to_string(file_size) + " bytes");
    return l;
}

std::vector<int> field_offsets(const Structure& s) {
    std::vector<int> out;
    int off = 1;
    for (const auto& f : s) {
        out.push_back(off);
        off += f.length;
    }
    return out;
}

std::string encode_layout(const Structure& s, std::uint32_t record_count, int year, int month, int day) {
    bool memo = false;
    int record_length = 1;
    for (const auto& f : s) {
        memo = memo || f.type == 'M';
        record_length += f.length;
    }
    const std::size_t header_length = kPrefixSize + kDescriptorSize * s.size() + 1;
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
        std::memcpy(d, name.data(), std::min<std::size_t>(name.size(), 10));
        d[11] = static_cast<unsigned char>(s[i].type);
        put_u32(d + 12, std::uint32_t(offset));  // data address, as several writers fill it
        d[16] = static_cast<unsigned char>(s[i].length);
        d[17] = static_cast<unsigned char>(s[i].decimals);
        offset += s[i].length;
    }
    out[header_length - 1] = kDescriptorEnd;
    return out;
}

std::optional<std::string> format_number(double v, int width, int decimals) {
    if (!std::isfinite(v) || width < 1 || decimals < 0) return std::nullopt;
    // Fifteen significant digits: the decimal form the program meant, so that
    // values such as 1.005 round the way the program's arithmetic shows them.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string sci(buf, r.ptr);
    const auto e = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);  // 15 digits
    const int exponent = std::stoi(sci.substr(e + 1));
    // |v| = 0.d1d2...d15 * 10^(exponent + 1); keep = digits of round(|v| * 10^decimals).
    const int keep = exponent + 1 + decimals;
    std::string n;
    if (keep < 0) {
        n = "0";
    } else if (keep >= int(digits.size())) {
        n = digits + std::string(std::size_t(keep) - digits.size(), '0');
    } else {
        n = keep == 0 ? std::string("0") : digits.substr(0, std::size_t(keep));
        if (digits[std::size_t(keep)] >= '5') increment_digits(n);
    }
    const auto first = n.find_first_not_of('0');
    n = first == std::string::npos ? std::string("0") : n.substr(first);
    const bool negative = v < 0 && n != "0";
    if (n.size() < std::size_t(decimals) + 1) n.insert(0, std::size_t(decimals) + 1 - n.size(), '0');
    std::string out = decimals > 0 ? n.substr(0, n.size() - std::size_t(decimals)) + "." + n.substr(n.size() - std::size_t(decimals)) : n;
    if (negative) out.insert(out.begin(), '-');
    if (out.size() > std::size_t(width)) return std::nullopt;
    return std::string(std::size_t(width) - out.size(), ' ') + out;
}

double parse_number(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\0')) ++i;
    std::string clean;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) {
        if (bytes[i] == '-') clean += '-';
        ++i;
        while (i < bytes.size() && bytes[i] == ' ') ++i;  // "-  5" as some writers pad
    }
    bool point = false, any = false;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            clean += c;
            any = true;
        } else if ((c == '.' || c == ',') && !point) {
            clean += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0.0;
    double v = 0.0;
    std::from_chars(clean.data(), clean.data() + clean.size(), v);
    return v == 0.0 ? 0.0 : v;  // no negative zero
}

std::string format_date(Date d) {
    if (!d.ok()) return std::string(8, ' ');
    const int y = int(d.year());
    if (y < 0 || y > 9999) return std::string(8, ' ');
    const unsigned m = unsigned(d.month()), day = unsigned(d.day());
    std::string out(8, '0');
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = char('0' + m / 10);
    out[5] = char('0' + m % 10);
    out[6] = char('0' + day / 10);
    out[7] = char('0' + day % 10);
    return out;
}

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

std::uint32_t parse_memo_block(std::string_view bytes) {
    std::uint64_t v = 0;
    bool any = false;
    for (char c : bytes) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + std::uint64_t(c - '0');
            any = true;
            if (v > 0xFFFFFFFFu) return 0;
        } else if (c != ' ' && c != '\0') {
            return 0;
        }
    }
    return any ? std::uint32_t(v) : 0;
}

std::string format_memo_block(std::uint32_t block) {
    if (block == 0) return std::string(10, ' ');
    std::string s = std::to_string(block);
    return std::string(10 - s.size(), ' ') + s;
}

std::string blank_field(const FieldDef& f) { return std::string(std::size_t(f.length), ' '); }

std::string encode_value(const FieldDef& f, const Value& v, const std::string& path) {
    const auto mismatch = [&] {
        return Error(path, "type mismatch: field " + f.name + " (" + std::string(1, f.type) + ") cannot take this value");
    };
    switch (f.type) {
        case 'C': {
            if (v.kind() != Value::Kind::Text) throw mismatch();
            const std::string& t = v.text();
            bool ascii = true;
            for (char c : t) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            std::string bytes = ascii ? t.substr(0, std::size_t(f.length)) : text::to_cp1250(t);
            if (bytes.size() > std::size_t(f.length)) bytes.resize(std::size_t(f.length));
            bytes.append(std::size_t(f.length) - bytes.size(), ' ');
            return bytes;
        }
        case 'N': {
            if (v.kind() != Value::Kind::Number) throw mismatch();
            auto s = format_number(v.number(), f.length, f.decimals);
            if (!s) {
                throw Error(path, "numeric overflow: " + std::to_string(v.number()) + " does not fit field " + f.name + " (" +
                                      std::to_string(f.length) + "," + std::to_string(f.decimals) + ")");
            }
            return *s;
        }
        case 'D':
            if (v.kind() != Value::Kind::Date) throw mismatch();
            return format_date(v.date());
        case 'L':
            if (v.kind() != Value::Kind::Logical) throw mismatch();
            return std::string(1, format_logical(v.logical()));
        default:
            throw Error(path, "field " + f.name + " cannot be written as a plain value");
    }
}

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
