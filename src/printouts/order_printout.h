#pragma once
// The customer-order printout: the order on which the order list stands,
// written as a text report (header with the firm, the orderer and the delivery
// place; the items table in the currency of the list's view, with the items'
// long article descriptions; the footer with the texts, the notes and the two
// parties) and handed to the report engine for preview or print.
//
// The routines under the system's names read the selected work area and the
// session and call the cores, which take the order, the table names and what
// they print as parameters.
#include <optional>
#include <string>
#include <vector>

#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/workarea.h"

namespace session {
struct Session;
}

namespace printouts {

// The order's special data as the printout keeps it from the header to the
// footer (the variables PUBLIC_DODATNO declares): the texts as stored, empty
// when the order has no special-data record.
struct OrderSpecialData {
    std::string OBJ0, NAZ0, NAU0, ADR0, MES0, TEL0, LIC0, PIB0, MBR0;  // the orderer
    std::string OBJ3, NAZ3, NAU3, ADR3, MES3, TEL3, LIC3;              // the delivery place
    std::string NOTE1, NOTE0, NOTE2;                                   // header text, notes, footer text
    std::string KOPRAVI, NAZ1, ADR1, MES1, TEL1, LIC1;                 // who takes the order in
    std::string KOPRIMA, NAZ2, ADR2, MES2, TEL2, LIC2;                 // where it is archived
};

// The first record of the special data, from the area's first record in its
// order, whose UUID_ equals the identity exactly; empty data when none does.
OrderSpecialData read_order_special_data(xbase::WorkArea& special, const std::string& identity);

// The firm's header data and the session values the printout prints.
struct OrderPrintContext {
    std::string P_NAZIV, P_LICE, P_ADR, P_MESTO, P_TEL, P_ZIRORN, P_PORRN, P_MG_MA_BR, P_GKDIR;
    std::string naziv_dokumenta;  // the document kind's display name
    std::string OBJEKATIME;       // the working object's code and name
    double kurs = 1;              // the order list's view rate; money is divided by it
    bool descriptions = false;    // stampaj_opis_artikla is 1
};
OrderPrintContext order_print_context(const session::Session& s);

// The status text of the first letter of ZNAK_.
std::string status_text(const std::string& ZNAK_);

// The header's lines (_NASLOV_DOKUMENTA) for the order's list record.
std::vector<std::string> _NASLOV_DOKUMENTA(const ops::OrderRef& order, const OrderSpecialData& data,
                                           const OrderPrintContext& ctx);

// The prepared lines of an item's description (_OPIS_ARTIKLA_PRIPREMI_ZA_STAMPU):
// the first description in the order of the LINK_ index (controlling in
// descriptions) whose trimmed LINK_ equals the trimmed link, found by a seek,
// cut at its line breaks (soft ones too), every line trimmed, empty lines
// gone. Empty without a description.
std::vector<std::string> _OPIS_ARTIKLA_PRIPREMI_ZA_STAMPU(xbase::WorkArea& descriptions, const std::string& link);
// The printed form of those lines (_OPIS_ARTIKLA_STAMPA): 12 blanks and the line
// padded or cut to 57 characters.
std::vector<std::string> _OPIS_ARTIKLA_STAMPA(xbase::WorkArea& descriptions, const std::string& link);

// The firm's article descriptions register by the bare names of its table,
// memo and index in the data folder.
struct DescriptionRegister {
    std::string table = "SP_ROBE_O.DBF", memo = "SP_ROBE_O.DBT", index = "SP_ROBE_O.NTX";
};
// An article's general description as the register stores it: empty when one
// of its files is missing or the code is not there; nothing when the register
// is held by another process. Unlike the article lookup's reader it writes
// nothing and shows no box.
std::optional<std::string> register_description(const DescriptionRegister& reg, const std::string& code);
// The same for the printouts: the empty text without a message for a missing
// file, the network message for "Registar opisa artikala" when it is held.
std::string OPIS_ARTIKLA_CITANJE(const std::string& code);

// The check printout of a description beside its prepared lines, written into a
// temporary text file and shown in the text viewer.
std::vector<std::string> check_printout_lines(const std::string& text, const std::vector<std::string>& lines);
void STAMPAJ(const std::string& text, const std::vector<std::string>& lines);

// The items table (FK_TABELA_DOKUMENTA3) over the copy of the order's items,
// read in record order; descriptions is the open descriptions table or nullptr
// when none are to be printed. currency is the order's RSD_.
std::vector<std::string> FK_TABELA_DOKUMENTA3(xbase::WorkArea& items, xbase::WorkArea* descriptions,
                                              const std::string& currency, const OrderPrintContext& ctx);

// The footer's lines (_KRAJ_DOKUMENTA); the footer text and the notes wrapped.
std::vector<std::string> _KRAJ_DOKUMENTA(const OrderSpecialData& data);

// The tables of the printout, by their bare names in the data folder.
struct OrderPrintTables {
    std::string special;             // Spi_dod
    std::string items, items_index;  // Sta_dok, Sta_dokB
    std::string descriptions, descriptions_index;  // Sta_memo, Sta_memoL
    static OrderPrintTables of(const session::Session& s);
};

// The writer's core (PRAVI_TXT_FILE_DOKUMENTA): checks the files, copies the
// order's items into the temporary table item_copy (in the items' number
// order), reads the special data and writes the printout into the text file.
// Done when the file was written; refused with the box of a missing file or an
// order without items; busy naming a table that cannot be opened (the items or
// the special data); failed when the text file cannot be written.
ops::Outcome write_order_printout(const ops::OrderRef& order, const std::string& text_file,
                                  const std::string& item_copy, const OrderPrintTables& tables,
                                  const OrderPrintContext& ctx);

// The temporary copy of the last printed order's items (radni_DOK).
std::string& radni_DOK();

// The writer for the order at the selected area's current record: its
// failure shown, false then.
bool PRAVI_TXT_FILE_DOKUMENTA(const std::string& text_file);

// The printout of the order at the selected area's current record: 1 (or no
// mode) previews, 2 prints. Nothing is handed off when the writer failed.
void _PREGLEDSTAMPA_TXT_DOKUMENTA(int mode = 1);

}  // namespace printouts
