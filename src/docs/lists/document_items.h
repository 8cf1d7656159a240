#pragma once
// Item operations of the sibling document programs on the work table of the
// item edit transaction (item_work_table.h): a new item stamped with the
// document's header, the cancellation of one item or of all, and the opening
// of an item in the production-order program's editor. They work on the work
// area selected when they are called (oRADNA, open exclusively) and read the
// header from oSPISAK, positioned on the document; each selects that area
// again before it returns. They take no locks.
#include <functional>
#include <optional>
#include <string>

namespace xbase {
class WorkArea;
}

namespace docs {

// The cancel marks of an item.
inline constexpr const char* kCancelledNumber = "PONISTENO   ";  // BRJ0_ and BRJ1_, 12 characters
inline constexpr const char* kCancelledMark = "í";               // FLAG_ and STAT_ (code 237 of code page 1250)

// Appends a new item to the work table: BRJ0_, DAT0_, BRJ1_, DAT1_, VAL1_ of
// the list's current record, ROBS_ five blanks, FLAG_ "=", KOLI_ 1, every
// other field empty (DRAL_ 0: added in the work table). Stands on it.
void append_new_item(const xbase::WorkArea& list, xbase::WorkArea& work);

// What cancelling the current row did.
enum class Cancelled {
    Removed,  // a row added in the work table (DRAL_ 0): deleted
    Blanked,  // a row copied from the document: marked cancelled in place
};
// Cancels the current row. A removed row is only marked deleted unless pack
// is set (then the table is packed and stands on its top); a blanked row keeps
// DRAL_, CENA_FBR_, VRED_FBR_, the excise, margin and tax fields and TARI_.
// Precondition: the work table is open exclusively.
Cancelled cancel_item(xbase::WorkArea& work, bool pack = true);

// Cancels every row of the work table once (deleted rows aside), in record
// order whatever order or filter the area has, and packs once at the end when
// rows were removed. Stands on the top afterwards.
void cancel_all_items(xbase::WorkArea& work);

// The gate OTVORI_NOVU_STAVKU_DOKUMENTA asks; always true.
bool N_GUT();
// A new item in the selected work area (append_new_item).
void OTVORI_NOVU_STAVKU_DOKUMENTA();
// Cancels the current item of the selected work area; 0.
int D_SPONISTI();
// Asks "Brisanje svih stavki iz dokumenta"; on yes cancels every item of the
// selected work area, sounds a tone and shows "Sve stavke obrisane". False
// when the user declined (nothing changed).
bool OBRISI_SVE_STAVKE_DOKUMENTA();

// The production-order program's item editor (its tabela_stavku_edituj_PN),
// called with editkljuc: true for a new item, false to edit the current row
// of the selected work area. Set by that program; empty when none is set.
using ItemEditor = std::function<void(bool editkljuc)>;
void set_production_order_item_editor(ItemEditor editor);

// The public editkljuc: the last lNew of TABELA_STAVKE_EDITUJ for the
// production order; nothing until it was first declared.
std::optional<bool>& editkljuc();

// Opens an item: refuses to edit a cancelled one (error box "Stavka je
// poništena - ne može se koristiti"); for REFERAT "PROIZVODNI NALOG" sets
// editkljuc and hands over to the production-order program's item editor (an
// error box when that program set none); any other kind gets "Ne pripada ni
// jednom REFERATU".
void TABELA_STAVKE_EDITUJ(bool lNew = false);

}  // namespace docs
