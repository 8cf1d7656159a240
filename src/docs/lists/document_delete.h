#pragma once
// Deleting the document under the cursor of a document program's list for
// good (SPISAK_BRISI), and the small confirmation prompt the calling programs
// use (ZADAJ_SIFRU with a prompt text).
#include <string>

#include "platform/xbase/workarea.h"

namespace docs {

// Marks deleted every record of the table whose trimmed BRJ0_ equals the
// trimmed number, packs it, writes it out and rebuilds its open indexes. The
// table must be open exclusively.
void remove_document_rows(xbase::WorkArea& table, const std::string& number);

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
