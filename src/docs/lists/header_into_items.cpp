/*
 * Copies a document's header fields into the records of its items table and sums the items' values
 * into the list record. D_SRAVNI resolves the two aliases, builds the carry settings from the
 * session and an INI switch, and hands over to carry_header_into_items. That function takes one
 * snapshot of the header, lets stamp write the fields the document kind calls for, and stores the
 * sum under the list record's lock. The items are written even when that lock is refused, so a
 * false total_stored concerns the sum alone.
 */
#include "docs/lists/header_into_items.h"

#include <cstdint>

#include "docs/lists/item_variables.h"
#include "docs/base/record_lock.h"
#include "maker/tolmir.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kSales = "PRODAJA ARTIKALA";
constexpr const char* kProductionOrder = "PROIZVODNI NALOG";
constexpr const char* kRecipe = "PROIZVODNA RECEPTURA";
constexpr const char* kRecipeShort = "RECEPTURA";
constexpr const char* kRequisition = "PROIZVODNO TREBOVANJE";

// The header fields read, in the order of the list record.
struct Header {
    // The members must stay in the order in which read_header lists its values: they share one
    // type, so a swapped pair would compile and put one field's value under another's name.
    xbase::Value BRJ0, DAT0, BRJ1, DAT1, VAL1, DOBS, MAGS, DOBO, SIFRA, NAZIV, JMERE, KOLIC, KLON, BCOD, UUID;
};

xbase::Value field_or_empty(const xbase::WorkArea& list, const char* field, xbase::Value empty) {
    return list.field_index(field) >= 0 ? list.get(field) : empty;
}

Header read_header(const xbase::WorkArea& list) {
    // The fallbacks are typed: a missing text field becomes an empty string, KOLIC_ becomes 0 and
    // a date the empty date, so stamp still writes a value of the fitting type.
    const xbase::Value text = std::string(), number = 0.0, date = xbase::empty_date();
    return Header{field_or_empty(list, "BRJ0_", text),  field_or_empty(list, "DAT0_", date),
                  field_or_empty(list, "BRJ1_", text),  field_or_empty(list, "DAT1_", date),
                  field_or_empty(list, "VAL1_", date),  field_or_empty(list, "DOBS_", text),
                  field_or_empty(list, "MAGS_", text),  field_or_empty(list, "DOBO_", text),
                  field_or_empty(list, "SIFRA_", text), field_or_empty(list, "NAZIV_", text),
                  field_or_empty(list, "JMERE_", text), field_or_empty(list, "KOLIC_", number),
                  field_or_empty(list, "KLON_", text),  field_or_empty(list, "BCOD_", text),
                  field_or_empty(list, "UUID_", text)};
}

// A kind outside the four names compared here gets nothing written, yet its records still count in
// the total. BCOD and UUID are not stamped for any kind; they only go back to the caller.
void stamp(xbase::WorkArea& item, const Header& h, const HeaderCarry& carry) {
    const std::string& kind = carry.kind;
    if (kind == kProductionOrder) {
        item.put("BRJ0_", h.BRJ0);
        item.put("DAT0_", h.DAT0);
        item.put("BRJ1_", h.BRJ1);
        item.put("DAT1_", h.DAT1);
        item.put("VAL1_", h.VAL1);
        item.put("MAGS_", h.MAGS);
        item.put("DOBS_", h.DOBS);
    } else if (kind == kRecipe || kind == kRecipeShort) {
        item.put("BRJ0_", h.BRJ0);
        item.put("DAT0_", h.DAT0);
        item.put("MAGS_", h.MAGS);
        item.put("DOBS_", h.DOBS);
        item.put("KLON_", h.KLON);
        item.put("DOBO_", h.DOBO);
    } else if (kind == kRequisition) {
        if (carry.requisition_of_product) {
            item.put("SIFRA_", h.SIFRA);
            item.put("NAZIV_", h.NAZIV);
            item.put("JMERE_", h.JMERE);
            item.put("KOLIC_", h.KOLIC);
            item.put("KLON_", h.KLON);
            item.put("DOBO_", h.DOBO);
            item.put("VAL1_", h.VAL1);
        }
        item.put("BRJ0_", h.BRJ0);
        item.put("DAT0_", h.DAT0);
        item.put("BRJ1_", h.BRJ1);
        item.put("DAT1_", h.DAT1);
        item.put("MAGS_", h.MAGS);
        item.put("DOBS_", h.DOBS);
    }
}

}  // namespace

HeaderCarryResult carry_header_into_items(xbase::WorkArea& list, xbase::WorkArea& items, const HeaderCarry& carry) {
    const Header h = read_header(list);
    HeaderCarryResult result;
    result.KLON = h.KLON.text();
    result.BCOD = h.BCOD.text();
    result.UUID = h.UUID.text();
    // Every record by its number: a stamped number would move it in an index
    // the area may be ordered by.
    const std::uint32_t count = items.reccount();
    for (std::uint32_t r = 1; r <= count; ++r) {
        items.go_to(r);
        if (items.eof()) continue;
        stamp(items, h, carry);
        // stamp does not touch VRED_VPR_, so the order of these two steps does not affect the sum.
        // Records with 100, 250 and -50 give 300; an empty table leaves 0, which is stored as
        // well.
        result.total += items.num("VRED_VPR_");
    }
    items.go_top();
    {
        // The calling form keeps its list record locked while it runs: that
        // lock counts as granted and stays; one taken here is released.
        RecordLock lock(list);
        if (lock.held()) {
            list.put("ZBIR_", result.total);
            lock.release();
            result.total_stored = true;
        }
    }
    xbase::commit_all();
    return result;
}

void D_SRAVNI(const std::string& cList, const std::string& cItems, ItemVariables* caller) {
    const session::Session& s = session::session();
    if (s.REFERAT == kSales) return;
    xbase::WorkArea* list = xbase::area(cList);
    xbase::WorkArea* items = xbase::area(cItems);
    if (!list || !items) {
        // With both aliases closed the message names only the list, because cItems is chosen only
        // once the list was found.
        tolmir::C_GRESKA("Nije otvorena tabela " + (list ? cItems : cList), "D_SRAVNI");
        return;
    }
    HeaderCarry carry{s.REFERAT, true};
    if (s.REFERAT == kRequisition) {
        // Only the value 0 turns the product fields on; with 1 the items keep their own SIFRA_,
        // KOLIC_ and the rest of that group.
        carry.requisition_of_product =
            tolmir::INI_READ_N("TREBOVANJE", "tip_trebovanja", tolmir::GDE_SAM() + "\\VENTORIX.INI") == 0;
    }
    const HeaderCarryResult r = carry_header_into_items(*list, *items, carry);
    xbase::select(cList);
    if (caller) {
        (*caller)["KLON"] = r.KLON;
        (*caller)["BCOD"] = r.BCOD;
        (*caller)["UUID"] = r.UUID;
    }
    if (!r.total_stored) tolmir::S_NET("spisak dokumenata");
}

}  // namespace docs
