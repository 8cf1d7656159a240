#include "docs/requisitions/reservation_limit.h"

#include <algorithm>
#include <cstdio>

#include "docs/requisitions/reservation_records.h"
#include "maker/tolmir.h"
#include "platform/xbase/workarea.h"

namespace docs {

std::vector<ReservationCut> reservations_above(xbase::WorkArea& list, std::string_view finished_goods,
                                               const std::vector<ItemAsk>& items) {
    std::vector<ReservationCut> cuts;
    if (items.empty()) return cuts;
    ReservationIndex::Query only{std::string(finished_goods), {}, {}};
    for (const ItemAsk& i : items) only.items.push_back(i.link);
    const ReservationIndex index = ReservationIndex::read(list, finished_goods, only);
    for (const ItemAsk& i : items) {
        const std::optional<std::uint32_t> record = index.product_record(i.link);
        if (!record) continue;
        const double reserved = index.product_quantity(i.link);
        const double asked = std::max(0.0, i.ordered);
        if (asked < reserved) cuts.push_back({i.link, *record, reserved, asked});
    }
    return cuts;
}

const std::vector<std::string>& cut_fields() {
    static const std::vector<std::string> fields = {"KOLI_", "KOLP_", "FLAG_"};
    return fields;
}

void lower_reservation(xbase::WorkArea& list, const ReservationCut& cut) {
    list.put("KOLI_", cut.lowered);
    list.put("KOLP_", 0.0);
    if (cut.lowered == 0) list.put("FLAG_", false);
}

void tell_reservation_corrected(double quantity) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", quantity);
    tolmir::C_GRESKA(std::string("KOREKCIJA REZERVACIJE NA IZNOS ") + buf, "KOREKCIJA");
}

}  // namespace docs
