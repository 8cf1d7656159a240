#pragma once
// The settings pages that only explain, and the help page of the window's
// "Help" button. Page routines take the node's caption (nothing: the page's own
// name) and the panel to build into, build the page and return at once with
// their fixed result.
#include <optional>
#include <string>

#include "settings/page.h"

namespace settings {

// "Dokument"; false.
bool CFG_DOKUMENT(const std::optional<std::string>& caption, const Panel& panel);
// "Devizni kurs"; true.
bool CFG_DEVIZNIKURS(const std::optional<std::string>& caption, const Panel& panel);
// "Artikli", "Proizvodi", "Materijal", "Roba", "Usluge": the caption chooses the
// text (none for any other caption); the frame caption is padded to 30; false.
bool CFG_ARTIKLI(const std::optional<std::string>& caption, const Panel& panel);

// The help texts, for the pages and their checks.
std::string dokument_help();
std::string devizni_kurs_help();
std::string artikli_help(const std::string& caption);
std::string podesavanje_help();

// Shows the help page's text read-only titled "PODEŠAVANJE PROGRAMA ZA RAD".
void CFG_PODESAVANJE_UPUTSTVO();

}  // namespace settings
