#pragma once
// The numbering lock of a document list and the existence test of a number,
// which the add and the duplicate use between their question and their append.
#include <string>

#include "docs/base/numbering_lock.h"

namespace session {
struct Session;
}
namespace xbase {
class WorkArea;
}

namespace orders {

// The numbering lock and the existence test are the shared library's, so the
// main program and the sibling programs that add through it exclude each other.
using docs::NumberingLock;
using docs::number_taken;

// The add's work under the numbering lock: appends the list record (number,
// today, the session's object, the identity) and its special-data record (the
// session's Spi_dod), and says nothing. False when the list record could not
// be appended. The list stands on the new record afterwards.
bool append_new_order(xbase::WorkArea& list, const std::string& number, const std::string& uuid,
                      const session::Session& s);

// SPISAK_DODAJ_DOKUMENT's check and append as one step under the numbering
// lock, which is gone before the routine shows anything: busy when the lock
// is not had, taken when the number is there, not appended when the list
// record could not be written (the list back on the record it stood on).
enum class AddOutcome { Busy, Taken, NotAppended, Added };
AddOutcome add_order(xbase::WorkArea& list, const std::string& number, const std::string& uuid,
                     const session::Session& s);

}  // namespace orders
