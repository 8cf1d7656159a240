#pragma once
// Edit permissions of the protected item fields, kept in FS.CFG in the program
// folder. The file is one text of entries " key=1" (granted) and " key=0"
// (withdrawn); a permission is granted exactly when "key=1" occurs anywhere in
// it. Each switch confirms with a word the user types, then rewrites the file
// atomically from a fresh read (so switches made on another workstation in the
// meantime survive), and only after the file is written changes the session's
// flag and tells the user the new state.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "session/session.h"

namespace docs {

struct EditPermission {
    const char* word;                 // typed to confirm; also the prompt's title
    const char* key;                  // the entry's key in FS.CFG
    bool session::Session::*flag;     // the session flag that allows the change
    const char* title;                // title of the result message
};

// The seven switches in the order valuta, cena, rabat, taksa, akciza, veza, porez.
const std::array<EditPermission, 7>& edit_permissions();

// Full path of the permissions file: the program folder's FS.CFG.
std::string fs_cfg_path();

// True when the text grants the key ("key=1" occurs in it, case counts).
bool permission_granted(std::string_view fs_cfg_text, std::string_view key);
// The text with every "key=0" and then every "key=1" removed (the blanks before
// them stay) and " key=1" or " key=0" appended.
std::string with_permission(std::string fs_cfg_text, std::string_view key, bool grant);

// Fills the nine permission flags of the session the way the item editor reads
// them: all true, then the seven with a key from FS.CFG, in the order valuta,
// cena, rabat, porez, taksa, akciza, veza. A missing or unreadable file grants none
// of the seven.
void read_edit_permissions();

// The one-line entry dialog: the answer trimmed at both ends, or nothing when
// the user cancelled. What is typed is not echoed.
std::optional<std::string> ENTER_KEY(const std::string& title, const std::string& label, const std::string& initial);

// The confirmation prompt: true when the user typed the word exactly (blanks
// around it do not count) or the installation's master code (the base
// library's; there is none built in). A wrong answer
// shows "Netačna šifra"; a cancelled prompt is a refusal.
bool ZADAJ_SIFRU(const std::string& word);

// Turns one permission over (see the file comment). The flag, not the file,
// decides the new state. A failed write is reported; the flag then stays.
void switch_edit_permission(const EditPermission& p);

void IZMENA_VALUTE();
void IZMENA_CENE();
void IZMENA_RABATA();
void IZMENA_TAKSE();
void IZMENA_AKCIZE();
void IZMENA_PRO();
void IZMENA_POREZA();

// Tells the user that a value must be greater than zero; always false (the
// failing branch of a field check).
bool ODNULE();

}  // namespace docs
