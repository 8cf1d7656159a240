#pragma once
// Help texts of the item dialog and of its discount, excise and VAT dialog:
// the item help shown in the text viewer, the field-help catalogue, and the
// "?" texts of the price and rate fields.
#include <optional>
#include <string>

namespace orders {

// The item help: 166 lines, each ending with CR LF; the second names the
// running program.
std::string item_help_text(const std::string& program_name);
// Writes the item help to a temporary text file and shows it in the viewer
// ("STAVKA ARTIKLA", "STAVKA DOKUMENTA", 10-point Consolas).
void STAVKA_ARTIKLA_HELP();

// The field-help topic of a key (exact match), lines ending with CR LF;
// nothing for an unknown key.
std::optional<std::string> field_help_text(const std::string& key);
// Shows the topic in the read-only box titled with the key; an unknown key
// shows nothing.
void HELP__STAVKA_ARTIKLA(const std::string& key);

// The "?" texts of the item dialog's price rows, lines joined by ";".
extern const char* const kHelpPLC;
extern const char* const kHelpPPC;
extern const char* const kHelpUPC;
inline constexpr const char* kHelpPLCTitle = "PLC Planska Cena Proizvoda";
inline constexpr const char* kHelpPPCTitle = "PPC Proizvođačka Prodajna Cena";
inline constexpr const char* kHelpUPCTitle = "UPC Ugovorena Prodajna Cena";

// The "?" texts of the discount, excise and VAT dialog by the field's caption
// ("Rabat u % dat naručiocu", "Akciza u % na količinu", "Akciza u RSD po JMR",
// "PDV stopa u %"): lines padded and joined by ";", ending with ";"; empty for
// another caption. column_help_text is the same text headed "Kolona: " for
// the column of the special operations on all items.
std::string rate_help_text(const std::string& caption);
std::string column_help_text(const std::string& caption);

}  // namespace orders
