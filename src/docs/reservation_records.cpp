#include "docs/reservation_records.h"

#include "platform/text/text.h"
#include "platform/xbase/workarea.h"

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

bool is_product_record_of(const ReservationRecord& r, std::string_view item_link, std::string_view finished_goods) {
    const std::string link = text::trim(item_link);
    return !link.empty() && r.identity == link && r.warehouse == text::trim(finished_goods);
}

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
        if (!is_product_record_of(r, r.identity, finished_goods)) continue;
        out.try_emplace(r.identity, ProductReservation{list.logical("FLAG_"), r.quantity, list.num("KOLP_")});
    }
    return out;
}

std::string ReservationIndex::key(std::string_view warehouse, std::string_view article) {
    std::string k = text::trim(warehouse);
    k += '\x1f';
    k += text::trim(article);
    return k;
}

ReservationIndex ReservationIndex::read(xbase::WorkArea& list, std::string_view finished_goods) {
    ReservationIndex index;
    index.finished_goods_ = text::trim(finished_goods);
    for (list.go_top(); !list.eof(); list.skip()) {
        if (list.deleted()) continue;
        const ReservationRecord r = reservation_record(list);
        index.changed(list.recno(), std::nullopt, r);
    }
    return index;
}

double ReservationIndex::reserved(std::string_view warehouse, std::string_view article) const {
    const auto it = reserved_.find(key(warehouse, article));
    return it == reserved_.end() ? 0.0 : it->second;
}

std::optional<std::uint32_t> ReservationIndex::product_record(std::string_view item_link) const {
    const auto it = products_.find(text::trim(item_link));
    if (it == products_.end()) return std::nullopt;
    return it->second.recno;
}

double ReservationIndex::product_quantity(std::string_view item_link) const {
    const auto it = products_.find(text::trim(item_link));
    return it == products_.end() ? 0.0 : it->second.quantity;
}

void ReservationIndex::changed(std::uint32_t recno, const std::optional<ReservationRecord>& before,
                               const ReservationRecord& r) {
    if (before) {
        reserved_[key(before->warehouse, before->article)] -= before->quantity;
        if (is_product_record_of(*before, before->identity, finished_goods_)) {
            const auto it = products_.find(before->identity);
            if (it != products_.end() && it->second.recno == recno) products_.erase(it);
        }
    }
    reserved_[key(r.warehouse, r.article)] += r.quantity;
    if (is_product_record_of(r, r.identity, finished_goods_)) {
        // The first record in file order is the item's; a later duplicate only counts in the sums.
        const auto [it, fresh] = products_.try_emplace(r.identity, Product{recno, r.quantity});
        if (!fresh && it->second.recno == recno) it->second.quantity = r.quantity;
        if (!fresh && recno < it->second.recno) it->second = Product{recno, r.quantity};
    }
}

}  // namespace docs
