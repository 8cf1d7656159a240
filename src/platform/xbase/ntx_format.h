#pragma once
// The Clipper 5.x .NTX layout: encoding and decoding of the header page and of
// tree pages, nothing else. All numbers are little-endian.
//
// Header page (offset 0, 1024 bytes):
//    0 u16 signature (6)          2 u16 version counter, +1 on every change
//    4 u32 root page offset       8 u32 first free page offset (0: none)
//   12 u16 item size (key + 8)   14 u16 key size      16 u16 key decimals
//   18 u16 max items per page    20 u16 half of it (fewest items a page keeps)
//   22 char[256] key expression, NUL-padded
//  278 u8  unique flag (1 unique)
// Tree page (1024 bytes at a multiple of 1024):
//    0 u16 item count n
//    2 u16 offsets[max items + 1], each the byte offset of an item in the page
//   items, each: u32 left page offset (0 in a leaf), u32 record number, key bytes.
//   Item n carries only the left pointer of the page's rightmost child.
// A free page has its first item's left pointer linking to the next free page.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/little_endian.h"

namespace xbase::ntx {

inline constexpr std::size_t kPageSize = 1024;
inline constexpr std::uint16_t kSignature = 6;
inline constexpr int kMaxKeySize = 256;
inline constexpr std::size_t kKeyExprSize = 256;
// The index lock: one byte at this offset, shared for reads, exclusive for
// changes, as other Clipper-compatible programs take it.
inline constexpr std::uint64_t kLockOffset = 1000000000;

struct Header {
    std::uint16_t signature = kSignature;
    std::uint16_t version = 0;
    std::uint32_t root = 0;
    std::uint32_t next_free = 0;
    std::uint16_t item_size = 0;
    std::uint16_t key_size = 0;
    std::uint16_t key_decimals = 0;
    std::uint16_t max_items = 0;
    std::uint16_t half_items = 0;
    std::string key_expr;  // without the NUL padding
    bool unique = false;
};

// Most items a page of this key size holds, made even so that a full page
// splits into two halves.
int max_items_for(int key_size);

// A header for a new index of that key (version 0, root and free list unset).
Header make_header(const std::string& key_expr, int key_size, int key_decimals, bool unique);

// 1024 header bytes; the key expression must fit in 255 bytes.
std::string encode_header(const Header& h);

// Reads and checks a header page (1024 bytes). Throws Error naming path when
// the signature, the sizes or the page counts are impossible.
Header decode_header(const unsigned char* page, const std::string& path);

// The version counter, root and free list sit in the first 12 bytes; other
// programs' changes show there.
struct HeaderState {
    std::uint16_t version = 0;
    std::uint32_t root = 0;
    std::uint32_t next_free = 0;
    bool operator==(const HeaderState&) const = default;
};
HeaderState decode_header_state(const unsigned char* first12);
void encode_header_state(const HeaderState& s, unsigned char* first12);

// One item of a decoded page.
struct Item {
    std::uint32_t left = 0;   // child holding the smaller keys, 0 in a leaf
    std::uint32_t recno = 0;  // record number
    std::string key;          // key_size bytes
};

// A decoded page for changing: items in key order and the rightmost child.
struct Page {
    std::vector<Item> items;
    std::uint32_t right = 0;  // left pointer of item n; 0 in a leaf

    bool leaf() const { return right == 0; }
    // The child pointer of slot i (0..items.size()).
    std::uint32_t child(std::size_t i) const { return i < items.size() ? items[i].left : right; }
    void set_child(std::size_t i, std::uint32_t off) {
        if (i < items.size()) items[i].left = off;
        else right = off;
    }
};

// Read access to a raw page that check_page accepted.
class PageView {
public:
    explicit PageView(const unsigned char* p) : p_(p) {}
    int count() const { return get16(0); }
    std::uint32_t left(int i) const { return get32(item(i)); }
    std::uint32_t recno(int i) const { return get32(item(i) + 4); }
    const char* key(int i) const { return reinterpret_cast<const char*>(p_ + item(i) + 8); }
    bool leaf() const { return left(0) == 0; }

private:
    int item(int i) const { return get16(2 + 2 * i); }
    int get16(int off) const { return le::get16(p_ + off); }
    std::uint32_t get32(int off) const { return le::get32(p_ + off); }
    const unsigned char* p_;  // the page's 1024 bytes
};

// Why a raw page cannot be read (item count over the maximum, an item offset
// outside the page), or an empty text when it can.
std::string check_page(const unsigned char* page, const Header& h);

// Decodes a page that check_page accepted.
Page decode_page(const unsigned char* page, const Header& h);

// Encodes a page compactly: items in order, offsets for every slot. Returns
// 1024 bytes. Precondition: items.size() <= h.max_items, keys of key_size bytes.
std::string encode_page(const Page& pg, const Header& h);

// A free page linking to next.
std::string encode_free_page(std::uint32_t next, const Header& h);


}  // namespace xbase::ntx
