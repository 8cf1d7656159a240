#pragma once
// The general description of an article in the firm's register SP_ROBE_O.DBF
// (with SP_ROBE_O.DBT and SP_ROBE_O.NTX, by article code), shared by the item
// editors and the article register card.
#include <optional>
#include <string>

namespace docs {

// Empty: no characters, or only blanks, tabs and line breaks.
bool empty_text(const std::string& t);

// Pre-fill of the current descriptions record from the register's text of the
// code (trimmed; empty when the register lacks the code). A missing register
// file or a busy register write nothing. No box.
void OPIS_GENERALNI(const std::string& code);

// The general description of the code, trimmed; nothing when the register
// cannot be used (a missing file: the damage box; busy: the network message
// "Registar opisa artikala"). A code the register lacks gets an empty record.
std::optional<std::string> read_general_description(const std::string& code);
// The same, empty when there is none or on failure.
std::string OPIS_ARTIKLA_CITANJE(const std::string& code);

// Stores the text as the code's general description (appending a record for
// a code the register lacks). Returns the text; the empty text when a register
// file is missing. A busy register or record: the network message and nothing
// written.
std::string OPIS_ARTIKLA_PISANJE(const std::string& code, const std::string& text);

}  // namespace docs
