#pragma once
// The numbering lock of a document list and the existence test of a number,
// which the add and the duplicate use between their question and their append.
#include <optional>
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
// session's Spi_dod, when it can be opened now), both or neither, under one
// operation journal that the next numbering lock settles after a crash; says
// nothing. The failed write's text when they could not be appended (both
// taken back). The list stands on the new record afterwards.
std::optional<std::string> append_new_order(xbase::WorkArea& list, const std::string& number, const std::string& uuid,
                                            const session::Session& s);

// SPISAK_DODAJ_DOKUMENT's check and append as one step under the numbering
// lock, which is gone before the routine shows anything: busy when the lock
// is not had, taken when the number is there, not appended when the records
// could not be written (why gets the reason; the list back on the record it
// stood on).
enum class AddOutcome { Busy, Taken, NotAppended, Added };
AddOutcome add_order(xbase::WorkArea& list, const std::string& number, const std::string& uuid,
                     const session::Session& s, std::string* why = nullptr);

}  // namespace orders
