/*
 * Converts the header page and the tree pages of an index between their 1024 raw bytes and the
 * structs Header, Page and HeaderState. It does no file access of its own; callers pass buffers in
 * and get strings or structs back. The sizes in Header drive the page functions, so a header comes
 * first, from make_header or decode_header. A raw page then goes through check_page before
 * decode_page, which follows the stored offsets without checking them.
 */
#include "platform/xbase/ntx_format.h"

#include <cstring>

#include "platform/xbase/error.h"

namespace xbase::ntx {

namespace {


// First byte after the offsets array.
std::size_t items_start(const Header& h) { return 2 + 2 * (std::size_t(h.max_items) + 1); }

}  // namespace

// A slot costs key_size + 8 item bytes plus a 2-byte offset, and one slot is set aside for the
// rightmost child pointer. For key_size 8, 1022 / 18 gives 56, less one is 55, made even as 54.
int max_items_for(int key_size) {
    int n = int(kPageSize - 2) / (key_size + 10) - 1;
    if (n > 2 && (n & 1)) --n;
    return n;
}

// The root stays 0, which decode_header refuses, so it must be set before the encoded header can
// be read back.
Header make_header(const std::string& key_expr, int key_size, int key_decimals, bool unique) {
    Header h;
    h.key_expr = key_expr;
    h.key_size = std::uint16_t(key_size);
    h.item_size = std::uint16_t(key_size + 8);
    h.key_decimals = std::uint16_t(key_decimals);
    h.max_items = std::uint16_t(max_items_for(key_size));
    h.half_items = std::uint16_t(h.max_items / 2);
    h.unique = unique;
    return h;
}

std::string encode_header(const Header& h) {
    std::string out(kPageSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    le::put16(p + 0, h.signature);
    le::put16(p + 2, h.version);
    le::put32(p + 4, h.root);
    le::put32(p + 8, h.next_free);
    le::put16(p + 12, h.item_size);
    le::put16(p + 14, h.key_size);
    le::put16(p + 16, h.key_decimals);
    le::put16(p + 18, h.max_items);
    le::put16(p + 20, h.half_items);
    // Copying at most 255 bytes leaves a NUL from the zeroed page as terminator; a longer
    // expression is cut without an error.
    std::memcpy(p + 22, h.key_expr.data(), std::min(h.key_expr.size(), kKeyExprSize - 1));
    p[278] = h.unique ? 1 : 0;
    return out;
}

Header decode_header(const unsigned char* p, const std::string& path) {
    Header h;
    h.signature = le::get16(p + 0);
    h.version = le::get16(p + 2);
    h.root = le::get32(p + 4);
    h.next_free = le::get32(p + 8);
    h.item_size = le::get16(p + 12);
    h.key_size = le::get16(p + 14);
    h.key_decimals = le::get16(p + 16);
    h.max_items = le::get16(p + 18);
    h.half_items = le::get16(p + 20);
    const char* e = reinterpret_cast<const char*>(p + 22);
    h.key_expr.assign(e, strnlen(e, kKeyExprSize));
    h.unique = p[278] != 0;
    // Clipper 87 wrote 3; the 5.x layout is what we read. Flag bits of later
    // writers live in the high byte.
    if ((h.signature & 0xFF) != kSignature && (h.signature & 0xFF) != 3)
        throw Error(path, "not an NTX index (signature " + std::to_string(h.signature) + ")");
    if (h.key_size < 1 || h.key_size > kMaxKeySize)
        throw Error(path, "index damaged: key length " + std::to_string(h.key_size));
    if (h.item_size != h.key_size + 8)
        throw Error(path, "index damaged: item size " + std::to_string(h.item_size));
    // The items and their offsets must fit in one page.
    const std::size_t need = 2 + (std::size_t(h.max_items) + 1) * (2 + std::size_t(h.item_size));
    // The rightmost slot counts as a full item here although it carries only a pointer, matching
    // the bound in check_page.
    if (h.max_items < 2 || need > kPageSize)
        throw Error(path, "index damaged: " + std::to_string(h.max_items) + " items per page");
    if (h.half_items < 1 || h.half_items > h.max_items / 2)
        throw Error(path, "index damaged: half page " + std::to_string(h.half_items));
    // Offset 0 is the header page, so it can't be a root; for next_free below, 0 passes and means
    // an empty free list.
    if (h.root == 0 || h.root % kPageSize != 0)
        throw Error(path, "index damaged: root page at " + std::to_string(h.root));
    if (h.next_free % kPageSize != 0)
        throw Error(path, "index damaged: free page at " + std::to_string(h.next_free));
    if (h.key_expr.empty()) throw Error(path, "index damaged: no key expression");
    return h;
}

HeaderState decode_header_state(const unsigned char* p) { return {le::get16(p + 2), le::get32(p + 4), le::get32(p + 8)}; }

// Bytes 0 and 1, the signature, are left as the caller has them.
void encode_header_state(const HeaderState& s, unsigned char* p) {
    le::put16(p + 2, s.version);
    le::put32(p + 4, s.root);
    le::put32(p + 8, s.next_free);
}

std::string check_page(const unsigned char* page, const Header& h) {
    const int n = le::get16(page);
    if (n > h.max_items) return "page holds " + std::to_string(n) + " items";
    // Slot n is included because decode_page reads the rightmost child through it.
    for (int i = 0; i <= n; ++i) {
        const std::size_t off = le::get16(page + 2 + 2 * i);
        if (off < 2 || off + h.item_size > kPageSize) return "item offset " + std::to_string(off) + " outside the page";
    }
    return {};
}

Page decode_page(const unsigned char* page, const Header& h) {
    PageView v(page);
    Page pg;
    const int n = v.count();
    pg.items.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        Item& it = pg.items[std::size_t(i)];
        it.left = v.left(i);
        it.recno = v.recno(i);
        it.key.assign(v.key(i), h.key_size);
    }
    pg.right = v.left(n);
    return pg;
}

std::string encode_page(const Page& pg, const Header& h) {
    std::string out(kPageSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    const std::size_t base = items_start(h);
    le::put16(p, std::uint16_t(pg.items.size()));
    // Unused slots get their offsets too. With key_size 10 and max_items 50, items start at 104
    // and slot 50 at 1004, ending at 1022.
    for (std::size_t i = 0; i <= h.max_items; ++i) le::put16(p + 2 + 2 * i, std::uint16_t(base + i * h.item_size));
    for (std::size_t i = 0; i < pg.items.size(); ++i) {
        unsigned char* it = p + base + i * h.item_size;
        le::put32(it, pg.items[i].left);
        le::put32(it + 4, pg.items[i].recno);
        std::memcpy(it + 8, pg.items[i].key.data(), std::min<std::size_t>(pg.items[i].key.size(), h.key_size));
    }
    le::put32(p + base + pg.items.size() * h.item_size, pg.right);
    return out;
}

// With no items, right lands in slot 0, so decode_page returns the link as right.
std::string encode_free_page(std::uint32_t next, const Header& h) {
    Page pg;
    pg.right = next;
    return encode_page(pg, h);
}

}  // namespace xbase::ntx
