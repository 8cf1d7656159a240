#pragma once
// One line of the order being edited: a new line in the work table, deleting
// one line or all of them (their real rows in the items and descriptions
// tables are blanked at once, under record locks), and the storno of a line.
// Each core function takes the work table and what it reads; the routine of
// the same meaning calls it with the selected work area (the work table
// oRADNA) and the session. Neither changes the selection.
#include <string>
#include <vector>

#include "orders/document_context.h"

namespace xbase {
class WorkArea;
class TableSet;
}
namespace ops {
class RepairTables;
}

namespace orders {

// Appends a line to work with the order's keys from the current record of
// list (BRJ0_, DAT0_, BRJ1_, DAT1_, VAL1_, DOBS_, UUID_), FLAG_ "=", KOLI_ 1,
// ROBS_ "00000", ROBN_ "* <number> ARTIKAL <recno> *" and a new LINK_. The new
// line stays current.
void open_new_line(xbase::WorkArea& work, const xbase::WorkArea& list);
// OTVORI_NOVU_STAVKU_DOKUMENTA: open_new_line on the selected work area and
// oSPISAK (nothing when oSPISAK is not open).
void OTVORI_NOVU_STAVKU_DOKUMENTA();

// Deletes the current line of work, whose UUID_, LINK_ and ROBS_ the caller
// passes. Refused (false, nothing changed) unless the deletion permission and
// the confirmation code both answer yes and, with mode 1, the user confirms
// "Brisanje artikla <code>". Then the line's description row (LINK_ and UUID_)
// and its item row (the same) in the tables doc names are both locked before
// either is blanked; a table that cannot be opened blanks nothing and names it
// in the network message, a refused lock blanks nothing and shows
// S_NET("BRISANJE NIJE MOGUĆE"); the line is kept. Otherwise both rows are
// blanked as one step under an operation journal (a crash leaves both or
// neither once the next open has finished it; a failed write puts both
// back), the work line is deleted, work packed and, with mode 1, "Obrisan
// artikal <code>" is shown. True when the line was deleted. Before the rows
// are looked for, what a crash left over the form's tables is settled through
// the deletion's areas and list, the order list holding the form's record
// lock (none: the items and descriptions alone); the note is shown after the
// tables are closed. A failed write after the journal committed whose rows
// cannot all be put back says "brisanje završava sledeće otvaranje
// narudžbenice" and the line goes from work: the next open finishes it.
bool delete_line(xbase::WorkArea& work, xbase::WorkArea* list, const DocumentContext& doc, const std::string& uuid,
                 const std::string& link, const std::string& code, int mode = 1);
// TABELA_OBRISI_STAVKU: delete_line on the selected work area, oSPISAK and the session's tables.
bool TABELA_OBRISI_STAVKU(const std::string& uuid, const std::string& link, const std::string& code, int mode = 1);

// Deletes every line of work: the same permission, code and (mode 1) question
// "Brisanje svih artikala"; then every real row of every line (found by LINK_)
// is locked first; any failure blanks nothing, shows S_NET("BRISANJE NIJE
// MOGUĆE") and keeps every line. Otherwise the rows are blanked, work emptied
// and, with mode 1, "Obrisani svi artikli" shown. True when done.
bool delete_all_lines(xbase::WorkArea& work, xbase::WorkArea* list, const DocumentContext& doc, int mode = 1);
// TABELA_OBRISI_SVE_STAVKE: delete_all_lines on the selected work area, oSPISAK and the session's tables.
bool TABELA_OBRISI_SVE_STAVKE(int mode = 1);

// The step of a deletion's journal that blanks its rows, for the repair
// (order_form_finishers): args are the items' two index files, the
// descriptions' index file, then per row its table (0 items, 1 descriptions),
// record, LINK_ and UUID_ (empty: any). A row no longer found is left.
inline constexpr const char* kBlankRowsStep = "order-form-blank-rows";
void finish_blank_rows(ops::RepairTables& tables, const std::vector<std::string>& args);

// Blank the current record of the table given under its record lock: an item
// row (every field emptied, LINK_ 36 blanks) or a description row (BRJ0_,
// ROBS_, FLAG_, VEZA_, OPIS_, UUID_, LINK_ blanked). False, nothing changed,
// when the lock is refused.
bool blank_item_row(xbase::WorkArea& items);
bool blank_description_row(xbase::WorkArea& descriptions);
// PONISTI_STA_DOC_STAVKU, PONISTI_STA_MEMO_STAVKU: the same on the selected area.
bool PONISTI_STA_DOC_STAVKU();
bool PONISTI_STA_MEMO_STAVKU();

// Storno of the current line of work (a second call undoes it): quantity and
// amounts change sign; for a document kind (session REFERAT) that keeps them,
// the excise inputs INTD_ and EXTD_ keep theirs.
void storno_line(xbase::WorkArea& work, const std::string& kind);
// STORNIRAJ_STAVKU_DOKUMENTA: storno_line on the selected work area and the session's kind.
void STORNIRAJ_STAVKU_DOKUMENTA();

}  // namespace orders
