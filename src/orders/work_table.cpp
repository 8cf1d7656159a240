#include "orders/work_table.h"

#include <string>
#include <utility>
#include <vector>

#include "docs/requisitions/reservation_limit.h"
#include "maker/tolmir.h"
#include "orders/item_common.h"
#include "orders/item_lines.h"
#include "orders/list_alias.h"
#include "orders/order_save.h"
#include "orders/pricing.h"
#include "platform/dialogs/guard.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace orders {
namespace {

constexpr const char* kTotalsLeft = "Artikli su upisani;zbirove upisuje sledeće otvaranje narudžbenice;";

xbase::UseResult open_items(const DocumentContext& doc, const std::vector<std::string>& indexes) {
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Shared;
    for (const std::string& i : indexes) o.indexes.push_back(tables::data_path(i));
    return xbase::use(tables::data_path(doc.Sta_dok), kItemsAlias, o);
}

// A work table left open by a write-back that failed is given up. That table
// was kept for the session under its alias, which is its only handle.
void drop_stale_work_table() {
    if (xbase::area(kWorkAlias)) {
        try {
            xbase::close_area(kWorkAlias);
        } catch (const xbase::Error&) {
        }
    }
}

}  // namespace

xbase::AreaHandle make_work_copy(xbase::WorkArea& list, const DocumentContext& doc, session::FormState& form) {
    // Opening selects the area opened; the caller's selection is put back.
    xbase::SelectionGuard guard;
    drop_stale_work_table();
    // What a crash left of an earlier save or deletion is settled before the
    // copy, under the form's record lock; its note comes with no other lock held.
    try {
        ops::show_repair_notes(settle_order_form(list, doc));
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
        return {};
    }
    const std::string number = list.str("BRJ0_");

    xbase::UseResult items;
    try {
        items = open_items(doc, {doc.Sta_dokB});
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
        return {};
    }
    if (!items) {
        tolmir::S_NET("Spisak dokumenata");
        return {};
    }
    try {
        form.RADNA = tolmir::GDE_TMP("rr");
        xbase::copy_structure(*items.area, form.RADNA);
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult work = xbase::use(form.RADNA, kWorkAlias, o);
        if (!work) {
            tolmir::C__GRESKA("Radna tabela nije otvorena;" + form.RADNA + ";" + work.reason, "STOP");
            return {};
        }
        xbase::WorkArea& w = *work.area;
        xbase::WorkArea& r = *items.area;
        const std::vector<int> map = field_map(r, w);
        form.copied.clear();
        if (r.seek(xbase::Value(number), false)) {
            // Rows a repair took back stay as deleted records: they are no items.
            for (; !r.eof() && r.str("BRJ0_") == number; r.skip()) {
                if (r.deleted()) continue;
                w.append_blank();
                copy_row(r, w, map);
                form.copied.insert(r.str("LINK_"));
            }
        }
        if (w.reccount() == 0) open_new_line(w, list);
        w.go_top();
        return std::move(work.area);
    } catch (const xbase::Error& e) {
        // A work table half made has been closed by its handle.
        tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
        return {};
    }
}

bool D_ODLEPI() {
    xbase::WorkArea* list = xbase::area(kListAlias);
    if (!list) {
        drop_stale_work_table();
        return false;
    }
    xbase::AreaHandle work = make_work_copy(*list, document_context(session::session()), session::session());
    if (!work) return false;
    // The form's routines find the work table by its alias until D_ZALEPI closes it.
    work.keep();
    return true;
}

bool write_back(xbase::WorkArea& list, xbase::WorkArea& work, const DocumentContext& doc,
                const session::FormState* form) {
    tolmir::EC_P("Upis u Databazu");
    SaveReport saved;
    try {
        saved = save_order(list, work, doc, form ? &form->copied : nullptr);
    } catch (const xbase::Error& e) {
        saved.outcome = ops::Outcome::failed(dialogs::failure_text(e), "STOP");
    }
    tolmir::EC_K("Upis u Databazu");
    // Boxes come after every table of the save is closed.
    ops::show_repair_notes(saved.notes);
    for (const std::string& table : saved.busy) tolmir::S_NET(table);
    for (const double lowered : saved.corrections) docs::tell_reservation_corrected(lowered);
    if (saved.given_up > 0) {
        // The work table keeps every row, so the write-back can be run again.
        work.go_top();
        // A failed write gave them all up: its cause first.
        if (!saved.outcome.ok()) ops::show(saved.outcome);
        tolmir::C__GRESKA("S T O P;Upis Liste artikala u dokument nije uspeo;Nije uspešno upisano artikala = " +
                              std::to_string(saved.given_up) +
                              ";Morate ponovo korigovati Listu artikala;sa ponavljanjem upisa nedostajućih artikala;",
                          "STOP");
        return false;
    }
    if (saved.totals_left) {
        // The rows are stored: the work table has nothing left to write back.
        tolmir::C_GRESKA(std::string(kTotalsLeft) + saved.outcome.message(), "STOP");
        xbase::close_area(work);
        return false;
    }
    if (!saved.outcome.ok()) {
        work.go_top();
        ops::show(saved.outcome);
        return false;
    }
    xbase::close_area(work);
    return true;
}

bool D_ZALEPI() {
    xbase::WorkArea* list = xbase::area(kListAlias);
    xbase::WorkArea* work = xbase::area(kWorkAlias);
    return list && work && write_back(*list, *work, document_context(session::session()), &session::session());
}

OrderTotals sum_totals(xbase::WorkArea& items, const DocumentContext& doc,
                       const std::function<bool(const xbase::WorkArea&)>& belongs) {
    OrderTotals t;
    const bool sums = sums_totals(doc);
    items.go_top();
    for (; sums && !items.eof(); items.skip()) {
        if (belongs && !belongs(items)) continue;
        add_to_totals(t, items);
    }
    items.go_top();
    return t;
}

ops::Outcome complete_order(xbase::WorkArea& list, const DocumentContext& doc) {
    try {
        complete_header(list);
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(dialogs::failure_text(e), "STOP");
    }
    return write_stored_totals(list, doc);
}

void D_SRAVNI() {
    xbase::WorkArea* list = xbase::area(kListAlias);
    xbase::WorkArea* work = xbase::area(kWorkAlias);
    if (!list || !work) return;
    ops::Outcome done = complete_order(*list, document_context(session::session()));
    work->go_top();
    try {
        xbase::commit_all();
    } catch (const xbase::Error& e) {
        if (done.ok()) done = ops::Outcome::failed(dialogs::failure_text(e), "STOP");
    }
    ops::show(done);
}

}  // namespace orders
