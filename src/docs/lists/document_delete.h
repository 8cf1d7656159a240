#pragma once
// Deleting the document under the cursor of a document program's list for
// good (SPISAK_BRISI), and the small confirmation prompt the calling programs
// use (ZADAJ_SIFRU with a prompt text).
#include <cstddef>
#include <string>
#include <vector>

#include "ops/journal.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/workarea.h"

namespace session {
struct Session;
}

namespace docs {

// The tables a deletion takes exclusively, in the set's order: the list (its
// number and date indexes) and the items (their number index), named in the
// network message "Spisak dokumenata" and "Stavke dokumenata".
enum DocumentDeleteTable : std::size_t { kDeleteList, kDeleteItems };
std::vector<xbase::TableSpec> document_delete_tables(const session::Session& s);

// Deletes every record of the number (trimmed, compared exactly) from the
// items and then the list: all are marked first, a failed mark taking every
// mark back, then both tables are packed and their indexes rebuilt. Done with
// "Obrisan je dokument broj <number>" / "OBRISANO"; failed with the engine's
// text / "BRISANJE". The journal (over document_delete_tables), when given,
// lets the next open finish a deletion a crash stopped after its marks.
ops::Outcome delete_document(xbase::TableSet& tables, const std::string& number, ops::Journal* journal = nullptr);

// Deletes the document whose number the selected list record carries, with
// all its items, after DELCFG, the confirmation code and (mode 1) the question
// "Briše se dokument broj <number>" / "BRISANJE". False: refused, nothing
// changed, the list still open. True: the caller's oSPISAK has been closed,
// whether the deletion was done (RESTART1 set, and with mode 1 "Obrisan je
// dokument broj <number>" / "OBRISANO") or a table could not be opened
// exclusively ("Spisak dokumenata" / "Stavke dokumenata" network message).
// The caller must not hold the items table open. The area selected at the
// call is selected again.
bool SPISAK_BRISI(int mode = 1);

// The confirmation prompt: the word is the window's title, the prompt the
// field's label. True when the user typed exactly the word (blanks around it
// do not count); otherwise "Netačna šifra" under the word, false. Closing the
// window counts as leaving the field empty. (The edit permissions' prompt of
// one argument also takes the installation's master code; this one does not.)
bool ZADAJ_SIFRU(const std::string& word, const std::string& prompt);

}  // namespace docs
