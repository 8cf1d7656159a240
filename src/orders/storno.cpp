// Storno of a customer-order item and of a whole order.
#include "orders/storno.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "docs/base/document_kind.h"
#include "docs/base/list_ops_common.h"
#include "docs/base/reservation_records.h"
#include "docs/lists/list_ops_storno.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "ops/journal.h"
#include "orders/list_operations.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

constexpr const char* kItems = "oRACUNI";
constexpr const char* kBusy = "NEUSPELO - PONOVI OPERACIJU";
constexpr const char* kReservationList = "LISTA REZERVACIJA";

// The identities of the order's items.
std::unordered_set<std::string> item_links(xbase::WorkArea& items, const std::string& number) {
    std::unordered_set<std::string> links;
    for (const std::uint32_t r : docs::document_items(items, number)) {
        items.go_to(r);
        if (!items.deleted() && !text::is_blank(items.str("LINK_"))) links.insert(text::trim(items.str("LINK_")));
    }
    return links;
}

// A cancelled order holds no stock, and one restored holds none until its
// reservations are accepted again: after either, its product records are
// freed. False when the shared list or a record of it is held elsewhere.
bool free_stornoed(const ops::OrderRef& order, const std::unordered_set<std::string>& links,
                   const session::Session& s) {
    if (s.REFERAT != docs::kKindNarudzbenica) return true;
    try {
        return docs::free_order_reservations(links, s.object.MAG, "rezervacije storna " + text::trim(order.BRJ0_)) ==
               docs::FreeResult::Freed;
    } catch (const xbase::Error&) {
        return false;
    }
}

// Opens the order's items and runs the storno, then frees the order's
// product reservations (freed false when they could not be); the items that
// cannot be opened give the network message without a name, as they always did.
ops::Outcome storno_of(const ops::OrderRef& order, const session::Session& s, std::vector<std::string>& notes,
                       std::vector<std::string>& repaired, bool& freed) {
    xbase::SetResult opened;
    try {
        opened = xbase::open_set(storno_tables(s));
    } catch (const xbase::Error&) {
        return ops::Outcome::busy("");
    }
    if (!opened) return ops::Outcome::busy("");
    ops::Outcome done = ops::Outcome::done();
    std::unordered_set<std::string> links;
    try {
        done = storno_order(opened.set, order, docs::kind_keeps_excise_inputs(s.REFERAT), notes, repaired);
        if (done.ok()) links = item_links(opened.set[0], order.BRJ0_);
    } catch (const xbase::Error& e) {
        docs::let_go_of(opened.set[0]);
        docs::let_go_of(*order.list);
        done = ops::Outcome::failed(
            "Storno dokumenta " + text::trim(order.BRJ0_) + " nije izvršen;" + dialogs::failure_text(e), "STORNO");
    }
    try {
        opened.set.close();
    } catch (const xbase::Error&) {
        // Every record was written or taken back under its lock: nothing is left to write.
    }
    // In a journal of its own, with the items let go.
    if (done.ok()) freed = free_stornoed(order, links, s);
    return done;
}

// Locks the rows not locked yet; false at the first refusal.
bool lock_rows(xbase::WorkArea& items, const std::vector<std::uint32_t>& rows) {
    for (const std::uint32_t r : rows)
        if (!items.is_locked(r) && !items.lock_record(r)) return false;
    return true;
}

}  // namespace

std::vector<xbase::TableSpec> storno_tables(const session::Session& s) {
    return {docs::data_table(s.docs.Sta_dok, kItems, xbase::OpenMode::Shared, {{s.docs.Sta_dokB, ""}})};
}

ops::Outcome storno_order(xbase::TableSet& t, const ops::OrderRef& order, bool keeps_excise_inputs,
                          std::vector<std::string>& notes, std::vector<std::string>& repaired) {
    xbase::WorkArea& items = t[0];
    xbase::WorkArea& list = *order.list;
    // Every row the storno changes is locked before any changes; what a stop
    // left over the tables is settled under those locks, and the rows are
    // read again after it.
    bool all_locked = list.lock_record(order.recno) && lock_rows(items, docs::document_items(items, order.BRJ0_));
    std::vector<std::uint32_t> rows;
    if (all_locked) {
        repaired = docs::settle_storno(items, list);
        rows = docs::document_items(items, order.BRJ0_);
        all_locked = lock_rows(items, rows);
    }
    if (!all_locked) {
        docs::let_go_of(items);
        docs::let_go_of(list);
        return ops::Outcome::busy(kBusy);
    }
    ops::Outcome done = docs::negate_document(items, rows, order, keeps_excise_inputs, notes);
    docs::let_go_of(items);
    docs::let_go_of(list);
    return done;
}

bool STORNOS() { return docs::storno_row(xbase::current(), docs::kind_keeps_excise_inputs(session::session().REFERAT)); }

bool STORNOD() {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    std::vector<std::string> notes, repaired;
    bool freed = true;
    const ops::Outcome done = storno_of(*order, session::session(), notes, repaired, freed);
    ops::show_repair_notes(repaired);
    docs::show_notes(notes);
    const bool stornoed = ops::show(done);
    if (!freed) tolmir::S_NET(kReservationList);
    if (!stornoed) return false;
    dialogs::ui().drop_typeahead();
    return true;
}

}  // namespace orders
