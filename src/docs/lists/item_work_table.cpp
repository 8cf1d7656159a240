/*
 * Copies a document's items into a work table and later writes the edited rows back. Each copied
 * row keeps its source record number in DRAL_, which write_row uses to choose between updating
 * that record and appending a new one. LINK_ travels beside the carried fields and lets same_item
 * recognise the record again. D_ODLEPI and D_ZALEPI find the three tables by alias and run the two
 * halves, with the caller's editing in between.
 */
#include "docs/lists/item_work_table.h"

#include <string>

#include "docs/base/record_lock.h"
#include "docs/lists/item_variables.h"
#include "maker/tolmir.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"

namespace docs {
namespace {

constexpr const char* kList = "oSPISAK";
constexpr const char* kItems = "oRACUNI";
constexpr const char* kWork = "oRADNA";
constexpr int kBlankRows = 5;

bool has_link(const xbase::WorkArea& a) { return a.field_index("LINK_") >= 0; }

// The edge of D_ODLEPI and D_ZALEPI: the three aliases, or an error box naming
// the first one missing.
bool transaction_areas(const char* routine, xbase::WorkArea*& list, xbase::WorkArea*& items,
                       xbase::WorkArea*& work) {
    list = xbase::area(kList);
    items = xbase::area(kItems);
    work = xbase::area(kWork);
    const char* missing = !list ? kList : !items ? kItems : !work ? kWork : nullptr;
    if (!missing) return true;
    tolmir::C_GRESKA(std::string("Nije otvorena tabela ") + missing, routine);
    return false;
}

// Whether the locked record is still the item the row was copied from.
bool same_item(xbase::WorkArea& items, const xbase::WorkArea& work) {
    if (items.eof() || items.deleted()) return false;
    // Without LINK_ in both tables there is no identity to compare, and a record that is present
    // and not deleted is accepted.
    if (!has_link(items) || !has_link(work)) return true;
    return items.str("LINK_") == work.str("LINK_");
}

// One row of the work table into the items table; false when it had to be
// written and could not be.
bool write_row(xbase::WorkArea& items, xbase::WorkArea& work) {
    ItemVariables vars;
    fill_variables_from_item(work, vars);
    // DRAL_ decides the path. A copied row is written even when its quantity is now 0; the
    // quantity and article test further down applies only to new rows.
    const double source = work.num("DRAL_");
    if (source > 0) {
        items.go_to(static_cast<std::uint32_t>(source));
        if (items.eof() || !items.rlock()) return false;
        RecordLock lock(items, RecordLock::Taken{});
        items.skip(0);  // the record as it is now that it is locked
        if (!same_item(items, work)) return false;
        fill_item_from_variables(items, vars);
        lock.release();
        return true;
    }
    // Dropping a row counts as success. The blank rows of copy_items_out have quantity 1 but no
    // article, so those left untouched end here.
    if (vars.number("KOLI") == 0 || text::is_blank(vars.text("ROBS"))) return true;
    if (!items.append_blank()) return false;
    {
        RecordLock lock(items, RecordLock::Taken{});
        fill_item_from_variables(items, vars);
        // LINK_ is not among the carried fields; without this copy a second write-back could find
        // a different LINK_ and refuse the row.
        if (has_link(items) && has_link(work)) items.put("LINK_", work.str("LINK_"));
        lock.release();
    }
    // The items table still stands on the appended record. If that is record 812, DRAL_ becomes
    // 812 and the next write-back takes the update path.
    work.put("DRAL_", static_cast<double>(items.recno()));
    return true;
}

}  // namespace

std::uint32_t copy_items_out(xbase::WorkArea& list, xbase::WorkArea& items, xbase::WorkArea& work) {
    const std::string number = list.str("BRJ0_");
    const xbase::Date date = list.date("DAT0_");
    const xbase::Date due = list.date("VAL1_");
    const xbase::Date linked_date = list.date("DAT1_");
    work.zap();
    std::uint32_t copied = 0;
    if (items.seek(xbase::Value(number), false)) {
        const bool links = has_link(items) && has_link(work);
        ItemVariables vars;
        // Relies on the items being ordered by BRJ0_: the document's items are then adjacent, and
        // the first other number ends the copy.
        while (!items.eof() && items.str("BRJ0_") == number) {
            fill_variables_from_item(items, vars);
            const std::uint32_t source = items.recno();
            work.append_blank();
            work.put("DRAL_", static_cast<double>(source));
            // Leaves DRAL_ as set above, since the variables do not carry it.
            fill_item_from_variables(work, vars);
            if (links) work.put("LINK_", items.str("LINK_"));
            ++copied;
            items.skip();
        }
        // The work table is left on the last row appended, unlike the blank-row path, which
        // returns to the top.
        return copied;
    }
    for (int i = 0; i < kBlankRows; ++i) {
        work.append_blank();
        work.put("BRJ0_", number);
        work.put("DAT0_", date);
        work.put("DAT1_", linked_date);
        work.put("ROBS_", std::string(5, ' '));
        work.put("FLAG_", "=");
        work.put("KOLI_", 1.0);
        work.put("VAL1_", due);
    }
    work.go_top();
    return 0;
}

bool write_items_back(xbase::WorkArea& items, xbase::WorkArea& work) {
    bool operacija = true;
    items.go_top();
    work.go_top();
    while (!work.eof()) {
        // A failed row only marks the result. If the second of three rows meets a refused lock,
        // the first and third are still written and committed, and the result is false.
        if (!write_row(items, work)) operacija = false;
        work.skip();
    }
    xbase::commit_all();
    return operacija;
}

void D_ODLEPI() {
    xbase::WorkArea *list = nullptr, *items = nullptr, *work = nullptr;
    if (transaction_areas("D_ODLEPI", list, items, work)) copy_items_out(*list, *items, *work);
    xbase::select(kList);
}

bool D_ZALEPI() {
    xbase::WorkArea *list = nullptr, *items = nullptr, *work = nullptr;
    bool operacija = false;
    if (transaction_areas("D_ZALEPI", list, items, work)) operacija = write_items_back(*items, *work);
    // Runs after a missing alias too, and operacija is then still false from its start value.
    xbase::select(kList);
    return operacija;
}

}  // namespace docs
