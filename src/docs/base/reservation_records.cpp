/*
 * Sorts the records of the shared reservation list into product and material ones, sums what they
 * reserve and frees the product ones. ReservationIndex walks the list once and is then kept in
 * step by changed(), which takes a record's old state out and puts its new one in; look-ups encode
 * their texts to the same trimmed Windows-1250 bytes that serve as keys. Freeing runs in a fixed
 * order: find the records, lock them all, write the journal, then blank and commit one after
 * another under an undo list. free_order_reservations puts opening the list and taking its check
 * lock around that.
 */
#include "docs/base/reservation_records.h"

#include "docs/base/data_tables.h"
#include "docs/base/numbering_lock.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/workarea.h"
#include "tables/data_files.h"

namespace docs {

ReservationRecord reservation_record(const xbase::WorkArea& list) {
    ReservationRecord r;
    r.warehouse = text::trim(list.str("MAGS_"));
    r.article = text::trim(list.str("ROBS_"));
    r.identity = text::trim(list.str("UUID_"));
    r.number = text::trim(list.str("BRJ0_"));
    r.quantity = list.num("KOLI_");
    return r;
}

// Without the test for an empty link, a blank one would match the records whose UUID_ is blank.
// The record's own fields are compared as they stand, so they must come trimmed, as
// reservation_record leaves them.
bool is_product_record_of(const ReservationRecord& r, std::string_view item_link, std::string_view finished_goods) {
    const std::string link = text::trim(item_link);
    return !link.empty() && r.identity == link && r.warehouse == text::trim(finished_goods);
}

// When both codes name the same warehouse the answer is false for any record, so a finished-goods
// record never passes as material.
bool is_material_record_of(const ReservationRecord& r, std::string_view material_warehouse,
                           std::string_view finished_goods) {
    const std::string warehouse = text::trim(material_warehouse);
    return !warehouse.empty() && r.warehouse == warehouse && warehouse != text::trim(finished_goods);
}

std::unordered_map<std::string, ProductReservation> read_product_reservations(xbase::WorkArea& list,
                                                                              std::string_view finished_goods) {
    std::unordered_map<std::string, ProductReservation> out;
    for (list.go_top(); !list.eof(); list.skip()) {
        if (list.deleted()) continue;
        const ReservationRecord r = reservation_record(list);
        // Passing the record's own identity as the link reduces the check to two conditions: the
        // identity is not empty and the warehouse is the finished-goods one.
        if (!is_product_record_of(r, r.identity, finished_goods)) continue;
        // try_emplace leaves an existing entry alone, which is what makes the first record of an
        // item win over its duplicates.
        out.try_emplace(r.identity, ProductReservation{list.logical("FLAG_"), r.quantity, list.num("KOLP_")});
    }
    return out;
}

namespace {

bool blank_byte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes without the blanks text::trim removes (all of them ASCII, so the
// stored bytes trim as their text does).
std::string_view trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank_byte(s[b])) ++b;
    while (e > b && blank_byte(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A text as the list would store it, trimmed; nothing when it has no
// Windows-1250 form (no stored field can hold it then).
std::optional<std::string> stored(std::string_view utf8) {
    text::EncodeResult e = text::to_cp1250_checked(text::trim(utf8));
    if (e.replaced) return std::nullopt;
    return std::move(e.bytes);
}

}  // namespace

void ReservationIndex::key_into(std::string& out, std::string_view warehouse, std::string_view article) {
    out.assign(warehouse);
    // The separator keeps different pairs apart: without it warehouse 1 with article 23 and
    // warehouse 12 with article 3 would both give 123.
    out += '\x1f';
    out += article;
}

// With no filter every sum is kept; with a filter whose warehouse has no stored form, none is.
bool ReservationIndex::keeps_sum(std::string_view warehouse, std::string_view article) const {
    return !kept_ ||
           (kept_->warehouse && warehouse == *kept_->warehouse && kept_->articles.find(article) != kept_->articles.end());
}

bool ReservationIndex::keeps_item(std::string_view identity) const {
    return !kept_ || kept_->items.find(identity) != kept_->items.end();
}

// The finished-goods warehouse passes even when the query names another one, because the product
// records of the queried items are found there.
bool ReservationIndex::concerns(std::string_view warehouse) const {
    return !kept_ || (kept_->warehouse && warehouse == *kept_->warehouse) ||
           (finished_goods_ && warehouse == *finished_goods_);
}

void ReservationIndex::add(std::uint32_t recno, std::string_view warehouse, std::string_view article,
                           std::string_view identity, double quantity, std::string& key) {
    if (keeps_sum(warehouse, article)) {
        key_into(key, warehouse, article);
        reserved_[key] += quantity;
    }
    if (identity.empty() || !finished_goods_ || warehouse != *finished_goods_ || !keeps_item(identity)) return;
    // The first record in file order is the item's; a later duplicate only counts in the sums.
    key.assign(identity);
    const auto [it, fresh] = products_.try_emplace(key, Product{recno, quantity});
    // The record already stands for its item, so just its quantity is refreshed.
    if (!fresh && it->second.recno == recno) it->second.quantity = quantity;
    // changed() can bring records in any order, so the lower number takes over: with record 9
    // stored, record 4 replaces it and record 12 does not.
    if (!fresh && recno < it->second.recno) it->second = Product{recno, quantity};
}

// The fields and quantity must be those that add() counted for this record, or the sums drift. No
// keeps_item test is needed, since an item outside the filter never got into products_.
void ReservationIndex::remove(std::uint32_t recno, std::string_view warehouse, std::string_view article,
                              std::string_view identity, double quantity, std::string& key) {
    if (keeps_sum(warehouse, article)) {
        key_into(key, warehouse, article);
        reserved_[key] -= quantity;
    }
    if (identity.empty() || !finished_goods_ || warehouse != *finished_goods_) return;
    key.assign(identity);
    const auto it = products_.find(key);
    // The item's entry goes only when this very record stands for it; taking out a duplicate with
    // another number leaves it in place.
    if (it != products_.end() && it->second.recno == recno) products_.erase(it);
}

ReservationIndex ReservationIndex::read(xbase::WorkArea& list, std::string_view finished_goods) {
    // The typed empty optional selects the private overload and means that nothing is filtered
    // out.
    return read(list, finished_goods, std::optional<Kept>());
}

ReservationIndex ReservationIndex::read(xbase::WorkArea& list, std::string_view finished_goods, const Query& only) {
    Kept kept;
    // A code without a stored form is dropped here, as no record can match it; the look-ups answer
    // 0 or no record for it as well.
    kept.warehouse = stored(only.warehouse);
    for (const std::string& a : only.articles)
        if (auto b = stored(a)) kept.articles.insert(std::move(*b));
    for (const std::string& i : only.items)
        if (auto b = stored(i)) kept.items.insert(std::move(*b));
    return read(list, finished_goods, std::optional<Kept>(std::move(kept)));
}

ReservationIndex ReservationIndex::read(xbase::WorkArea& list, std::string_view finished_goods,
                                        std::optional<Kept> kept) {
    ReservationIndex index;
    // Both members must be set before the walk, because concerns() and add() consult them for each
    // record.
    index.finished_goods_ = stored(finished_goods);
    index.kept_ = std::move(kept);
    const int warehouse = list.field_index("MAGS_"), article = list.field_index("ROBS_"),
              identity = list.field_index("UUID_"), quantity = list.field_index("KOLI_");
    // The index is tested first, so a negative one never reaches the structure.
    const auto text_field = [&list](int i) { return i >= 0 && list.structure()[std::size_t(i)].type == 'C'; };
    // The fields' bytes are read as they are stored when they are plain texts
    // (as the list's layout has them); anything else goes through the values.
    const bool plain = text_field(warehouse) && text_field(article) && text_field(identity) && quantity >= 0;
    std::string key;
    for (list.go_top(); !list.eof(); list.skip()) {
        if (list.deleted()) continue;
        if (!plain) {
            // With no earlier state given, changed() only adds; it encodes and trims the values,
            // so this path builds the same keys as the byte path.
            index.changed(list.recno(), std::nullopt, reservation_record(list));
            continue;
        }
        const std::string_view w = trimmed(list.raw(warehouse));
        // Skips records of other warehouses before their remaining fields are read.
        if (!index.concerns(w)) continue;
        index.add(list.recno(), w, trimmed(list.raw(article)), trimmed(list.raw(identity)), list.num(quantity), key);
    }
    return index;
}

double ReservationIndex::reserved(std::string_view warehouse, std::string_view article) const {
    const std::optional<std::string> w = stored(warehouse), a = stored(article);
    if (!w || !a) return 0.0;
    std::string key;
    key_into(key, *w, *a);
    const auto it = reserved_.find(key);
    return it == reserved_.end() ? 0.0 : it->second;
}

// An empty link finds nothing, since add() never stores a product under an empty identity.
std::optional<std::uint32_t> ReservationIndex::product_record(std::string_view item_link) const {
    const std::optional<std::string> link = stored(item_link);
    if (!link) return std::nullopt;
    const auto it = products_.find(*link);
    if (it == products_.end()) return std::nullopt;
    return it->second.recno;
}

double ReservationIndex::product_quantity(std::string_view item_link) const {
    const std::optional<std::string> link = stored(item_link);
    if (!link) return 0.0;
    const auto it = products_.find(*link);
    return it == products_.end() ? 0.0 : it->second.quantity;
}

// The old state has to go out before the new one comes in: the other way round, remove() would
// erase the product entry just stored under the same record number. A quantity going from 5 to 3
// takes a sum of 20 to 15 and then to 18.
void ReservationIndex::changed(std::uint32_t recno, const std::optional<ReservationRecord>& before,
                               const ReservationRecord& r) {
    std::string key;
    if (before) {
        // The encoded texts need named strings, because trimmed() returns views into them.
        const std::string warehouse = text::to_cp1250(before->warehouse), article = text::to_cp1250(before->article),
                          identity = text::to_cp1250(before->identity);
        remove(recno, trimmed(warehouse), trimmed(article), trimmed(identity), before->quantity, key);
    }
    const std::string warehouse = text::to_cp1250(r.warehouse), article = text::to_cp1250(r.article),
                      identity = text::to_cp1250(r.identity);
    add(recno, trimmed(warehouse), trimmed(article), trimmed(identity), r.quantity, key);
}

// This list must name the fields blank_reservation overwrites, since the journal notes the old
// values of these alone.
const std::vector<std::string>& freed_fields() {
    static const std::vector<std::string> fields = {"KOLI_", "FLAG_"};
    return fields;
}

void blank_reservation(xbase::WorkArea& list) {
    list.put("KOLI_", 0.0);
    list.put("FLAG_", false);
}

std::vector<std::uint32_t> held_product_records(xbase::WorkArea& list, const std::unordered_set<std::string>& links,
                                                std::string_view finished_goods) {
    std::vector<std::uint32_t> out;
    if (links.empty()) return out;
    for (list.go_top(); !list.eof(); list.skip()) {
        if (list.deleted()) continue;
        const ReservationRecord r = reservation_record(list);
        if (!links.count(r.identity) || !is_product_record_of(r, r.identity, finished_goods)) continue;
        // Either sign is enough: a record with quantity 0 but FLAG_ still true is returned too.
        if (r.quantity != 0 || list.logical("FLAG_")) out.push_back(list.recno());
    }
    return out;
}

FreeResult free_reservations(xbase::WorkArea& list, const std::unordered_set<std::string>& links,
                             std::string_view finished_goods, ops::Journal& journal) {
    const std::vector<std::uint32_t> records = held_product_records(list, links, finished_goods);
    if (records.empty()) return FreeResult::Freed;
    // Lets the locks go on each way out, exceptions included. The error is swallowed because a
    // destructor that throws would end the program.
    struct Unlock {
        xbase::WorkArea& a;
        ~Unlock() {
            try {
                a.unlock();
            } catch (const xbase::Error&) {
            }
        }
    } unlock{list};
    // All locks come before the first write, so a record held elsewhere ends the call while the
    // journal and the list are still untouched.
    for (const std::uint32_t r : records)
        if (!list.lock_record(r)) return FreeResult::Busy;
    for (const std::uint32_t r : records) {
        list.go_to(r);
        journal.overwriting(0, list, "UUID_", freed_fields());
    }
    // The old values must be written out before the first blanking, or a stop between two commits
    // would leave nothing to restore from.
    journal.write();
    ops::UndoList undo;
    try {
        for (const std::uint32_t r : records) {
            // Comes before the blanking, while the record still holds the values to put back.
            undo.replacing(list, r);
            list.go_to(r);
            blank_reservation(list);
            list.commit();
        }
    } catch (const xbase::Error&) {
        // Put back whole, or the journal is left for the next check lock.
        if (undo.undo()) journal.close();
        throw;
    }
    // Reached once the last record is committed; until then a failure must still be able to
    // restore the earlier ones.
    undo.commit();
    journal.commit();
    journal.close();
    return FreeResult::Freed;
}

FreeResult free_order_reservations(const std::unordered_set<std::string>& links, const std::string& finished_goods,
                                   const std::string& what) {
    if (links.empty() || !tables::data_file_exists(kReservationsFile)) return FreeResult::Freed;
    const std::vector<xbase::TableSpec> specs = {
        data_table(kReservationsFile, "REZFREE", xbase::OpenMode::Shared, {}, "LISTA REZERVACIJA")};
    xbase::SetResult opened = xbase::open_set(specs);
    if (!opened) return FreeResult::Busy;
    FreeResult freed = FreeResult::Busy;
    {
        // Under the acceptances' check lock: no acceptance reads the freed stock half written.
        const NumberingLock check(opened.set[0]);
        if (!check.held()) return FreeResult::Busy;
        ops::Journal journal("reservation-free", what, specs);
        freed = free_reservations(opened.set[0], links, finished_goods, journal);
    }
    // The block above has ended the lock object and the journal while the list they work on was
    // still open.
    opened.set.close();
    return freed;
}

}  // namespace docs
