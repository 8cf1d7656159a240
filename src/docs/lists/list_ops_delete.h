#pragma once
// Deleting documents of the working object's document kind for good: one
// document, all of them, or those of a period. The four tables (list, items,
// long descriptions, special data, named by the session) are opened
// exclusively with every index file after every table of the session has been
// closed, and what a stop left over them is settled under that open (its note
// shown with the tables let go, then they are opened again); the chosen documents'
// rows, found by their identity UUID_, and every row without a number are
// removed through docs::delete_documents, under the operation journal, so that
// a stop anywhere leaves the documents whole or gone once the tables are next
// opened, and every index file holds the remaining records.
//
// These routines ask nothing: their callers have asked for the permission, the
// confirmation code and the user's yes. On return every table of the session is
// closed and the work area number selected at the call is selected again.
// Documents made from an order (offers, production orders, requisitions,
// reservations) keep their rows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/xbase/value.h"

namespace docs {

struct DeleteResult {
    // True when the tables were opened and the deletion carried out.
    bool done = false;
    // Documents (list records) removed.
    std::uint64_t documents = 0;
    // Digits "1".."4" of the tables that could not be opened exclusively
    // (list, items, descriptions, special data); empty when all opened.
    std::string busy;
};

// The wait box shown while the tables are worked on; nothing leaves the
// caller's own wait box (it is then neither replaced nor closed).
inline const std::optional<std::string> kDeleteWait = std::string("BRISANJE");

// Run when a busy table refuses the deletion, after every table is closed and
// before the network message: a caller's list window reopens its list there,
// so that its rows draw while the message is up.
using BeforeBox = std::function<void()>;

// The document with that identity; an empty identity removes only the list
// record number list_recno (records without identity never single one out).
// A busy table shows C_NET naming the busy tables ("Spisak dokumenata",
// "Stavke artikala", ...) and deletes nothing; a failed write is reported in
// the error box "BRISANJE NIJE USPELO" with the engine's text (done stays
// false): the documents are then whole, or, when the marks were made and
// could not be taken back, the next open finishes the deletion.
DeleteResult delete_document(const std::string& uuid, std::uint32_t list_recno,
                             const std::optional<std::string>& wait = kDeleteWait, const BeforeBox& before_box = {});

// Empties the four tables (their index files built anew, empty); a stop
// between them is finished by the next open.
// The maintenance window's "Brisanje svih dokumenata" after its questions
// (passing std::nullopt, since it shows its own wait note); its completion box
// follows only when done is true.
DeleteResult delete_all_documents(const std::optional<std::string>& wait = kDeleteWait,
                                  const BeforeBox& before_box = {});

// The documents whose DAT0_ lies in first..last (both inclusive; a period given
// backwards is taken the right way round), with their items, descriptions and
// special data (by UUID_; a list record without identity goes alone).
// The maintenance window's "Brisanje dokumenata za period", as above.
DeleteResult delete_documents_of_period(const xbase::Date& first, const xbase::Date& last,
                                        const std::optional<std::string>& wait = kDeleteWait);

}  // namespace docs
