// Storno of a customer-order item and of a whole order.
#include <cstdint>
#include <vector>

#include "docs/base/list_ops_common.h"
#include "docs/lists/list_ops_storno.h"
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

}  // namespace

bool STORNOS() { return docs::storno_row(docs::kind_keeps_excise_inputs(session::session().REFERAT)); }

bool STORNOD() {
    xbase::SelectionGuard keep;
    const session::Session& s = session::session();
    xbase::WorkArea& list = xbase::current();
    if (list.eof()) return false;
    const std::string number = list.str("BRJ0_");

    xbase::UseResult u;
    try {
        u = docs::open_document_table(s.docs.Sta_dok, kItems, xbase::OpenMode::Shared, {s.docs.Sta_dokB});
    } catch (const xbase::Error&) {
        u = xbase::UseResult{};
    }
    if (!u) {
        tolmir::S_NET();
        return false;
    }
    // The handle closes the items on every way out; the changes were written
    // when the locks were released.
    xbase::WorkArea& items = *u.area;

    // Every row the storno changes is locked before any changes; one refusal
    // and nothing is touched.
    bool all_locked = list.rlock();
    std::vector<std::uint32_t> rows;
    if (all_locked) {
        items.seek(xbase::Value(number), false);
        items.eval([&](xbase::WorkArea& a) { rows.push_back(a.recno()); },
                   xbase::Scope::rest().as_long_as([&](xbase::WorkArea& a) { return a.str("BRJ0_") == number; }));
        for (std::uint32_t r : rows) {
            if (!items.lock_record(r)) {
                all_locked = false;
                break;
            }
        }
    }
    if (!all_locked) {
        items.unlock();
        list.unlock();
        tolmir::S_NET(kBusy);
        return false;
    }

    xbase::select(kItems);
    const bool keeps = docs::kind_keeps_excise_inputs(s.REFERAT);
    for (std::uint32_t r : rows) {
        items.go_to(r);
        docs::storno_row(keeps);
    }
    items.unlock();

    xbase::select(list.number());
    const bool applied = docs::negate_total();
    list.unlock();
    docs::tell_storno(number, applied);
    dialogs::ui().drop_typeahead();
    return true;
}

}  // namespace orders
