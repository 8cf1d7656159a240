#pragma once
// Deleting documents from a document list for good, with their rows in the
// tables beside the list, as one operation under the operation journal: the
// one core behind the order list's deletions, the maintenance window's and a
// document program's SPISAK_BRISI. Also the small confirmation prompt the
// calling programs use (ZADAJ_SIFRU with a prompt text).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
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

// The four tables of a document kind as the deletions take them, exclusive
// and with every index file (each built when missing or unusable), in this
// order: the list, the items, the long descriptions, the special data; named
// as the network message names them ("Spisak dokumenata", "Stavke artikala",
// "Opis artikla", "Kupac-isporuka").
enum DocumentTable : std::size_t { kDocList, kDocItems, kDocMemos, kDocSpecial };
std::vector<xbase::TableSpec> document_tables(const session::Session& s);

// What a deletion takes. The first table of the set is the list.
struct DocumentDeletion {
    // Every record of every table (the tables are emptied).
    bool everything = false;
    // The rows of the doomed documents in every table: those whose field
    // holds one of the keys (trimmed on both sides when match is Trimmed).
    std::string field = "UUID_";
    ops::KeyMatch match = ops::KeyMatch::Exact;
    std::set<std::string> keys;
    // Records without identity that go: each is given the identity first,
    // under the journal (put back unless it commits), so that the journal
    // can name it; a record that has one meanwhile keeps it.
    struct Unnamed {
        std::size_t table;
        std::uint32_t recno;
        std::string identity;
    };
    std::vector<Unnamed> unnamed;
    // Rows whose BRJ0_ is blank go too, in every table (the clean-up the
    // re-index would make), or, when blank_fields is given, those whose field
    // of that table is blank.
    bool blank_numbers = true;
    std::vector<std::string> blank_fields;
    // The shared reservation list 0T_REZ.DBF when it is one of the set's
    // tables (shared, never packed, never emptied): the product records of
    // the doomed items (their UUID_ an item's LINK_, in the finished-goods
    // warehouse; every item's when everything goes) are blanked and marked
    // as deleted with the rest; its other records, material reservations
    // among them, stay. The items are the set's kDocItems.
    struct Reservations {
        std::size_t table = 0;
        std::string finished_goods;
    };
    std::optional<Reservations> reservations;
};

// The result of the core: the outcome (done without a message; failed with
// the engine's text and "BRISANJE") and the list records removed.
struct DeletionRun {
    ops::Outcome outcome = ops::Outcome::done();
    std::uint64_t documents = 0;
    // Failed with the journal left committed: the next open finishes it.
    bool left_to_finish = false;
};

// Deletes over the open set (every table exclusive, its index files open):
// the journal records what goes and commits before the first mark, the rows
// are marked, then each table is packed with its indexes, the set is closed
// (the caller uses it no more) and the journal goes. A failure before the
// first pack has switched its table takes every step back in place (marks
// recalled, given identities blanked); one after it, or one whose steps could
// not be written back (a full disk), leaves the journal for the next open,
// which finishes the deletion once the journal committed (left_to_finish)
// and takes it back before. Emptying records its own step
// (document_delete_finishers) and empties the list first; a reservation
// list of the set keeps its other records. A list record without identity (Unnamed) takes with it
// the rows of the other tables that carry its number and no identity of a
// list record: they are given its identity under the journal as it is.
DeletionRun delete_documents(xbase::TableSet& tables, const DocumentDeletion& what, ops::Journal& journal);

// The line a deletion's failure box begins with when the journal stays
// committed: the next open of the tables finishes the deletion.
inline constexpr const char* kDeletionLeftToFinish = "brisanje završava sledeće otvaranje spiska dokumenata";

// The deletions' own journal steps, for ops::repair_journals / repair_before.
ops::Finishers document_delete_finishers();

// Settles a deletion a crash left (and any other operation of these tables
// whose steps the journal or the extra finishers know) before the tables
// are opened: the order list's open. A deletion settles them under its own
// exclusive open (open_settled with document_delete_finishers). Returns the
// notes, for the caller to show; pending tells whether a journal over the
// tables stays unsettled (then nothing may write them).
std::vector<std::string> settle_document_tables(const std::vector<xbase::TableSpec>& tables,
                                                const ops::Finishers& extra, bool& pending);

// SPISAK_BRISI's two tables, exclusive: the list (its number and date
// indexes) and the items (the number index, and the item-identity index where
// the kind has one), named "Spisak dokumenata" and "Stavke dokumenata".
enum DocumentDeleteTable : std::size_t { kDeleteList, kDeleteItems };
std::vector<xbase::TableSpec> document_delete_tables(const session::Session& s);

// Deletes the document whose number the selected list record carries, with
// all its items (every list record and item whose trimmed number is that
// one), after DELCFG, the confirmation code and (mode 1) the question
// "Briše se dokument broj <number>" / "BRISANJE". False: refused, nothing
// changed, the list still open. True: the caller's oSPISAK has been closed,
// whether the deletion was done (RESTART1 set, and with mode 1 "Obrisan je
// dokument broj <number>" / "OBRISANO"), a table could not be opened
// exclusively ("Spisak dokumenata" / "Stavke dokumenata" network message) or
// a write failed (its error box, which begins with kDeletionLeftToFinish when
// the next open finishes the deletion). What a stop left over the two tables
// is settled under their exclusive open, its note shown with them let go.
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
