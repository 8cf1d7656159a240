// Storno of a customer-order item and of a whole order.
#include "orders/storno.h"

#include <cstdint>
#include <vector>

#include "docs/base/list_ops_common.h"
#include "docs/lists/list_ops_storno.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "orders/list_operations.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

constexpr const char* kItems = "oRACUNI";
constexpr const char* kBusy = "NEUSPELO - PONOVI OPERACIJU";

// Opens the order's items and runs the storno; the items that cannot be
// opened give the network message without a name, as they always did.
ops::Outcome storno_of(const ops::OrderRef& order, const session::Session& s, std::vector<std::string>& notes) {
    xbase::SetResult opened;
    try {
        const std::vector<xbase::TableSpec> tables = storno_tables(s);
        docs::repair_storno(tables[0].path, order.list->path());
        opened = xbase::open_set(tables);
    } catch (const xbase::Error&) {
        return ops::Outcome::busy("");
    }
    if (!opened) return ops::Outcome::busy("");
    ops::Outcome done = storno_order(opened.set, order, docs::kind_keeps_excise_inputs(s.REFERAT), notes);
    opened.set.close();
    return done;
}

}  // namespace

std::vector<xbase::TableSpec> storno_tables(const session::Session& s) {
    return {docs::data_table(s.docs.Sta_dok, kItems, xbase::OpenMode::Shared, {{s.docs.Sta_dokB, ""}})};
}

ops::Outcome storno_order(xbase::TableSet& t, const ops::OrderRef& order, bool keeps_excise_inputs,
                          std::vector<std::string>& notes) {
    xbase::WorkArea& items = t[0];
    xbase::WorkArea& list = *order.list;
    // Every row the storno changes is locked before any changes.
    bool all_locked = list.lock_record(order.recno);
    std::vector<std::uint32_t> rows;
    if (all_locked) {
        rows = docs::document_items(items, order.BRJ0_);
        for (const std::uint32_t r : rows)
            if (!items.lock_record(r)) {
                all_locked = false;
                break;
            }
    }
    if (!all_locked) {
        items.unlock();
        list.unlock();
        return ops::Outcome::busy(kBusy);
    }
    ops::Outcome done = docs::negate_document(items, rows, order, keeps_excise_inputs, notes);
    items.unlock();
    list.unlock();
    return done;
}

bool STORNOS() { return docs::storno_row(xbase::current(), docs::kind_keeps_excise_inputs(session::session().REFERAT)); }

bool STORNOD() {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    std::vector<std::string> notes;
    const ops::Outcome done = storno_of(*order, session::session(), notes);
    docs::show_notes(notes);
    if (!ops::show(done)) return false;
    dialogs::ui().drop_typeahead();
    return true;
}

}  // namespace orders
