#pragma once
// The article code list of one business object: a browse of its article
// register OS_<obj>.DBF (open under SIFARNIK1 while the window is open) with
// the searches, the price and stock refresh, the register and stock cards and
// the help. The article taken over goes back through ARTIKAL.CFG.
#include <optional>
#include <string>

#include "platform/dialogs/dialog.h"
#include "platform/xbase/workarea.h"
#include "session/codelist_state.h"

namespace docs {

inline constexpr const char* kCodeListAlias = "SIFARNIK1";
inline constexpr const char* kDefaultObjectName = "CENTRALNI ŠIFARNIK";

// The window. True when an article was taken over, false when the user left
// or the object's article list does not exist, nothing when the list could
// not be opened (an index missing, the table held elsewhere). Missing
// arguments are "00", "CENTRALNI ŠIFARNIK" and "00".
std::optional<bool> SIFARNIK_ARTIKALA_EXTERNO(const std::optional<std::string>& object_code = std::nullopt,
                                              const std::optional<std::string>& object_name = std::nullopt,
                                              const std::optional<std::string>& object_type = std::nullopt);

// Opens the register a code list context names under SIFARNIK1 (order 1 by
// name, order 2 by code), selects it and switches soft seek on; empty after
// its message (a missing file, the table held elsewhere).
xbase::AreaHandle open_code_list(const session::CodeListContext& context);
// The same for the session's context, the register left open; false after its message.
bool START_DBF_NTX_SIFARNIKA();

// title + " | Artikli=" + the selected area's record count.
std::string FGLNASLOV(const std::string& title);
// The code cell's colours for a stock mark: blue when blank, else dark red.
dialogs::CellColors code_colors(const std::string& flag);
// code_colors of the selected area's current record.
dialogs::CellColors BSIFRA();
// Toggles the column-set setting: 0 becomes 1, anything else 0.
void PROMENI_TABELU();

// The price column of an object type: caption and field.
struct PriceColumn {
    const char* caption;
    const char* field;
};
PriceColumn price_column(const std::string& object_type);

// Moves the register to the hand-off article: a code (first character a
// digit) is sought in the code order, anything else in the name order; not
// found: the first record of the order searched. Leaves order 1 controlling.
void position_on_handoff(xbase::WorkArea& reg, const std::string& handoff);

// The take-over: with mode 1 the selected area's current ROBS_ and ROBK_ go
// into ARTIKAL.CFG (blanks past the end); any other mode writes nothing.
void PREUZMI_NAZIV(int mode);

// The help of the window ("Help;F1", F1) and of the selection list.
std::string code_list_help_text(const std::string& data_folder, const std::string& register_file,
                                const std::string& cards_file);
void VIDI_HELP();
std::string selection_help_text();
void SELEKCIJA_UPUTSTVO();

}  // namespace docs
