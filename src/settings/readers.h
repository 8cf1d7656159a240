#pragma once
// The main program's readers of its settings keys. Each reads the settings file
// anew at every call, so a change made by another workstation or program is
// seen at the next use, and keeps the value in the session variable named
// after the key where the program needs it later.
#include <array>
#include <string>

#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "session/session.h"

namespace settings {

// Start-up's step for the variant setting: sets inif to the data folder's
// settings file, reads ON_varijanta_proizvoda into the session and writes "NE"
// into the key when it reads empty.
void declare_variant_setting();

// The exchange rate of devizni_kurs, the shared library's reading
// (docs::DEVIZNI___KURS): 1 when the key is missing, empty, not a number, 0 or
// negative. Sets the session's nDKURS.
double DEVIZNI___KURS();

// The print form: FastReport's logical (true: the designed form).
bool TIP_STAMPE();
// With n equal to 1 the text of stampa_txt_fajla, otherwise FastReport's logical.
tolmir::IniValue TIP_STAMPE(double n);

// stampaj_opis_artikla as read (0 when missing); the printout prints article
// descriptions only for exactly 1.
double STAMPA__OPISA_ARTIKLA();

// ON_varijanta_proizvoda as read, no default applied; also kept in the session.
// Only "DA" means that the firm works with product variants.
std::string ON_VARIJANTA_PROIZVODA();

// One kind of article and its code range keys.
struct CodeRange {
    const char* caption;                      // the settings window's node
    docs::SettingKey from, to;                // the two keys
    std::string session::Session::*from_var;  // the session variables of the keys
    std::string session::Session::*to_var;
    const char* from_label;
    const char* to_label;
};
// Products, materials, goods and services, in that order.
const std::array<CodeRange, 4>& code_ranges();
// The kind of a node caption, or nullptr.
const CodeRange* code_range_for(const std::string& caption);

// Reads the kind's two keys into their session variables; unless the from-code
// number is at least 1 and the to-code number at most 99999, writes "00000"
// into both keys and reads them again.
void load_code_range(const CodeRange& kind);

void SIFRE_PROIZVODA();
void SIFRE_MATERIJALA();
void SIFRE_ROBE();
void SIFRE_USLUGA();

// A code field's text as stored: its number as exactly five digits ("42" ->
// "00042", an empty text "00000"). A number outside 0..99999 is stored as
// "00000", the value of no range.
std::string five_digit_code(const std::string& field_text);

}  // namespace settings
