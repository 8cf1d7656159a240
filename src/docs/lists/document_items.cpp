/*
 * Adds, cancels and edits item rows of a document. The routines without a work-area argument act
 * on whatever area is currently selected, so the items table must be selected before they are
 * called. A new row takes its number and dates from the current record of the list area, while
 * cancelling either deletes a row or overwrites it in place, depending on its DRAL_. Editing goes
 * through a replaceable callback that has to be registered first, and it turns away rows that
 * cancelling has overwritten.
 */
#include "docs/lists/document_items.h"

#include <string>

#include "docs/base/key_tones.h"
#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kList = "oSPISAK";
constexpr const char* kProductionOrder = "PROIZVODNI NALOG";

// The money fields of a cancelled item. The database layer has a routine of
// this name that clears more fields; this one is the item module's own.
int NUL_CENE(xbase::WorkArea& a) {
    static const char* const fields[] = {"CENA_FAK_", "CENA_NAB_", "CENA_VPR_", "CENA_MPR_", "CENA_DEV_",
                                         "VRED_FAK_", "VRED_NAB_", "VRED_VPR_", "VRED_MPR_", "DKUR_",
                                         "RABP_",     "RABD_",     "PPOD_"};
    for (const char* f : fields) a.put(f, 0.0);
    return 0;
}

// DRAL_ is not among the fields written here, so a blanked row keeps its nonzero value and
// cancelling it again blanks it again instead of deleting it.
void blank_item(xbase::WorkArea& a) {
    const std::string blank;
    a.put("BRJ0_", kCancelledNumber);
    a.put("DAT0_", xbase::empty_date());
    a.put("BRJ1_", kCancelledNumber);
    // Reads back the DAT0_ emptied above, so that write has to come first; otherwise the old date
    // would be copied into DAT1_ and VAL1_.
    a.put("DAT1_", a.date("DAT0_"));
    a.put("VAL1_", a.date("DAT0_"));
    for (const char* f : {"DOBS_", "DOBO_", "MAGS_", "OPST_", "ZNAK_"}) a.put(f, blank);
    a.put("FLAG_", kCancelledMark);
    a.put("STAT_", kCancelledMark);
    a.put("GRUP_", blank);
    a.put("ROBS_", std::string(5, ' '));
    a.put("ROBN_", std::string(25, '-'));
    a.put("MERA_", "---");
    a.put("KOLI_", 0.0);
    a.put("PPUP_", 0.0);
    for (const char* f : {"SIFRA_", "NAZIV_", "JMERE_"}) a.put(f, blank);
    a.put("KOLIC_", 0.0);
    NUL_CENE(a);
}

ItemEditor& item_editor() {
    static ItemEditor e;
    return e;
}

}  // namespace

void append_new_item(const xbase::WorkArea& list, xbase::WorkArea& work) {
    const std::string number = list.str("BRJ0_");
    const xbase::Date date = list.date("DAT0_");
    const xbase::Date due = list.date("VAL1_");
    const xbase::Date linked_date = list.date("DAT1_");
    const std::string linked = list.str("BRJ1_");
    // From here on the puts go to the appended row, which is why the list's values were read
    // beforehand.
    work.append_blank();
    work.put("BRJ0_", number);
    work.put("DAT0_", date);
    work.put("BRJ1_", linked);
    work.put("DAT1_", linked_date);
    work.put("VAL1_", due);
    work.put("ROBS_", std::string(5, ' '));
    work.put("FLAG_", "=");
    work.put("KOLI_", 1.0);
}

Cancelled cancel_item(xbase::WorkArea& work, bool pack) {
    // Only a row whose DRAL_ is zero is deleted; any other value keeps the record and blanks its
    // contents.
    if (work.num("DRAL_") == 0) {
        work.delete_record();
        if (pack) work.pack();
        return Cancelled::Removed;
    }
    blank_item(work);
    return Cancelled::Blanked;
}

void cancel_all_items(xbase::WorkArea& work) {
    bool removed = false;
    // By record number: a blanked row changes its number, which would move it
    // in an index the area may be ordered by.
    const std::uint32_t count = work.reccount();
    // Rows are only marked inside the loop, because packing there would renumber the records still
    // to be visited. With DRAL_ values 0, 5, 0, rows 1 and 3 are marked, row 2 is blanked, and the
    // single pack afterwards leaves one row.
    for (std::uint32_t r = 1; r <= count; ++r) {
        work.go_to(r);
        if (work.eof() || work.deleted()) continue;
        if (cancel_item(work, false) == Cancelled::Removed) removed = true;
    }
    if (removed) work.pack();
    work.go_top();
}

bool N_GUT() { return true; }

void OTVORI_NOVU_STAVKU_DOKUMENTA() {
    if (N_GUT()) {
        xbase::WorkArea& work = xbase::current();
        if (const xbase::WorkArea* list = xbase::area(kList)) {
            append_new_item(*list, work);
        } else {
            tolmir::C_GRESKA(std::string("Nije otvorena tabela ") + kList, "OTVORI_NOVU_STAVKU_DOKUMENTA");
        }
    }
    dialogs::ui().drop_typeahead();
}

int D_SPONISTI() {
    cancel_item(xbase::current());
    dialogs::ui().drop_typeahead();
    return 0;
}

bool OBRISI_SVE_STAVKE_DOKUMENTA() {
    if (!tolmir::F_ND("Brisanje svih stavki iz dokumenta", "", "X", "Brisanje")) {
        dialogs::ui().drop_typeahead();
        return false;
    }
    cancel_all_items(xbase::current());
    dialogs::ui().beep(tones::kAllItemsCancelled, tones::kLength);
    tolmir::C_PORUKA("Sve stavke obrisane", "OK");
    dialogs::ui().drop_typeahead();
    return true;
}

void set_production_order_item_editor(ItemEditor editor) { item_editor() = std::move(editor); }

// Empty until an edit first reaches the production-order branch; afterwards it keeps the last
// lNew.
std::optional<bool>& editkljuc() {
    static std::optional<bool> k;
    return k;
}

void TABELA_STAVKE_EDITUJ(bool lNew) {
    // blank_item leaves this number in BRJ0_, which is how a cancelled row is recognised. The test
    // is skipped for a new row.
    if (!lNew && xbase::current().str("BRJ0_") == kCancelledNumber) {
        tolmir::C_GRESKA("Stavka je poništena - ne može se koristiti");
        return;
    }
    if (session::session().REFERAT == kProductionOrder) {
        // Set before the call so that the editor can also read the mode through editkljuc().
        editkljuc() = lNew;
        if (item_editor()) {
            item_editor()(*editkljuc());
        } else {
            tolmir::C_GRESKA("Nema rutine tabela_stavku_edituj_PN", "TABELA_STAVKE_EDITUJ");
        }
    } else {
        tolmir::C_PORUKA("Ne pripada ni jednom REFERATU", "TABELA_STAVKE_EDITUJ");
    }
    dialogs::ui().drop_typeahead();
}

}  // namespace docs
