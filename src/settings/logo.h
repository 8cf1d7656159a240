#pragma once
// The logo choice of the package's main menu: the program's default logo (1),
// the firm's own picture LOGO_user.gif in the program folder (2), or the
// client's picture of that name in the client's database folder (3). Stored as
// the two LOGO keys of the program folder's settings file, which is also the
// base library's default file, so the page reads what the choice wrote.
#include <string>

namespace settings {

inline constexpr const char* kLogoPicture = "LOGO_user.gif";

// The stored choice as the page's option text "1", "2" or "3": "2" when
// logo_firme is true, "3" when logo_agencije is true (which wins over the firm).
std::string stored_logo_option();

// The client's database folder: DB_ADRESA_ of the first record of the user's
// SERVER.DBF (data folder, user's own folder), blanks trimmed; the program
// folder when the user has no such table; the session's database address as it
// stands when the table cannot be opened or names no folder (the program folder
// when that is empty too). Never changes the session.
std::string client_database_folder();

// Stores choice 1, 2 or 3 and tells the user (any other number does nothing).
// For 2 and 3 the picture is looked for after the keys are written; a missing
// picture is reported and the choice stays stored.
void POSTAVI_LOGO_AF(int choice);

}  // namespace settings
