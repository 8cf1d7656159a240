#pragma once
// Which records of the shared reserved-articles list 0T_REZ.DBF belong to what.
//
// The list is one file in the data folder for every warehouse, with no index,
// and it holds two kinds of record side by side with no field that tells them
// apart:
//  - a product record reserves finished products for one customer-order item:
//    its UUID_ is the item's LINK_ and its MAGS_ the finished-goods warehouse
//    of the item's order;
//  - a material record reserves a material of a material warehouse for a list of
//    materials: its MAGS_ is that material warehouse (the list line's OPST_).
// Every reader and writer of the list decides membership here, so that no one
// counts, refreshes or deletes a record of the other kind.
//
// Comparisons are on the stored texts with surrounding blanks removed. Callers
// pass warehouse codes as two digits (the normalised OPST_ or MAG).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace xbase {
class WorkArea;
}
namespace ops {
class Journal;
}

namespace docs {

// The shared list's file name, in the data folder.
inline constexpr const char* kReservationsFile = "0T_REZ.DBF";

// The fields of one record that decide where it belongs, trimmed, and its
// reserved quantity.
struct ReservationRecord {
    std::string warehouse;  // MAGS_
    std::string article;    // ROBS_
    std::string identity;   // UUID_
    std::string number;     // BRJ0_
    double quantity = 0;    // KOLI_
};

// The deciding fields of the current record of an area holding the list.
// Precondition: the area is positioned on a record (not eof()).
ReservationRecord reservation_record(const xbase::WorkArea& list);

// True when the record is the product record of the order item whose identity
// is item_link, in the finished-goods warehouse finished_goods. An empty link
// belongs to no item.
bool is_product_record_of(const ReservationRecord& r, std::string_view item_link, std::string_view finished_goods);

// True when the record reserves stock of the material warehouse: its warehouse
// is that one and is not the finished-goods warehouse, whose records are the
// product records of its orders.
bool is_material_record_of(const ReservationRecord& r, std::string_view material_warehouse,
                           std::string_view finished_goods);

// What the shared list holds of one item's product: whether a reservation was
// accepted for it (FLAG_), the quantity reserved (KOLI_) and the quantity to
// produce that the acceptance stored (KOLP_).
struct ProductReservation {
    bool accepted = false;   // FLAG_
    double reserved = 0;     // KOLI_
    double to_produce = 0;   // KOLP_
};

// The first product record (in record order) of each item of the finished-goods
// warehouse, by the item's LINK_ trimmed; records marked as deleted are left out.
// Reads the area from its first record to its last; the area is left at its end.
std::unordered_map<std::string, ProductReservation> read_product_reservations(xbase::WorkArea& list,
                                                                              std::string_view finished_goods);

// The list read once: the reserved quantity per (warehouse, article) over every
// record of either kind, and the first product record of each item identity of
// one finished-goods warehouse. Records marked as deleted are left out (a tidy
// marks them only to pack them away). Reading is linear in the records; every
// look-up is constant time.
class ReservationIndex {
public:
    // Reads the area from its first record to its last in record order; the
    // area is left at its end. product records are those of finished_goods.
    static ReservationIndex read(xbase::WorkArea& list, std::string_view finished_goods);

    // What one reader asks of the list (texts as the reader holds them; blanks
    // at their ends do not matter): the sums of one warehouse's articles and
    // the product records of some items.
    struct Query {
        std::string warehouse;
        std::vector<std::string> articles;
        std::vector<std::string> items;
    };
    // As read(), keeping only what the query asks, so that a walk over a long
    // list keeps a few entries: any other sum reads as 0, any other item has
    // no record, and changed() keeps only those.
    static ReservationIndex read(xbase::WorkArea& list, std::string_view finished_goods, const Query& only);

    // The sum of KOLI_ over the records of that warehouse and article.
    double reserved(std::string_view warehouse, std::string_view article) const;
    // The record number of the first product record of the item, if any.
    std::optional<std::uint32_t> product_record(std::string_view item_link) const;
    // The reserved quantity of that product record as read (0 when none).
    double product_quantity(std::string_view item_link) const;

    // Keeps the index true to a change the caller wrote: the record recno now
    // holds r (its quantity and deciding fields); before is what it held, or
    // nothing for an appended record.
    void changed(std::uint32_t recno, const std::optional<ReservationRecord>& before, const ReservationRecord& r);

private:
    struct Product {
        std::uint32_t recno = 0;  // the record's number
        double quantity = 0;      // its KOLI_
    };
    // Keys are the stored Windows-1250 bytes with their blanks removed: the
    // code page maps bytes to characters one to one, so keys compare as the
    // texts do, and a walk over the list converts nothing.
    static void key_into(std::string& out, std::string_view warehouse, std::string_view article);
    // One record's deciding fields as stored bytes, trimmed; key is scratch.
    void add(std::uint32_t recno, std::string_view warehouse, std::string_view article, std::string_view identity,
             double quantity, std::string& key);
    void remove(std::uint32_t recno, std::string_view warehouse, std::string_view article, std::string_view identity,
                double quantity, std::string& key);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Keys = std::unordered_set<std::string, Hash, std::equal_to<>>;
    // A query's codes as stored bytes (those no field can hold left out).
    struct Kept {
        std::optional<std::string> warehouse;
        Keys articles, items;
    };
    static ReservationIndex read(xbase::WorkArea& list, std::string_view finished_goods, std::optional<Kept> kept);
    bool keeps_sum(std::string_view warehouse, std::string_view article) const;
    bool keeps_item(std::string_view identity) const;
    // Whether a record of that warehouse can count in anything kept.
    bool concerns(std::string_view warehouse) const;

    std::optional<std::string> finished_goods_;            // its bytes; none when no stored code can be it
    std::optional<Kept> kept_;                             // none: everything is kept
    std::unordered_map<std::string, double> reserved_;     // warehouse + "\x1f" + article -> sum of KOLI_
    std::unordered_map<std::string, Product> products_;    // item LINK_ -> its first product record
};

// ---- Freeing a product reservation ----
//
// A product record that no longer reserves anything is blanked (KOLI_ 0,
// FLAG_ false) before it is marked as deleted: a program reading marked
// records sees no stock reserved by it. A storno frees its order's records
// the same way and leaves them live, to be accepted again.

// The fields a freed record is blanked in, as journals note them.
const std::vector<std::string>& freed_fields();
// Blanks the area's current record (locked, or the table exclusive).
void blank_reservation(xbase::WorkArea& list);

// The live product records of the finished-goods warehouse whose item is one
// of links (trimmed) and that still reserve something (KOLI_ not 0 or FLAG_
// true), in record order. Reads the area from its first record to its last.
std::vector<std::uint32_t> held_product_records(xbase::WorkArea& list, const std::unordered_set<std::string>& links,
                                                std::string_view finished_goods);

enum class FreeResult { Freed, Busy };
// Frees the reservations of the items (their LINK_) in the list, whose check
// lock (NumberingLock) the caller holds: each held record locked, then its
// fields noted in the journal (over the list alone) before any is blanked,
// then blanked and committed; the journal closes once all are written. A
// record another user holds gives Busy with nothing written; a failed write
// puts back what was written (the journal stays when that fails too) and
// throws xbase::Error.
FreeResult free_reservations(xbase::WorkArea& list, const std::unordered_set<std::string>& links,
                             std::string_view finished_goods, ops::Journal& journal);

// The same over the shared list opened shared from the data folder (what a
// stop left settled under its check lock): Busy when the list or its lock
// cannot be had; Freed when the folder has no list. Throws xbase::Error.
FreeResult free_order_reservations(const std::unordered_set<std::string>& links, const std::string& finished_goods,
                                   const std::string& what);

}  // namespace docs
