#include "platform/xbase/ntx_build.h"

#include <algorithm>
#include <cstring>

#include "platform/xbase/error.h"

namespace xbase::ntx {

namespace {

// Sort record: the first sixteen key bytes as two big-endian numbers decide
// nearly every comparison without touching the key table (keys often share
// their first bytes, as "C01-" numbers do).
struct SortItem {
    std::uint64_t prefix;
    std::uint64_t prefix2;
    std::uint32_t index;
};

std::uint64_t prefix_of(const char* key, int key_size, int from = 0) {
    std::uint64_t v = 0;
    for (int i = from; i < from + 8; ++i) {
        v <<= 8;
        if (i < key_size) v |= static_cast<unsigned char>(key[i]);
    }
    return v;
}

// Collects finished pages and writes them out in large pieces.
class PageWriter {
public:
    PageWriter(File& f, const Header& h) : f_(f), h_(h) {}

    // Offset the next page will have.
    std::uint32_t next_offset() const { return next_; }

    void add(const Page& pg) {
        if (next_ > 0xFFFFFC00u - kPageSize) throw Error(f_.path(), "index too large");
        buf_ += encode_page(pg, h_);
        next_ += std::uint32_t(kPageSize);
        if (buf_.size() >= kFlushBytes) flush();
    }

    void flush() {
        if (buf_.empty()) return;
        f_.write_at(written_, buf_.data(), buf_.size());
        written_ += buf_.size();
        buf_.clear();
    }

private:
    static constexpr std::size_t kFlushBytes = 1u << 20;
    File& f_;
    const Header& h_;
    std::string buf_;                             // encoded pages not yet written
    std::uint64_t written_ = kPageSize;           // file offset of buf_
    std::uint32_t next_ = std::uint32_t(kPageSize);  // page 0 is the header
};

}  // namespace

std::vector<std::uint32_t> sort_entries(const KeyTable& t, bool unique) {
    const std::size_t n = t.size();
    const int ks = t.key_size;
    std::vector<SortItem> items(n);
    for (std::size_t i = 0; i < n; ++i)
        items[i] = {prefix_of(t.key(i), ks), prefix_of(t.key(i), ks, 8), std::uint32_t(i)};
    const std::size_t rest = ks > 16 ? std::size_t(ks - 16) : 0;
    const auto same_key = [&](const SortItem& a, const SortItem& b) {
        return a.prefix == b.prefix && a.prefix2 == b.prefix2 &&
               (!rest || std::memcmp(t.key(a.index) + 16, t.key(b.index) + 16, rest) == 0);
    };
    auto less = [&](const SortItem& a, const SortItem& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (a.prefix2 != b.prefix2) return a.prefix2 < b.prefix2;
        if (rest) {
            const int c = std::memcmp(t.key(a.index) + 16, t.key(b.index) + 16, rest);
            if (c != 0) return c < 0;
        }
        return t.recnos[a.index] < t.recnos[b.index];
    };
    std::sort(items.begin(), items.end(), less);
    std::vector<std::uint32_t> order;
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (unique && i > 0 && same_key(items[i], items[i - 1])) continue;
        order.push_back(items[i].index);
    }
    return order;
}

void write_index(File& f, Header& h, const KeyTable& t, const std::vector<std::uint32_t>& order) {
    const std::size_t max = h.max_items;
    PageWriter w(f, h);
    // Entries of the level being filled (indexes into t) and the pages of the
    // level below, whose offsets become the child pointers.
    std::vector<std::uint32_t> level = order;
    std::vector<std::uint32_t> children;
    std::uint32_t root = 0;
    for (;;) {
        const std::size_t m = level.size();
        // Fewest pages that hold m entries when one entry between two pages
        // moves up to the parent level.
        const std::size_t pages = std::max<std::size_t>(1, (m + 1 + max) / (max + 1));
        const std::size_t in_pages = m - (pages - 1);
        const std::size_t base = in_pages / pages, extra = in_pages % pages;
        std::vector<std::uint32_t> up, offsets;
        up.reserve(pages);
        offsets.reserve(pages);
        std::size_t e = 0, c = 0;
        Page pg;
        for (std::size_t p = 0; p < pages; ++p) {
            const std::size_t k = base + (p < extra ? 1 : 0);
            pg.items.resize(k);
            for (std::size_t i = 0; i < k; ++i, ++e) {
                Item& it = pg.items[i];
                it.left = children.empty() ? 0 : children[c++];
                it.recno = t.recnos[level[e]];
                it.key.assign(t.key(level[e]), std::size_t(t.key_size));
            }
            pg.right = children.empty() ? 0 : children[c++];
            offsets.push_back(w.next_offset());
            w.add(pg);
            if (p + 1 < pages) up.push_back(level[e++]);
        }
        if (pages == 1) {
            root = offsets[0];
            break;
        }
        level = std::move(up);
        children = std::move(offsets);
    }
    w.flush();
    h.root = root;
    h.next_free = 0;
    const std::string head = encode_header(h);
    f.write_at(0, head.data(), head.size());
}

}  // namespace xbase::ntx
