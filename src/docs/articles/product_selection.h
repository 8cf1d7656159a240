#pragma once
// The product selection list of the production programs: the products of the
// document list (Spi_dok) whose name holds a word, in a window from which one
// is taken, with a printout of the selection.
#include <optional>
#include <string>

namespace xbase {
class WorkArea;
}

namespace docs {

inline constexpr const char* kSelectionBrowseId = "oBrowse";

// Whether a product name holds the word: a plain substring test, case and
// blanks counting; an empty word is in no name.
bool name_holds(const std::string& name, const std::string& word);

// The printout of the area's records from its top (its filter applies): each
// line a CR LF, the margin of two blanks and the text. Leaves the area on its
// first record.
std::string selection_printout(xbase::WorkArea& list);

// Opens Spi_dok a second time (QLISTA, shared, record order) filtered by the
// word (none: "A") and shows the window "IZDVOJENI ARTIKLI (" + MAG + ")".
// "Preuzmi;ENTER" gives the highlighted product's DOBS_ and leaves the
// caller's table on the first record of that code (end of file when none);
// "Izlaz", Esc and closing give the empty text and leave it where it was; a
// blank code counts as no choice. Nothing when the list
// cannot be opened: the network message names it. The caller's area is
// selected again; its table must have DOBS_. The second argument is unused.
std::optional<std::string> PROIZVODI_SELEKCIJA_SPISAK(const std::optional<std::string>& selekcija = std::nullopt,
                                                      const std::string& unused = {});

namespace product_selection {
// Asks whether to print, writes selection_printout of the selected area to a
// temporary text file and shows it.
void SELEKCIJA_UPUTSTVO();
}  // namespace product_selection

}  // namespace docs
