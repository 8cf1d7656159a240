/*
 * Turns the text of an index key into a small tree of nodes and builds fixed-length key bytes from
 * that tree and a raw record. compile runs a recursive parser that appends a node only after its
 * children, so the root ends up last and gives the key its type, length and decimals. evaluate
 * starts at that last node and recurses through the child indexes, appending bytes to one string.
 * Values to seek skip the tree, but numbers pass through the same parsing and formatting as record
 * fields, so equal values give equal bytes.
 */
#include "platform/xbase/key_expr.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"

namespace xbase {

namespace {

constexpr int kMaxKeyLength = 256;

// Upper case of every Windows-1250 byte, built once from the text helpers so
// that keys and the rest of the program agree on what a capital letter is.
const std::array<unsigned char, 256>& upper_table() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const std::string up = text::to_cp1250(text::upper(text::from_cp1250(std::string_view(&c, 1))));
            // A byte whose capital does not come back as exactly one byte stays as it is, so
            // upper-casing cannot change the width of a key.
            t[std::size_t(b)] = up.size() == 1 ? static_cast<unsigned char>(up[0]) : static_cast<unsigned char>(b);
        }
        return t;
    }();
    return table;
}

// Reads a numeric field's text as xBase does: blanks around, empty is 0, and
// anything that is not a number counts as 0. Independent of the C locale.
double parse_number(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
    if (b == e) return 0.0;
    const char* first = s.data() + b;
    const char* last = s.data() + e;
    // from_chars takes a leading minus but not a plus, so the plus is stepped over; a lone plus
    // leaves an empty range, which fails and reads as 0.
    if (*first == '+') ++first;
    double v = 0.0;
    const auto r = std::from_chars(first, last, v, std::chars_format::fixed);
    // from_chars also accepts the words inf and nan; the finite test turns them into 0.
    if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
    return v;
}

// Text of STR(v, len, dec): rounded half away from zero, right-aligned, all
// asterisks when it does not fit.
std::string str_text(double v, int len, int dec) {
    // The early returns below hand back this string, so a value that cannot be shown still fills
    // len bytes and the key keeps its length.
    std::string out(std::size_t(len), '*');
    if (len <= 0) return out;
    if (!std::isfinite(v)) return out;
    const double scale = std::pow(10.0, dec);
    // A tiny nudge so that values such as 2.675, stored just below the half,
    // round up as they were written.
    double scaled = std::fabs(v) * scale;
    // Rounding works on the magnitude, so halves go away from zero for both signs: 2.675 with 2
    // decimals scales to about 267.5 and becomes 268, and -2.675 gives the same digits.
    scaled = std::floor(scaled * (1.0 + 4.0 * 2.220446049250313e-16) + 0.5);
    char digits[400];
    const auto r = std::to_chars(digits, digits + sizeof digits, scaled, std::chars_format::fixed, 0);
    if (r.ec != std::errc()) return out;
    std::string d(digits, r.ptr);
    if (dec > 0) {
        // Zeros go in front until one digit is left before the point: with 2 decimals, 5 becomes
        // 005 and then 0.05.
        if (d.size() <= std::size_t(dec)) d.insert(0, std::size_t(dec) + 1 - d.size(), '0');
        d.insert(d.size() - std::size_t(dec), 1, '.');
    }
    // A negative value that rounds to zero gets no sign, so -0.001 with 2 decimals gives the same
    // text and key as zero.
    if (v < 0 && scaled != 0.0) d.insert(0, 1, '-');
    if (d.size() > std::size_t(len)) return out;
    out.assign(std::size_t(len) - d.size(), ' ');
    out += d;
    return out;
}

}  // namespace

std::string numeric_key(double v, int len, int dec) {
    std::string s = str_text(v, len, dec);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') s[i++] = '0';
    if (i < s.size() && s[i] == '-') {
        s[i] = '0';
        // The swap runs from the front, not from i, so the padding zeros are changed too;
        // otherwise a short negative would begin with '0' and sort among the positives. With
        // length 6 and 1 decimal, -12.5 is padded to 0-12.5, turned into 0012.5 and ends as ,,+*.'
        // with the point untouched.
        for (char& c : s) {
            if (c >= '0' && c <= '9') c = static_cast<char>(',' - (c - '0'));
        }
    }
    return s;
}

// Gathers the parser and the evaluator under the one name that KeyExpr befriends, since both work
// on its private nodes.
struct KeyExprAccess {
    using Node = KeyExpr::Node;
    using Kind = Node::Kind;

    // Recursive-descent parser over the key text.
    struct Parser {
        const std::string& src;
        const Structure& s;
        KeyExpr& out;
        std::size_t pos = 0;

        [[noreturn]] void fail(const std::string& why) const {
            throw Error("", "key expression \"" + src + "\": " + why);
        }

        void skip_blanks() {
            while (pos < src.size() && (src[pos] == ' ' || src[pos] == '\t')) ++pos;
        }

        // Blanks are skipped even when c is not found; that is harmless, as no token depends on
        // them.
        bool accept(char c) {
            skip_blanks();
            if (pos < src.size() && src[pos] == c) {
                ++pos;
                return true;
            }
            return false;
        }

        void expect(char c) {
            if (!accept(c)) fail(std::string("'") + c + "' expected");
        }

        // Names are raised to ASCII capitals, which lets term and call compare them directly with
        // FIELD, DTOS and the rest.
        std::string identifier() {
            skip_blanks();
            const std::size_t b = pos;
            auto is_start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
            auto is_part = [&](char c) { return is_start(c) || (c >= '0' && c <= '9'); };
            if (pos >= src.size() || !is_start(src[pos])) fail("name expected");
            while (pos < src.size() && is_part(src[pos])) ++pos;
            std::string id = src.substr(b, pos - b);
            for (char& c : id) {
                if (c >= 'a' && c <= 'z') c = char(c - 32);
            }
            return id;
        }

        // Reads digits only, so a sign is refused. The upper limit keeps the later width
        // arithmetic well inside an int.
        int integer() {
            skip_blanks();
            const std::size_t b = pos;
            while (pos < src.size() && src[pos] >= '0' && src[pos] <= '9') ++pos;
            if (b == pos) fail("number expected");
            int v = 0;
            const auto r = std::from_chars(src.data() + b, src.data() + pos, v);
            if (r.ec != std::errc() || v > 10000) fail("number out of range");
            return v;
        }

        // Nodes are named by index because nodes_ may move when it grows; a reference from node()
        // must not be held across add.
        int add(Node n) {
            out.nodes_.push_back(std::move(n));
            return int(out.nodes_.size()) - 1;
        }

        const Node& node(int i) const { return out.nodes_[std::size_t(i)]; }

        int need(int i, char type, const char* what) {
            if (node(i).type != type) fail(std::string(what) + " needs a " + (type == 'C' ? "character" : type == 'N' ? "numeric" : "date") + " argument");
            return i;
        }

        // Clamps the cut to the child's width, so that eval never starts past the end of the
        // child's bytes. With width 10, a start0 of 7 and a count of 5 give 3 bytes; a start
        // beyond the end gives a node of width 0.
        int substr_node(int child, int start0, int count) {
            const int w = node(child).width;
            if (start0 < 0) start0 = 0;
            if (start0 > w) start0 = w;
            if (count < 0) count = 0;
            if (count > w - start0) count = w - start0;
            Node n;
            n.kind = Kind::Substr;
            n.type = 'C';
            n.width = count;
            n.offset = start0;
            n.children = {child};
            return add(std::move(n));
        }

        int term() {
            // Brackets add no node: the inner index is passed up, so a bracketed date field is
            // still a plain field for DTOS.
            if (accept('(')) {
                const int e = expr();
                expect(')');
                return e;
            }
            const std::string id = identifier();
            skip_blanks();
            if (pos < src.size() && src[pos] == '(') {
                ++pos;
                return call(id);
            }
            // A field, optionally written as FIELD->NAME.
            std::string name = id;
            skip_blanks();
            // The prefix counts only when the arrow follows, so a field itself named FIELD can be
            // used alone.
            if (src.compare(pos, 2, "->") == 0 && id == "FIELD") {
                pos += 2;
                name = identifier();
            }
            // Byte 0 of a record is the deletion flag, so fields start at 1. After a first field
            // of length 10, the second is at offset 11.
            int offset = 1;
            const FieldDef* f = nullptr;
            for (const FieldDef& d : s) {
                if (text::iequals(d.name, name)) {
                    f = &d;
                    break;
                }
                offset += d.length;
            }
            if (!f) fail("no field " + name);
            if (f->type != 'C' && f->type != 'N' && f->type != 'D') fail("field " + name + " cannot be a key");
            Node n;
            n.kind = Kind::Field;
            n.type = f->type;
            n.width = f->type == 'D' ? 8 : f->length;
            n.decimals = f->type == 'N' ? f->decimals : 0;
            n.offset = offset;
            // A field used twice in the expression is listed twice.
            out.field_names_.push_back(f->name);
            return add(std::move(n));
        }

        int call(const std::string& fn) {
            if (fn == "DTOS") {
                // Only Field nodes have type 'D' or 'N', so the argument is sure to be one, and
                // eval reads its offset without recursing. STR relies on the same rule; a new node
                // kind with such a result would break both.
                const int a = need(expr(), 'D', "DTOS");
                expect(')');
                Node n;
                n.kind = Kind::Dtos;
                n.type = 'C';
                n.width = 8;
                n.children = {a};
                return add(std::move(n));
            }
            if (fn == "STR") {
                const int a = need(expr(), 'N', "STR");
                // Without a length, the field's own width and decimals apply; once a length is
                // given, decimals fall back to 0 unless given too.
                int len = node(a).width, dec = node(a).decimals;
                if (accept(',')) {
                    len = integer();
                    dec = 0;
                    if (accept(',')) dec = integer();
                }
                expect(')');
                if (len < 1 || len > kMaxKeyLength) fail("STR length out of range");
                if (dec < 0 || dec >= len) dec = 0;
                Node n;
                n.kind = Kind::Str;
                n.type = 'C';
                n.width = len;
                n.decimals = dec;
                n.children = {a};
                return add(std::move(n));
            }
            if (fn == "UPPER") {
                const int a = need(expr(), 'C', "UPPER");
                expect(')');
                Node n;
                n.kind = Kind::Upper;
                n.type = 'C';
                n.width = node(a).width;
                n.children = {a};
                return add(std::move(n));
            }
            if (fn == "SUBSTR") {
                const int a = need(expr(), 'C', "SUBSTR");
                expect(',');
                const int start = integer();
                // Without a count the whole width is asked for, and substr_node cuts it to what
                // remains: start 3 of width 10 gives 8 bytes.
                int count = node(a).width;
                if (accept(',')) count = integer();
                expect(')');
                if (start < 1) fail("SUBSTR start must be 1 or more");
                return substr_node(a, start - 1, count);
            }
            if (fn == "LEFT" || fn == "RIGHT") {
                const int a = need(expr(), 'C', fn.c_str());
                expect(',');
                const int n = integer();
                expect(')');
                const int w = node(a).width;
                // RIGHT of 3 from width 10 starts at 7; an n above the width takes the whole
                // value.
                return fn == "LEFT" ? substr_node(a, 0, n) : substr_node(a, w - std::min(n, w), n);
            }
            fail("function " + fn + " is not supported in an index key");
        }

        int expr() {
            std::vector<int> terms{term()};
            while (accept('+')) terms.push_back(term());
            // A single term is returned without a Concat node, which is how a bare numeric or date
            // field keeps its type as the root.
            if (terms.size() == 1) return terms[0];
            Node n;
            n.kind = Kind::Concat;
            n.type = 'C';
            for (int t : terms) {
                if (node(t).type != 'C') fail("'+' joins character values only");
                n.width += node(t).width;
            }
            n.children = std::move(terms);
            return add(std::move(n));
        }
    };

    // Appends exactly the node's width in bytes to out; Substr and the fixed key length depend on
    // this.
    static void eval(const KeyExpr& k, int i, const char* record, std::string& out) {
        const Node& n = k.nodes_[std::size_t(i)];
        switch (n.kind) {
            case Kind::Field:
                if (n.type == 'N') {
                    // Only a bare numeric field is evaluated here: the key form.
                    out += numeric_key(parse_number(std::string_view(record + n.offset, std::size_t(n.width))), n.width,
                                       n.decimals);
                } else {
                    out.append(record + n.offset, std::size_t(n.width));
                }
                return;
            case Kind::Dtos: {
                const Node& d = k.nodes_[std::size_t(n.children[0])];
                // Only a date field can be DTOS's argument; stored as YYYYMMDD.
                out.append(record + d.offset, 8);
                return;
            }
            case Kind::Str: {
                const Node& f = k.nodes_[std::size_t(n.children[0])];
                const double v = parse_number(std::string_view(record + f.offset, std::size_t(f.width)));
                // Unlike a bare numeric field, STR keeps its leading blanks and minus sign.
                out += str_text(v, n.width, n.decimals);
                return;
            }
            case Kind::Upper: {
                // out may already hold earlier terms of a Concat, so only the bytes added from
                // here on are upper-cased.
                const std::size_t from = out.size();
                eval(k, n.children[0], record, out);
                const auto& t = upper_table();
                for (std::size_t j = from; j < out.size(); ++j) {
                    // The cast to unsigned char keeps bytes from 0x80 up from becoming negative
                    // indexes where char is signed.
                    out[j] = static_cast<char>(t[static_cast<unsigned char>(out[j])]);
                }
                return;
            }
            case Kind::Substr: {
                // The child writes its full width, so it goes into a string of its own before the
                // cut.
                std::string inner;
                eval(k, n.children[0], record, inner);
                out.append(inner, std::size_t(n.offset), std::size_t(n.width));
                return;
            }
            case Kind::Concat:
                for (int c : n.children) eval(k, c, record, out);
                return;
        }
    }
};

KeyExpr KeyExpr::compile(const std::string& text, const Structure& s) {
    KeyExpr k;
    k.text_ = text;
    KeyExprAccess::Parser p{text, s, k};
    const int root = p.expr();
    p.skip_blanks();
    // The parser stops at the first thing it cannot join to the expression, so a stray closing
    // bracket is caught here. Positions are reported counting from 1.
    if (p.pos != text.size()) p.fail("unexpected text at position " + std::to_string(p.pos + 1));
    // The evaluator starts from the last node; make sure the root is it.
    if (root != int(k.nodes_.size()) - 1) p.fail("internal: root is not the last node");
    const Node& r = k.nodes_.back();
    if (r.type == 'N' && r.kind != Node::Kind::Field) p.fail("a numeric key must be a numeric field");
    if (r.type == 'D' && r.kind != Node::Kind::Field) p.fail("a date key must be a date field");
    k.type_ = r.type;
    k.length_ = r.width;
    k.decimals_ = r.type == 'N' ? r.decimals : 0;
    if (k.length_ < 1 || k.length_ > kMaxKeyLength) p.fail("key length must be 1 to 256 bytes");
    return k;
}

std::string KeyExpr::evaluate(const char* record) const {
    std::string out;
    out.reserve(std::size_t(length_));
    if (!nodes_.empty()) KeyExprAccess::eval(*this, int(nodes_.size()) - 1, record, out);
    return out;
}

std::string KeyExpr::key_for_text(std::string_view utf8) const {
    if (type_ == 'N') return key_for_number(parse_number(utf8));
    if (type_ == 'D') return key_for_date_text(utf8);
    // Converting before cutting makes the limit count Windows-1250 bytes, as in the key. Functions
    // in the expression are not applied: for an UPPER key the caller passes capitals.
    std::string bytes = text::to_cp1250(utf8);
    if (bytes.size() > std::size_t(length_)) bytes.resize(std::size_t(length_));
    return bytes;
}

std::string KeyExpr::key_for_number(double v) const {
    if (type_ != 'N') throw Error("", "key expression \"" + text_ + "\" is not numeric");
    return numeric_key(v, length_, decimals_);
}

std::string KeyExpr::key_for_date_text(std::string_view yyyymmdd) const {
    if (type_ == 'C') return std::string(yyyymmdd.substr(0, std::size_t(length_)));
    if (type_ != 'D') throw Error("", "key expression \"" + text_ + "\" is not a date");
    // Eight blanks match the bytes that evaluate copies from a blank date field, and they sort
    // before any digits.
    if (yyyymmdd.empty() || text::is_blank(yyyymmdd)) return std::string(8, ' ');
    bool digits = yyyymmdd.size() == 8;
    for (char c : yyyymmdd) digits = digits && c >= '0' && c <= '9';
    if (!digits) throw Error("", "not a date as YYYYMMDD: " + std::string(yyyymmdd));
    return std::string(yyyymmdd);
}

}  // namespace xbase
