#pragma once
// The file names of a document kind's four tables (list, items, long article
// descriptions, special data) with their index and memo files, for one working
// object, and DOKUMENT_NAZIVI, which puts them into the session. The one naming
// routine of the program: the shared library's routines, the start-up and the
// order list all use it.
#include <optional>
#include <string>
#include <string_view>

#include "docs/base/document_kind.h"
#include "session/table_names.h"

namespace database {

// The customer order's kind name (kept with the document routines below).
using docs::kKindNarudzbenica;

// The twelve names; the session holds them, so the value lives with it.
using session::DocumentNames;

// The letter of a kind, by exact comparison with the eleven kind names
// ("NARUDZBENICA KUPCA" gives 'C'); nothing for any other text (other case,
// blanks around it included).
std::optional<char> kind_letter(std::string_view kind);

// The names of the kind for the object code, used as it is (no trimming or case
// change): letter + "S_"/"T_"/"O_"/"C_" + object + ".DBF", "_B.NTX", ...
// Nothing for an unknown kind. Shows nothing and touches no file.
std::optional<DocumentNames> DBF_NTX_NAME(std::string_view kind, const std::string& object);

// Makes the names the session's document tables (session().docs).
void set_session_names(const DocumentNames& names);

// Sets the session's twelve table names (session().docs) to the empty text,
// then, for a known kind, to the kind's names for the object code and returns
// true. An unknown kind shows the stop note "PROGRAMER ERROR" and
// returns false with the twelve names empty. Touches no file and no work area.
bool DOKUMENT_NAZIVI(const std::string& kind, const std::string& object);

}  // namespace database
