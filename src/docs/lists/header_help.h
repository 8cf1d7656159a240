#pragma once
// The explanatory texts of a document form's header fields, which the
// document programs put on the fields they build themselves, and the form's
// help text shown in the text viewer. ";" breaks a tooltip's lines.
#include <string>
#include <vector>

namespace docs {

std::string TOOLTIP_BRJ0();
std::string TOOLTIP_DAT0();
std::string TOOLTIP_VEZA();
std::string TOOLTIP_DAT1();
std::string TOOLTIP_VAL1();
// The recipe texts for REFERAT exactly "PROIZVODNA RECEPTURA", the
// production plant's otherwise.
std::string TOOLTIP_DOBS();
std::string TOOLTIP_DOBN();
std::string TOOLTIP_MAGS();

// The 47 lines of the form help for the program of that file name.
std::vector<std::string> form_help_lines(const std::string& program);
// Writes the form help into a new temporary text file (code page 1250, CR LF)
// and shows it in the text viewer; the file stays in the temporary folder.
void HELPOBRAZAC();

}  // namespace docs
